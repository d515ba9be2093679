// Whatever a preset or a host's state brings, the state the engine writes back holds only known
// parameters with finite values within their ranges, and nothing else.

#include "engine/presets/CleanState.h"
#include "engine/presets/PresetTree.h"
#include "tests/engine/PresetTestSupport.h"
#include "tests/support/ProcessorFixture.h"

#include <gtest/gtest.h>

namespace kestrum::test
{

namespace
{
juce::ValueTree writtenState(Kestrum8AudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation(block);
    return readParameterTree(block.getData(), block.getSize(), processor.parameters.state.getType(), false);
}

// Every child a known parameter once, with exactly "id" and a finite "value" in its range.
void expectClean(Kestrum8AudioProcessor& processor, const juce::ValueTree& state)
{
    ASSERT_TRUE(state.isValid());
    std::set<juce::String> ids;
    for (const auto& child : state)
    {
        const auto id = child["id"].toString();
        auto* parameter = processor.parameters.getParameter(id);
        ASSERT_NE(parameter, nullptr) << "unknown " << id;
        EXPECT_TRUE(ids.insert(id).second) << "repeated " << id;
        EXPECT_EQ(child.getNumProperties(), 2) << id;
        const auto& value = child["value"];
        ASSERT_TRUE(value.isDouble() || value.isInt() || (value.isString() && value.toString().containsOnly("0123456789.-e")))
            << id << " = " << value.toString();
        const double number = value;
        const auto& range = processor.parameters.getParameterRange(id);
        EXPECT_TRUE(std::isfinite(number)) << id;
        EXPECT_GE(number, range.start) << id;
        EXPECT_LE(number, range.end) << id;
    }
    EXPECT_EQ(static_cast<int>(ids.size()), processor.getParameters().size());
}
} // namespace

TEST(CleanState, DamagedValuesAreNotStoredAgain)
{
    const auto& tempoRange = makeProcessor(false)->parameters.getParameterRange("Tempo");
    struct Case
    {
        const char* stored;
        float current;  // Tempo before loading: damage used to survive when the clamped value equalled it
        float expected; // Tempo after loading
    };
    const Case cases[] = {
        { "1e39", tempoRange.end, tempoRange.end },
        { "-1", tempoRange.start, tempoRange.start },
        { "abc", 120.0f, 120.0f }, // not a number: the default
        { "1,5", 120.0f, 120.0f },
        { "nan", 120.0f, 120.0f },
        { "99.5", 99.5f, 99.5f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.stored);
        auto processor = makeProcessor(false);
        setParameter(*processor, "Tempo", c.current);
        const auto block = stateBlock(presetXml({ { "Tempo", juce::String(c.stored) }, { "Unknown", juce::String("5") },
                                                  { "DelayWet", juce::String("0.25") } },
                                                "PARAMETERS", "interfaceSkin=\"Wake\" junk=\"x\""));
        processor->setStateInformation(block.getData(), static_cast<int>(block.getSize()));
        EXPECT_FLOAT_EQ(valueOf(*processor, "Tempo"), c.expected);

        const auto written = writtenState(*processor);
        expectClean(*processor, written);
        EXPECT_FLOAT_EQ(static_cast<float>(static_cast<double>(written.getChildWithProperty("id", "Tempo")["value"])), c.expected);
        EXPECT_EQ(written["interfaceSkin"].toString(), "Wake");
        EXPECT_FALSE(written.hasProperty("junk"));
    }
}

TEST(CleanState, UnknownAttributesAndRepeatedIdsDoNotTravel)
{
    TemporaryFolder temporary;
    auto processor = makeProcessor(false);
    processor->presets.baseDirectory = temporary.folder;
    const auto file = temporary.folder.getChildFile("Odd.druvexpreset");
    const juce::String text = "<PARAMETERS><PARAM id=\"DelayWet\" value=\"0.5\" colour=\"red\"/>"
                              "<PARAM id=\"DelayWet\" value=\"0.9\"/><PARAM value=\"3\"/><OTHER id=\"Tempo\" value=\"77\"/>"
                              "</PARAMETERS>";
    ASSERT_TRUE(file.replaceWithText(text));
    ASSERT_TRUE(processor->loadPresetFile(file));
    EXPECT_FLOAT_EQ(valueOf(*processor, "DelayWet"), 0.9f); // a repeated id: the later one, as loading always took it

    expectClean(*processor, writtenState(*processor));
    const auto saved = temporary.folder.getChildFile("Saved.druvexpreset");
    ASSERT_TRUE(processor->writePresetFile(saved));
    const auto reread = processor->readPresetState(saved);
    for (const auto& child : reread)
        EXPECT_FALSE(child.hasProperty("colour"));
    EXPECT_TRUE(reread.hasProperty("midiClockOutputDelayMs"));
}

} // namespace kestrum::test

namespace kestrum::test
{

// The framework keeps a repeated attribute beside the first and reads the first; the second
// must not survive cleaning to travel on (found by fuzzing the preset reader).
TEST(CleanState, RepeatedAttributesLeaveOneCleanValue)
{
    auto processor = makeProcessor(false);
    const juce::String text = "<PARAMETERS>"
                              "<PARAM id=\"DelayTime\" value=\"nonsense\" value=\"2\"/>"
                              "<PARAM id=\"DelayWet\" value=\"0.25\" value=\"7\" id=\"Tempo\"/>"
                              "</PARAMETERS>";
    auto tree = juce::ValueTree::fromXml(text);
    ASSERT_TRUE(tree.isValid());
    cleanLoadedState(tree, processor->parameters);

    ASSERT_EQ(tree.getNumChildren(), 2);
    const auto time = tree.getChild(0), wet = tree.getChild(1);
    EXPECT_EQ(time.getNumProperties(), 1) << "a value that is no number goes, and its repeat with it";
    EXPECT_EQ(wet.getNumProperties(), 2);
    EXPECT_EQ(wet["id"].toString(), "DelayWet");
    EXPECT_DOUBLE_EQ(static_cast<double>(wet["value"]), 0.25);
}

} // namespace kestrum::test
