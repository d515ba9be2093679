/*
 * Runs the built druvex-render end to end and checks its command-line behaviour. The checks cover
 * the WAV format and length it writes, how --bars follows the tempo, one-line errors for bad
 * arguments without leaving a file, failure on an unwritable path, the --bench report and the
 * parameter list. The fixture supplies a temporary .wav path and its directory for side files.
 */
#include "tests/support/RenderToolRunner.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

namespace kestrum::test
{

namespace
{



// Each test gets its own temporary WAV path. The file's directory holds the extra input files that
// the bad-input cases need.
struct RenderTool : ::testing::Test
{
    juce::TemporaryFile temp { ".wav" };
    juce::File out = temp.getFile();
    juce::File dir = out.getParentDirectory();
};

TEST_F(RenderTool, WritesExactlyTheRequestedFramesAsStereoFloat)
{
    const auto result = runRenderTool({ "--seconds", "2", "--sample-rate", "44100", out.getFullPathName() });
    ASSERT_EQ(result.exitCode, 0) << result.output;

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader(wav.createReaderFor(out.createInputStream().release(), true));
    ASSERT_NE(reader, nullptr);
    // 2 s × 44100 Hz = 88200 frames, exactly, with no padding to a block size.
    EXPECT_EQ(reader->lengthInSamples, 88200);
    EXPECT_EQ(reader->numChannels, 2u);
    // The output must be 32-bit floating-point stereo.
    EXPECT_EQ(reader->bitsPerSample, 32u);
    EXPECT_TRUE(reader->usesFloatingPointData);
    EXPECT_DOUBLE_EQ(reader->sampleRate, 44100.0);

    // The built-in groove starts with its sequencer stopped: nothing plays.
    juce::AudioBuffer<float> audio(2, 88200);
    ASSERT_TRUE(reader->read(&audio, 0, 88200, 0, true, true));
    EXPECT_LT(audio.getMagnitude(0, 88200), 1.0e-6f);
}

TEST_F(RenderTool, BarsFollowTheTempoInForce)
{
    // Two bars of 4/4 at 120 BPM are 4 seconds.
    const auto result = runRenderTool({ "--bars", "2", "--set", "Tempo=120", "--sample-rate", "8000", out.getFullPathName() });
    ASSERT_EQ(result.exitCode, 0) << result.output;
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader(wav.createReaderFor(out.createInputStream().release(), true));
    ASSERT_NE(reader, nullptr);
    // 2 bars × 4 beats × 0.5 s per beat at 120 BPM = 4 s, and 4 s × 8000 Hz = 32000 frames.
    EXPECT_EQ(reader->lengthInSamples, 32000);
}

TEST_F(RenderTool, BadInputFailsInOneLineAndLeavesNoFile)
{
    const auto garbage = dir.getChildFile("druvex-render-test-garbage.bin");
    garbage.replaceWithText("this is not a preset");
    const auto missing = dir.getChildFile("druvex-render-test-missing.mid").getFullPathName();

    // Each case appends the output path and must exit non-zero with a single line starting
    // "druvex-render: ". It must also leave no output file. The cases cover an unknown option, bad
    // or missing numbers, malformed --set, --seconds together with --bars, a loop whose end is
    // before its start, and bad preset or MIDI files.
    const juce::StringArray cases[] = {
        { "--frobnicate" },
        { "--seconds", "abc" },
        { "--seconds", "-1" },
        { "--block-size", "0" },
        { "--sample-rate", "0" },
        { "--set", "NoSuchParameter=1" },
        { "--set", "Tempo" },
        { "--set", "Tempo=fast" },
        { "--seconds", "1", "--bars", "1" },
        { "--host-loop", "8:4" },
        { "--preset", garbage.getFullPathName() },
        { "--midi", missing },
        { "--midi", garbage.getFullPathName() },
        { "--seconds" },
    };

    for (const auto& args : cases)
    {
        // Deleting the output first means a file found afterwards can only come from this case's
        // run.
        out.deleteFile();
        auto withOutput = args;
        withOutput.add(out.getFullPathName());
        const auto result = runRenderTool(withOutput);
        EXPECT_NE(result.exitCode, 0) << args.joinIntoString(" ");
        EXPECT_TRUE(result.output.startsWith("druvex-render: ")) << result.output;
        EXPECT_EQ(result.output.trim().indexOfChar('\n'), -1) << result.output;
        EXPECT_FALSE(out.exists()) << args.joinIntoString(" ");
    }
    garbage.deleteFile();

    // Without an output path and without --bench, the tool must fail.
    const auto noOutput = runRenderTool({ "--seconds", "1" });
    EXPECT_NE(noOutput.exitCode, 0);
}

TEST_F(RenderTool, UnwritableOutputFailsCleanly)
{
    // The parent directory does not exist, so the tool must fail at writing and report "cannot
    // write".
    const auto result = runRenderTool({ "--seconds", "0.1", "/nonexistent-dir/x.wav" });
    EXPECT_NE(result.exitCode, 0);
    EXPECT_TRUE(result.output.startsWith("druvex-render: cannot write")) << result.output;
}

TEST_F(RenderTool, BenchPrintsMachineReadableFigures)
{
    // --bench needs no output path.
    const auto result = runRenderTool({ "--bench", "--seconds", "0.5" });
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_TRUE(result.output.contains("real-time factor: ")) << result.output;
    EXPECT_TRUE(result.output.contains("% of deadline")) << result.output;
    // The factor is the text between "real-time factor: " and the following "x", and it must parse
    // as a positive number.
    const auto factor = result.output.fromFirstOccurrenceOf("real-time factor: ", false, false)
                            .upToFirstOccurrenceOf("x", false, false);
    EXPECT_GT(factor.getDoubleValue(), 0.0);
}

// The block-time summary must be ordered (median <= 99th percentile <= maximum) and positive,
// which catches a percentile taken from an unsorted list or a share computed against the wrong
// deadline (a block of 64 samples rendered as if it were 512 would read eight times too small, but
// it would still be ordered, so the deadline printed is checked as well).
TEST_F(RenderTool, BenchSummarisesBlockTimesAsDeadlineShares)
{
    // With 64-sample blocks the printed deadline must be 64 / 48000 s = 1.33333 ms, so the default
    // sample rate is 48 kHz. SequencerRun=1 makes the voices actually work during the timing.
    const auto result = runRenderTool({ "--bench", "--seconds", "0.5", "--block-size", "64", "--set", "SequencerRun=1" });
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const auto line = result.output.fromFirstOccurrenceOf("block time: ", false, false).upToFirstOccurrenceOf("\n", false, false);
    ASSERT_TRUE(line.isNotEmpty()) << result.output;
    // Reads the number after a label, up to its "%" sign.
    const auto figure = [&](const char* label) {
        return line.fromFirstOccurrenceOf(label, false, false).upToFirstOccurrenceOf("%", false, false).getDoubleValue();
    };
    const double median = figure("median "), p99 = figure("99th percentile "), maximum = figure("max ");
    EXPECT_GT(median, 0.0) << line;
    EXPECT_LE(median, p99) << line;
    EXPECT_LE(p99, maximum) << line;
    EXPECT_TRUE(line.contains("of deadline (1.33333 ms)")) << line;
    EXPECT_TRUE(result.output.contains("cpu share of one core: ")) << result.output;
}

TEST_F(RenderTool, ListsEveryParameter)
{
    const auto result = runRenderTool({ "--list-parameters" });
    ASSERT_EQ(result.exitCode, 0);
    const auto lines = juce::StringArray::fromLines(result.output.trimEnd());
    // The list has one line per parameter, 1067 in all, and each line gives index, id, name and
    // type separated by tabs. Tempo comes first, at index 0.
    EXPECT_EQ(lines.size(), 1067);
    EXPECT_TRUE(lines[0].startsWith("0\tTempo\tTempo\tfloat")) << lines[0];
}

} // namespace

} // namespace kestrum::test
