// Preset text of a shape no preset has is turned away before the XML parser sees it, with the
// reason in one line; real presets and the odd corners of XML syntax still pass.

#include "engine/presets/PresetScan.h"
#include "engine/presets/PresetTree.h"
#include "tests/engine/PresetTestSupport.h"
#include "tests/support/ProcessorFixture.h"

#include <gtest/gtest.h>

namespace kestrum::test
{

namespace
{
// Builds the long, repetitive texts the limit cases need; reserving the full size first keeps a
// 5000-deep nesting or an 8000-element body from reallocating as it grows.
std::string repeat(const std::string& piece, int times)
{
    std::string out;
    out.reserve(piece.size() * static_cast<size_t>(times));
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

// A preset root holding `count` parameters, each with its own attribute names when `distinct`.
std::string manyAttributes(int count, bool distinct)
{
    // Every attribute sits on the one root element, so `count` is both the per-element and the
    // total count. With `distinct` false every name is "a", so the repeats still count toward the
    // per-element limit even though they share one name. For example, count 2 with distinct true
    // gives <PARAMETERS a0="1" a1="1"/>.
    std::string out = "<PARAMETERS";
    for (int i = 0; i < count; ++i)
        out += " " + (distinct ? "a" + std::to_string(i) : std::string("a")) + "=\"1\"";
    return out + "/>";
}

// Writes `depth` opening tags and then as many closing ones, so nested(3) is
// "<x><x><x></x></x></x>" and its innermost element sits three levels deep.
std::string nested(int depth)
{
    return repeat("<x>", depth) + repeat("</x>", depth);
}

// Holds `count` PARAM children under the root, so the text has count + 1 elements in all. That is
// why the accepted case passes maximumElements - 1 and the rejected case passes maximumElements.
std::string elements(int count)
{
    return "<PARAMETERS>" + repeat("<PARAM id=\"Tempo\" value=\"1\"/>", count) + "</PARAMETERS>";
}

// Passes the string's bytes and length rather than relying on a terminator, matching the
// pointer-and-size form scanPresetShape takes.
PresetProblem scan(const std::string& text)
{
    return scanPresetShape(text.data(), text.size());
}
} // namespace

// Each limit is checked at its boundary and one step past it, so an off-by-one in the scanner
// fails one case of the pair.
TEST(PresetShape, LimitsOnNestingElementsAndAttributes)
{
    // These are default-constructed limits, and every boundary case below is built from these
    // fields, so changing a default moves the tests with it.
    const PresetShapeLimits limits;
    struct Case
    {
        const char* what;
        std::string text;
        PresetProblem expected;
    };
    // Opens with one element per name, n0, n1 and so on, up to maximumDistinctNames, each with a
    // single attribute. The case below appends one_more, which takes the count of distinct names
    // one past the limit.
    std::string manyNames = "<PARAMETERS>";
    for (int i = 0; i < limits.maximumDistinctNames; ++i)
        manyNames += "<P n" + std::to_string(i) + "=\"1\"/>";
    const Case cases[] = {
        { "a real preset", presetXml({ { "Tempo", juce::String("99") } }).toStdString(), PresetProblem::none },
        { "nesting at the limit", nested(limits.maximumNesting), PresetProblem::none },
        { "one level deeper", nested(limits.maximumNesting + 1), PresetProblem::nestedTooDeep },
        { "self-closing tags do not nest", repeat("<x/>", 100), PresetProblem::none },
        { "elements at the limit", elements(limits.maximumElements - 1), PresetProblem::none },
        { "one element more", elements(limits.maximumElements), PresetProblem::tooManyElements },
        { "attributes on one element at the limit", manyAttributes(limits.maximumAttributesPerElement, false), PresetProblem::none },
        { "one attribute more", manyAttributes(limits.maximumAttributesPerElement + 1, false), PresetProblem::tooManyAttributes },
        { "too many distinct names", manyNames + "<P one_more=\"1\"/></PARAMETERS>", PresetProblem::tooManyAttributes },
        { "300,000 distinct attribute names", manyAttributes(300000, true), PresetProblem::tooManyAttributes },
        { "attributes in total", "<PARAMETERS>" + repeat("<P a=\"1\" b=\"2\" c=\"3\" d=\"4\" e=\"5\" f=\"6\" g=\"7\" h=\"8\" i=\"9\"/>", 8000)
                                     + "</PARAMETERS>", PresetProblem::tooManyAttributes },
        // Markup inside comments, processing instructions, CDATA and quoted values is text.
        { "tags inside a comment", "<!-- " + nested(40) + " --><PARAMETERS/>", PresetProblem::none },
        { "tags inside CDATA", "<PARAMETERS><![CDATA[" + nested(40) + "]]></PARAMETERS>", PresetProblem::none },
        { "tags inside a quoted value", "<PARAMETERS x='" + nested(40) + "' y=\"<a>\"/>", PresetProblem::none },
        { "an XML declaration", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + nested(3), PresetProblem::none },
        // The parser never returns from these (found by fuzzing the preset reader).
        { "a processing instruction followed by text inside an element", "<PARAMETERS><?pi?>x</PARAMETERS>", PresetProblem::notAPreset },
        { "an unnamed one inside a child", "<PARAMETERS><P><?\?>></P></PARAMETERS>", PresetProblem::notAPreset },
        { "one after a damaged attribute", "<?xml version=\"1.0\"?>\n<PARAMETERS><PARAM id=2!<PA/><?xml?>x", PresetProblem::notAPreset },
        { "a declaration after a byte-order mark", "\xEF\xBB\xBF<?xml version=\"1.0\"?><PARAMETERS/>", PresetProblem::none },
        { "unterminated everything", "<PARAMETERS a=\"<b><c", PresetProblem::none }, // left to the parser
    };
    // Each case names itself in the failure message, since one loop covers them all.
    for (const auto& c : cases)
        EXPECT_EQ(scan(c.text), c.expected) << c.what;
}

TEST(PresetShape, ReadingSaysWhyBytesAreNotAPreset)
{
    // This is the root type every read must find. A well-formed tree with another root, as in the
    // "PROGRAM" case, is reported as notAPreset.
    const juce::Identifier type("PARAMETERS");
    const auto text = presetXml({ { "Tempo", juce::String("99") } });
    // Wraps raw text in a state block, so the shape limits are also exercised on the block path
    // and not only on plain-file reads.
    const auto toBlock = [](const std::string& s) { return stateBlock(juce::String::fromUTF8(s.data(), static_cast<int>(s.size()))); };
    const char magicOnly[] = { 'V', 'C', '2', '!', 10, 0 };

    struct Case
    {
        const char* what;
        juce::MemoryBlock bytes;
        // When false, the bytes must be a state block with its header. When true, they are a
        // file's bare text. The same XML is therefore accepted as a file but gives notAPreset
        // where a block is expected.
        bool plainXml;
        PresetProblem expected;
    };
    std::vector<Case> cases;
    cases.push_back({ "a state block", stateBlock(text), false, PresetProblem::none });
    cases.push_back({ "plain XML where a block is expected", juce::MemoryBlock(text.toRawUTF8(), text.getNumBytesAsUTF8()), false,
                      PresetProblem::notAPreset });
    cases.push_back({ "plain XML in a file", juce::MemoryBlock(text.toRawUTF8(), text.getNumBytesAsUTF8()), true, PresetProblem::none });
    cases.push_back({ "a header cut short", juce::MemoryBlock(magicOnly, sizeof(magicOnly)), false, PresetProblem::badBlockHeader });
    // Here the block's header declares a length of zero, and that case is expected to give
    // badBlockHeader.
    cases.push_back({ "a header that declares no text", stateBlock(text, 0u), false, PresetProblem::badBlockHeader });
    cases.push_back({ "another kind of XML", stateBlock(presetXml({}, "PROGRAM")), false, PresetProblem::notAPreset });
    cases.push_back({ "300,000 attributes", toBlock(manyAttributes(300000, true)), false, PresetProblem::tooManyAttributes });
    cases.push_back({ "deep nesting", toBlock(nested(5000)), false, PresetProblem::nestedTooDeep });
    const unsigned char markOnly[] = { 0xEF, 0xBB, 0xBF }; // the framework read past it
    cases.push_back({ "a byte-order mark and nothing else", juce::MemoryBlock(markOnly, sizeof(markOnly)), true,
                      PresetProblem::notAPreset });
    // Damaged text whose last character is cut short: the parser stepped past the end of it
    // (found by fuzzing; the address sanitizer build sees a regression).
    const unsigned char cutShort[] = {0x3c, 0x53, 0x4f, 0x4d, 0x45, 0x54, 0x48, 0x49, 0x4e, 0x47, 0x3e, 0x3c, 0x50, 0xb5, 0x52, 0x11, 0x41, 0xf2, 0xf2, 0xf2, 0xf2, 0xf2, 0x56, 0xf2, 0xf2, 0xf2, 0xd2, 0xf6, 0x2d, 0x33, 0x21, 0x10, 0xf2, 0x48, 0x49, 0x58, 0x58, 0x58, 0x73, 0x21, 0x10, 0xe2, 0xf2, 0xf2, 0x03, 0xf2, 0xf2, 0xf2, 0xb2, 0xf2, 0x45, 0x45, 0x45, 0x45, 0x45, 0x45, 0x45, 0x45, 0x45, 0x45, 0x45, 0x45, 0x01, 0x48, 0x45, 0x45, 0x45, 0xf2, 0x05, 0x0a, 0x0a, 0x0a, 0x0a, 0x69, 0x64, 0xf7, 0xba, 0xf2, 0x26, 0x26, 0x26, 0x26, 0x23, 0x3e, 0xf2, 0xf2, 0xf2, 0x26, 0x26, 0x26, 0x26, 0x23, 0x58, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x73, 0x21, 0x10, 0xe2, 0xf2, 0xf2, 0x03, 0xf2, 0xf2, 0xf2, 0xb2, 0xf2, 0x45, 0x45, 0x45, 0x45, 0x45, 0x45, 0x45, 0x45, 0x45, 0x45, 0x45, 0x45, 0x01, 0x48, 0x45, 0x45, 0x45, 0x2d, 0x45, 0x45, 0x45, 0x45, 0x45, 0x45, 0x45, 0xf2, 0x4d};
    cases.push_back({ "text ending in a cut-short character", juce::MemoryBlock(cutShort, sizeof(cutShort)), true,
                      PresetProblem::notAPreset });
    const unsigned char twoMarks[] = { 0xEF, 0xBB, 0xBF, 0xEF, 0xBB, 0xBF }; // the framework read past them
    cases.push_back({ "two byte-order marks and nothing else", juce::MemoryBlock(twoMarks, sizeof(twoMarks)), true,
                      PresetProblem::notAPreset });
    const unsigned char markThenWide[] = { 0xEF, 0xBB, 0xBF, 0xFF, 0xFE, 0x3C, 0x00, 0x50, 0x00 }; // read unaligned before
    cases.push_back({ "a byte-order mark and then UTF-16", juce::MemoryBlock(markThenWide, sizeof(markThenWide)), true,
                      PresetProblem::notAPreset });
    // The full preset text comes right after the mark, so this case checks that the mark is
    // skipped and the rest is still read as a valid preset.
    juce::MemoryBlock marked(markOnly, sizeof(markOnly));
    marked.append(text.toRawUTF8(), text.getNumBytesAsUTF8());
    cases.push_back({ "plain XML after a byte-order mark", marked, true, PresetProblem::none });
    const juce::String loops = "<PARAMETERS><?pi?>x</PARAMETERS>"; // the parser would never return
    cases.push_back({ "text after a processing instruction", juce::MemoryBlock(loops.toRawUTF8(), loops.getNumBytesAsUTF8()), true,
                      PresetProblem::notAPreset });
    // One byte over maximumPresetBytes and filled with zeros, so only the size check can account
    // for the tooLarge result, whatever the content.
    juce::MemoryBlock huge(static_cast<size_t>(maximumPresetBytes) + 1, true);
    cases.push_back({ "beyond the size cap", huge, true, PresetProblem::tooLarge });

    // For every case the tree is valid exactly when the problem is none. describe must return a
    // non-empty reason for every problem, none included.
    for (const auto& c : cases)
    {
        const auto read = readParameterTreeChecked(c.bytes.getData(), c.bytes.getSize(), type, c.plainXml);
        EXPECT_EQ(read.problem, c.expected) << c.what;
        EXPECT_EQ(read.tree.isValid(), c.expected == PresetProblem::none) << c.what;
        EXPECT_NE(juce::String(describe(read.problem)), juce::String()) << c.what;
    }
}

TEST(PresetShape, AHostileFileIsRejectedWithItsReasonAndChangesNothing)
{
    TemporaryFolder temporary;
    const auto file = temporary.folder.getChildFile("Hostile.druvexpreset");
    // The same 300,000-attribute text as in the read test, written to a file this time so it goes
    // through loadPresetFile.
    ASSERT_TRUE(file.replaceWithText(manyAttributes(300000, true)));

    auto processor = makeProcessor(false);
    // Tempo is set away from its default, so a partial load that reset or changed it would show in
    // the check below.
    setParameter(*processor, "Tempo", 111.0f);
    PresetProblem problem = PresetProblem::none;
    // The optional problem pointer returns the reason alongside the false result.
    EXPECT_FALSE(processor->loadPresetFile(file, &problem));
    EXPECT_EQ(problem, PresetProblem::tooManyAttributes);
    EXPECT_FLOAT_EQ(processor->parameters.getRawParameterValue("Tempo")->load(), 111.0f);

    // A file that does not exist gives an invalid tree and unreadable, which is distinct from
    // every shape problem. The same variable is reused, so the check also shows the earlier
    // tooManyAttributes is overwritten.
    EXPECT_FALSE(processor->readPresetState(temporary.folder.getChildFile("missing.druvexpreset"), &problem).isValid());
    EXPECT_EQ(problem, PresetProblem::unreadable);
}

} // namespace kestrum::test
