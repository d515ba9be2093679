/*
 * Checks the plug-in's state block: a four-byte magic, a little-endian length at offset 4, UTF-8
 * parameter XML from offset 8 and a closing zero byte. The tests write blocks from processors or
 * build them with stateBlock, read them back through setStateInformation, and compare parameter
 * maps and the preset name. They cover round trips, the standalone application, parameters left
 * out of a block, rejected and accepted forms, non-finite values, random damage to blocks and
 * preset files, and deeply nested XML.
 */
#include "tests/engine/PresetTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>


namespace kestrum::test
{

namespace
{

// Reads bytes 4 to 7 as a little-endian count. memcpy avoids an unaligned read, and
// swapIfBigEndian converts only on big-endian machines. The block must hold at least 8 bytes.
uint32_t lengthFieldOf(const juce::MemoryBlock& block)
{
    uint32_t length = 0;
    std::memcpy(&length, static_cast<const char*>(block.getData()) + 4, 4);
    return juce::ByteOrder::swapIfBigEndian(length);
}

// Gives every parameter a value of its own, away from its default, so a round trip that drops or
// mixes up any parameter shows.
void scatterParameters(Kestrum8AudioProcessor& processor)
{
    int i = 0;
    for (auto* parameter : processor.getParameters())
    {
        // Steps by the fractional golden ratio, so neighbouring parameters get well-spread values.
        // Parameter 0 gets 0.37, parameter 1 gets 0.988034 and parameter 2 gets 0.606068.
        const float normalised = std::fmod(0.37f + 0.618034f * static_cast<float>(i++), 1.0f);
        parameter->setValueNotifyingHost(normalised);
    }
}

void expectSameValues(const std::map<juce::String, float>& actual, const std::map<juce::String, float>& expected)
{
    // Comparing sizes first makes a missing or extra parameter fail, not just a wrong value.
    ASSERT_EQ(actual.size(), expected.size());
    for (const auto& [id, value] : expected)
    {
        const auto found = actual.find(id);
        ASSERT_NE(found, actual.end()) << id;
        // The tolerance is relative for large values and absolute below 1. Tempo 138 allows
        // 0.00138; DelayWet 0.25 allows 0.00001.
        EXPECT_NEAR(found->second, value, 1.0e-5f * std::max(1.0f, std::abs(value))) << id;
    }
}

} // namespace

TEST(StateBlock, FreshProcessorWritesTheWholeTreeAsOneLineBehindTheMagic)
{
    auto processor = makeProcessor(false);
    const auto block = stateOf(*processor);
    // The smallest possible block is the 8-byte header plus the closing zero, so any text makes it
    // longer than 9.
    ASSERT_GT(block.getSize(), 9u);

    const auto* bytes = static_cast<const char*>(block.getData());
    EXPECT_EQ(juce::String(bytes, 4), "VC2!");
    // The length counts only the text: the total size minus the 8-byte header and the trailing
    // zero.
    EXPECT_EQ(lengthFieldOf(block), block.getSize() - 9);
    EXPECT_EQ(bytes[block.getSize() - 1], 0);

    const auto text = juce::String::fromUTF8(bytes + 8, static_cast<int>(lengthFieldOf(block)));
    EXPECT_TRUE(text.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <PARAMETERS"));
    // Without carriage returns or newlines, the whole tree sits on one line.
    EXPECT_FALSE(text.containsAnyOf("\r\n"));

    const auto xml = juce::parseXML(text);
    ASSERT_NE(xml, nullptr);
    EXPECT_EQ(xml->getTagName(), "PARAMETERS");
    EXPECT_EQ(xml->getNumChildElements(), 1067);
    for (auto* child : xml->getChildIterator())
        ASSERT_EQ(child->getTagName(), "PARAM");
}

TEST(StateBlock, RoundTripThroughAPlugInRestoresEveryValueAndNamesTheHostState)
{
    auto source = makeProcessor(false);
    scatterParameters(*source);
    const auto expected = parameterValues(*source);

    const auto block = stateOf(*source);
    auto target = makeProcessor(false);
    target->setStateInformation(block.getData(), static_cast<int>(block.getSize()));

    expectSameValues(parameterValues(*target), expected);
    // A state that came from the host is named as such, whatever preset the source had.
    EXPECT_EQ(target->presets.getCurrentName(), "Host State");
}

TEST(StateBlock, StandaloneApplicationKeepsItsParametersAndReturnsToTheDefaultName)
{
    auto source = makeProcessor(false);
    scatterParameters(*source);
    const auto block = stateOf(*source);

    auto standalone = makeProcessor(true);
    setParameter(*standalone, "Tempo", 100.0f);
    standalone->presets.setCurrentName("Something Else");
    const auto before = parameterValues(*standalone);

    // This standalone processor ignores the host's block. Its values stay, and only its name
    // returns to the default preset's.
    standalone->setStateInformation(block.getData(), static_cast<int>(block.getSize()));

    EXPECT_EQ(parameterValues(*standalone), before);
    EXPECT_EQ(standalone->presets.getCurrentName(), "Groove 1");
}

TEST(StateBlock, ParametersTheBlockLeavesOutTakeTheDefaultPresetsValues)
{
    auto processor = makeProcessor(false);
    setParameter(*processor, "Tempo", 77.0f);
    setParameter(*processor, "DelayWet", 0.1f);

    // The block carries only DelayWet. Every other parameter is reset, not left as it was.
    const auto block = stateBlock(presetXml({ { "DelayWet", juce::String("0.25") } }));
    processor->setStateInformation(block.getData(), static_cast<int>(block.getSize()));

    EXPECT_FLOAT_EQ(valueOf(*processor, "DelayWet"), 0.25f);
    // The value comes from the built-in preset (138), not from the layout default (120) and not
    // from before the load.
    EXPECT_FLOAT_EQ(valueOf(*processor, "Tempo"), 138.0f); // the built-in preset's, not the 77 before
}

// Blocks that are not a parameter state: the plug-in keeps every value and its preset name.
TEST(StateBlock, RejectedBlocksChangeNothing)
{
    const auto text = presetXml({ { "Tempo", juce::String("99") } });
    const auto valid = stateBlock(text);

    // Copies the valid block and changes one byte, so each case differs from an accepted block in
    // exactly one place.
    auto withByte = [&](size_t index, char value) {
        juce::MemoryBlock block(valid);
        static_cast<char*>(block.getData())[index] = value;
        return block;
    };
    auto firstBytes = [&](size_t count) { return juce::MemoryBlock(valid.getData(), count); };

    const std::vector<std::pair<const char*, juce::MemoryBlock>> cases {
        { "fourth magic byte not '!'", withByte(3, '?') },
        { "magic in the wrong byte order", withByte(0, '!') },
        { "header only", firstBytes(8) },
        { "fewer bytes than a header", firstBytes(5) },
        { "XML cut in the middle", firstBytes(valid.getSize() / 2) },
        { "length field zero", stateBlock(text, 0u) },
        { "root of another type", stateBlock(presetXml({ { "Tempo", juce::String("99") } }, "PROGRAM")) },
        { "not XML at all", stateBlock("Tempo=99") },
        { "plain XML without the header", juce::MemoryBlock(text.toRawUTF8(), text.getNumBytesAsUTF8()) },
    };

    for (const auto& [what, block] : cases)
    {
        SCOPED_TRACE(what);
        auto processor = makeProcessor(false);
        setParameter(*processor, "Tempo", 123.0f);
        processor->presets.setCurrentName("Before");
        const auto before = parameterValues(*processor);

        processor->setStateInformation(block.getData(), static_cast<int>(block.getSize()));

        EXPECT_EQ(parameterValues(*processor), before);
        EXPECT_EQ(processor->presets.getCurrentName(), "Before");
        // readPresetState must reject the same blocks, so it can tell a caller beforehand whether
        // setStateInformation will apply a block.
        EXPECT_FALSE(processor->readPresetState(block.getData(), static_cast<int>(block.getSize())).isValid());
    }

    auto processor = makeProcessor(false);
    const auto before = parameterValues(*processor);
    // Null data with a size, and real data with size 0, are both ignored.
    processor->setStateInformation(nullptr, 100);
    processor->setStateInformation(valid.getData(), 0);
    EXPECT_EQ(parameterValues(*processor), before);
}

TEST(StateBlock, AcceptedBlockForms)
{
    const auto text = presetXml({ { "Tempo", juce::String("99") } });
    const std::vector<std::pair<const char*, juce::MemoryBlock>> cases {
        { "exact length", stateBlock(text) },
        // Read up to the end of the block; a reader that took the field as a signed size would
        // reject the largest values.
        { "length field a little beyond the block", stateBlock(text, static_cast<uint32_t>(text.getNumBytesAsUTF8() + 100)) },
        { "length field 0xffffffff", stateBlock(text, 0xffffffffu) },
        { "root tag in lower case", stateBlock(presetXml({ { "Tempo", juce::String("99") } }, "parameters")) },
    };

    for (const auto& [what, block] : cases)
    {
        SCOPED_TRACE(what);
        auto processor = makeProcessor(false);
        processor->setStateInformation(block.getData(), static_cast<int>(block.getSize()));
        EXPECT_FLOAT_EQ(valueOf(*processor, "Tempo"), 99.0f);
        EXPECT_EQ(processor->presets.getCurrentName(), "Host State");
    }
}

TEST(StateBlock, NonFiniteValuesFallBackToTheLayoutDefault)
{
    // "1e999" overflows a float to infinity, so all four reach the engine as non-finite.
    for (const char* value : { "nan", "inf", "-inf", "1e999" })
    {
        SCOPED_TRACE(value);
        auto processor = makeProcessor(false);
        const auto block = stateBlock(presetXml({ { "Tempo", juce::String(value) }, { "DelayWet", juce::String("0.5") } }));
        processor->setStateInformation(block.getData(), static_cast<int>(block.getSize()));

        // The fallback here is the layout default (120), not the built-in preset's 138. The rest
        // of the block still applies, so one bad value does not reject it.
        EXPECT_FLOAT_EQ(valueOf(*processor, "Tempo"), 120.0f);
        EXPECT_FLOAT_EQ(valueOf(*processor, "DelayWet"), 0.5f);
    }
}

// Damaged copies of a valid state block and of a valid XML preset file: none may crash, every
// accepted one leaves finite values, and every rejected one leaves all parameters as they were.
TEST(StateBlock, DamagedBlocksAndFilesAreReadSafely)
{
    auto processor = makeProcessor(false);
    setParameter(*processor, "Tempo", 111.0f);
    const auto validBlock = stateOf(*processor);
    const auto validXml = processor->parameters.copyState().toXmlString();

    TemporaryFolder temp;
    const auto file = temp.folder.getChildFile("damaged.druvexpreset");

    // A fixed seed makes every run damage the same way, so a failing iteration number can be
    // reproduced.
    std::mt19937 random(20261211);
    // Returns an index below n. Taking n as at least 1 keeps an empty vector from causing a modulo
    // by zero; it then gives 0.
    auto pick = [&](size_t n) { return static_cast<size_t>(random() % std::max<size_t>(n, 1)); };
    // sizeof - 1 below leaves out the string's terminating zero.
    const char tagSoup[] = "<>/\"'= !?-[]PARAMidvalue0123456789.e\n";

    auto damage = [&](std::vector<char> bytes) {
        switch (random() % 5)
        {
        case 0: // flip a few bytes anywhere
            // Changes 1 to 8 random bytes anywhere, header included.
            for (int i = 0, n = 1 + static_cast<int>(random() % 8); i < n && !bytes.empty(); ++i)
                bytes[pick(bytes.size())] = static_cast<char>(random());
            break;
        case 1: // cut short
            // The new length is below the old one, from 0 up to one byte short.
            bytes.resize(pick(bytes.size()));
            break;
        case 2: // overwrite a stretch with XML punctuation and names
            // Overwrites 1 to 40 bytes from a random start, stopping at the end, so the result
            // stays close to well-formed markup.
            for (size_t i = pick(bytes.size()), end = std::min(bytes.size(), i + 1 + pick(40)); i < end; ++i)
                bytes[i] = tagSoup[pick(sizeof(tagSoup) - 1)];
            break;
        case 3: // splice in a stretch of another position
        {
            // Copies up to 199 bytes and inserts them elsewhere, so the block grows and its length
            // field no longer matches.
            const auto from = pick(bytes.size()), to = pick(bytes.size()), n = pick(200);
            std::vector<char> stretch(bytes.begin() + static_cast<long>(from),
                                      bytes.begin() + static_cast<long>(std::min(bytes.size(), from + n)));
            bytes.insert(bytes.begin() + static_cast<long>(to), stretch.begin(), stretch.end());
            break;
        }
        default: // damage the header or the start of the text
            // Limited to the first 48 bytes: the 8-byte header and the start of the XML
            // declaration.
            for (int i = 0, n = 1 + static_cast<int>(random() % 3); i < n && !bytes.empty(); ++i)
                bytes[pick(std::min<size_t>(bytes.size(), 48))] = static_cast<char>(random());
            break;
        }
        return bytes;
    };

    const auto* blockBytes = static_cast<const char*>(validBlock.getData());
    const std::vector<char> blockOriginal(blockBytes, blockBytes + validBlock.getSize());
    const std::vector<char> xmlOriginal(validXml.toRawUTF8(), validXml.toRawUTF8() + validXml.getNumBytesAsUTF8());

    // Plain value copies through the raw handles: thousands of snapshots stay cheap.
    std::vector<std::atomic<float>*> handles;
    // The handles come from the parameter map's keys, so a snapshot covers every parameter in one
    // fixed order.
    for (const auto& entry : parameterValues(*processor))
        handles.push_back(processor->parameters.getRawParameterValue(entry.first));
    auto snapshot = [&] {
        std::vector<float> values;
        values.reserve(handles.size());
        for (auto* handle : handles)
            values.push_back(handle->load());
        return values;
    };

    int accepted = 0, rejected = 0;
    for (int i = 0; i < 2000; ++i)
    {
        // Odd iterations damage the XML file and go through loadPresetFile; even ones damage the
        // state block.
        const bool asFile = i % 2 == 1;
        const auto bytes = damage(asFile ? xmlOriginal : blockOriginal);
        const auto before = snapshot();

        bool loaded = false;
        if (asFile)
        {
            file.replaceWithData(bytes.data(), bytes.size());
            loaded = processor->loadPresetFile(file);
        }
        else
        {
            // readPresetState says whether the block is valid, and setStateInformation then
            // applies it. An accepted block may change values, while a rejected one must leave
            // them all alone.
            loaded = processor->readPresetState(bytes.data(), static_cast<int>(bytes.size())).isValid();
            processor->setStateInformation(bytes.data(), static_cast<int>(bytes.size()));
        }

        if (loaded)
        {
            ++accepted;
            for (const auto value : snapshot())
                ASSERT_TRUE(std::isfinite(value)) << "after damage " << i;
        }
        else
        {
            ++rejected;
            // Rejection must leave every parameter untouched, not partly applied.
            ASSERT_EQ(snapshot(), before) << "rejected damage " << i << " changed parameters";
        }
    }
    // Both outcomes were exercised.
    EXPECT_GT(accepted, 100);
    // Above 100 for each outcome, so the damage neither always breaks nor always spares the data.
    EXPECT_GT(rejected, 100);
}

TEST(StateBlock, DeeplyNestedXmlIsRejectedWithoutExhaustingTheStack)
{
    auto processor = makeProcessor(false);
    const auto before = parameterValues(*processor);

    std::string text = "<PARAMETERS>";
    // 200000 opening tags that are never closed. The block must be refused, and reading it must
    // not run out of stack.
    for (int i = 0; i < 200000; ++i)
        text += "<a>";
    const auto block = stateBlock(juce::String(text));
    processor->setStateInformation(block.getData(), static_cast<int>(block.getSize()));

    EXPECT_EQ(parameterValues(*processor), before);
}

} // namespace kestrum::test
