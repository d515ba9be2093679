// druvex-render's preset options: --save-preset writes what --layout-defaults, --preset and --set
// made, and --preset loads as the editor does.

#include "engine/PluginProcessor.h"
#include "tests/engine/PresetTestSupport.h"
#include "tests/support/ProcessorFixture.h"
#include "tests/support/RenderToolRunner.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

namespace kestrum::test
{

namespace
{


// Returns the absolute peak over all channels. It returns -1 when the file cannot be read, so an
// unreadable file never passes as silence (0).
float peakOf(const juce::File& wavFile)
{
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader(wav.createReaderFor(wavFile.createInputStream().release(), true));
    if (reader == nullptr)
        return -1.0f;
    juce::AudioBuffer<float> buffer(static_cast<int>(reader->numChannels), static_cast<int>(reader->lengthInSamples));
    reader->read(&buffer, 0, buffer.getNumSamples(), 0, true, true);
    return buffer.getMagnitude(0, buffer.getNumSamples());
}

// Each test gets a fresh folder. The processor is never rendered; it only parses saved presets
// with readPresetState.
struct RenderPresets : ::testing::Test
{
    kestrum::test::TemporaryFolder temporary;
    juce::File folder = temporary.folder;
    juce::File preset = folder.getChildFile("Saved.druvexpreset");
    juce::File wav = folder.getChildFile("out.wav");
    std::unique_ptr<Kestrum8AudioProcessor> reader = kestrum::test::makeProcessor(false);


    // Looks up the child whose "id" matches and returns its "value". A missing parameter reads as
    // -1, so it fails the equality checks below.
    float savedValue(const juce::String& id)
    {
        const auto state = reader->readPresetState(preset);
        return static_cast<float>(state.getChildWithProperty("id", id).getProperty("value", -1.0));
    }
};

TEST_F(RenderPresets, SavePresetWritesTheStateAfterTheSettingsWithoutAudio)
{
    // No WAV path is given, so the tool only writes the preset and renders no audio.
    const auto run = runRenderTool({ "--set", "Tempo=97", "--set", "ch2Step03=1", "--save-preset", preset.getFullPathName() });
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ASSERT_TRUE(reader->readPresetState(preset).isValid());
    EXPECT_FLOAT_EQ(savedValue("Tempo"), 97.0f);
    EXPECT_FLOAT_EQ(savedValue("ch2Step03"), 1.0f);
    // Without --layout-defaults the built-in groove stays underneath, so ch1Step01 is on even
    // though only ch2Step03 was set.
    EXPECT_FLOAT_EQ(savedValue("ch1Step01"), 1.0f); // the built-in groove underneath
    // The saved state also carries properties that are not parameters, such as
    // midiClockOutputDelayMs.
    EXPECT_TRUE(reader->readPresetState(preset).hasProperty("midiClockOutputDelayMs"));
}

TEST_F(RenderPresets, LayoutDefaultsStartFromNothingButTheLayout)
{
    const auto run = runRenderTool({ "--layout-defaults", "--save-preset", preset.getFullPathName() });
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // With --layout-defaults every value comes from the parameter layout: tempo 120, steps off and
    // SequencerRun on. This differs from the built-in groove, whose sequencer is stopped.
    EXPECT_FLOAT_EQ(savedValue("Tempo"), 120.0f);
    EXPECT_FLOAT_EQ(savedValue("ch1Step01"), 0.0f);
    EXPECT_FLOAT_EQ(savedValue("SequencerRun"), 1.0f);
}

TEST_F(RenderPresets, PresetLoadsAsTheEditorDoesSoTheSequencerKeepsItsState)
{
    // A preset that would start the sequencer: loading keeps it stopped, as the built-in preset has it.
    ASSERT_EQ(runRenderTool({ "--set", "SequencerRun=1", "--save-preset", preset.getFullPathName() }).exitCode, 0);

    // A low sample rate of 8000 Hz keeps the two renders small. The output path is added after
    // these options because it comes last on the command line.
    const juce::StringArray common { "--seconds", "1", "--sample-rate", "8000", "--preset", preset.getFullPathName() };
    auto stopped = common;
    stopped.add(wav.getFullPathName());
    ASSERT_EQ(runRenderTool(stopped).exitCode, 0);
    // The saved SequencerRun=1 is not applied when loading, so the render stays exactly silent.
    EXPECT_EQ(peakOf(wav), 0.0f);

    auto running = common;
    // A --set after --preset overrides the loaded state, so the sequencer runs and the render has
    // sound.
    running.addArray({ "--set", "SequencerRun=1", wav.getFullPathName() });
    ASSERT_EQ(runRenderTool(running).exitCode, 0);
    EXPECT_GT(peakOf(wav), 0.01f);
}

TEST_F(RenderPresets, AFileThatIsNotAPresetFailsInOneLine)
{
    preset.replaceWithText("not a preset");
    const auto run = runRenderTool({ "--preset", preset.getFullPathName(), "--seconds", "1", wav.getFullPathName() });
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.output.contains("cannot load preset")) << run.output;
    EXPECT_TRUE(run.output.contains("not a DRUVEX preset")) << run.output;
    // After trimming, the output must contain no newline, so the error fits on one line.
    EXPECT_EQ(run.output.trim().indexOfChar('\n'), -1) << run.output;
    // A failed load must not create the output WAV.
    EXPECT_FALSE(wav.exists());

    // A file of hostile shape is turned away at once, saying why.
    std::string hostile = "<PARAMETERS";
    // Builds a single element with 300000 attributes. The tool must reject it with "too many
    // attributes" and exit with 1.
    for (int i = 0; i < 300000; ++i)
        hostile += " a" + std::to_string(i) + "=\"1\"";
    hostile += "/>";
    preset.replaceWithData(hostile.data(), hostile.size());
    const auto rejected = runRenderTool({ "--preset", preset.getFullPathName(), "--seconds", "1", wav.getFullPathName() });
    EXPECT_EQ(rejected.exitCode, 1);
    EXPECT_TRUE(rejected.output.contains("too many attributes")) << rejected.output;
}

} // namespace

} // namespace kestrum::test
