/*
 * Drives the processor through whole blocks of MIDI and audio to check the mixer end to end. It
 * checks where a module lands for each output route and device channel map, that the master stays
 * under the clip while publishing gain reduction, and that the kick's alternative models leave the
 * module equaliser dry. It also checks that NaN parameter values never reach the output and that
 * module output fills the analyser FIFO. Each test builds its own processor, sets parameters,
 * prepares it, renders blocks, then reads peaks or published state.
 */
#include "tests/support/ProcessorFixture.h"

#include <gtest/gtest.h>


namespace kestrum::test
{

namespace
{

// A device with `count` outputs, all active (or only the first two when `twoOnly`).
void mapOutputs(Kestrum8AudioProcessor& processor, int count)
{
    // Slots below count map to their own device channel and the rest to -1; with count 2, slots 0
    // and 1 map to 0 and 1 and every higher slot to -1.
    for (int i = 0; i < kestrum::maxOutputChannels; ++i)
        processor.outputChannelMap[static_cast<size_t>(i)].store(i < count ? i : -1);
}

// Renders `blocks` blocks after a note on the given MIDI note; returns the peak per buffer channel.
std::vector<float> peaksAfterNote(Kestrum8AudioProcessor& processor, int note, int numChannels, int blocks = 20)
{
    // Each entry keeps the largest block magnitude seen on that channel over all blocks, so one
    // loud block is enough; 20 blocks of 512 cover 10240 samples, about 0.21 s at 48 kHz.
    std::vector<float> peaks(static_cast<size_t>(numChannels), 0.0f);
    for (int b = 0; b < blocks; ++b)
    {
        juce::AudioBuffer<float> buffer(numChannels, 512);
        juce::MidiBuffer midi;
        // Only the first block carries the note-on, at full velocity and sample 0; later blocks
        // let it ring out.
        if (b == 0)
            midi.addEvent(juce::MidiMessage::noteOn(1, note, 1.0f), 0);
        processor.processBlock(buffer, midi);
        for (int c = 0; c < numChannels; ++c)
            peaks[static_cast<size_t>(c)] = std::max(peaks[static_cast<size_t>(c)], buffer.getMagnitude(c, 0, 512));
    }
    return peaks;
}

// Sequencer stopped and delay wet at zero, so the note the test plays is the only trigger.
std::unique_ptr<Kestrum8AudioProcessor> quietStandalone()
{
    auto processor = makeProcessor(true);
    setParameter(*processor, "SequencerRun", 0.0f);
    setParameter(*processor, "DelayWet", 0.0f);
    return processor;
}

TEST(MixerRouting, DirectOutputsReceiveTheModuleInsteadOfTheMaster)
{
    // route is written to ch2OutputRoute, deviceOutputs is passed to mapOutputs, and onMaster says
    // whether buffer channels 0 and 1 should carry the note.
    struct Case
    {
        float route;
        int deviceOutputs;
        std::vector<int> expectedChannels; // buffer channels that carry the snare
        bool onMaster;
    };
    const Case cases[] = {
        { 0.0f, 8, {}, true },          // master
        { 1.0f, 8, { 2 }, false },      // OUT 3 MONO
        { 127.0f, 8, { 2, 3 }, false }, // OUT 3-4 STEREO, equal level
        { 1.0f, 2, {}, true },          // a two-channel device has no output 3: back to the master
        { 127.0f, 2, {}, true },
    };

    for (const auto& c : cases)
    {
        // A fresh processor per case, so routing from one case cannot carry into the next.
        auto processor = quietStandalone();
        setParameter(*processor, "ch2OutputRoute", c.route);
        // Route and channel map are both set before prepareToPlay and before the first block.
        mapOutputs(*processor, c.deviceOutputs);
        processor->prepareToPlay(48000.0, 512);
        const auto peaks = peaksAfterNote(*processor, 37, 8);

        // 0.01 is the audibility threshold used throughout: above it a channel counts as carrying
        // the note.
        EXPECT_EQ(peaks[0] > 0.01f, c.onMaster) << "route " << c.route;
        // Whatever the route, the master pair must stay balanced, which also holds when both are
        // silent.
        EXPECT_FLOAT_EQ(peaks[0], peaks[1]);
        for (int ch = 2; ch < 8; ++ch)
        {
            const bool expected = std::find(c.expectedChannels.begin(), c.expectedChannels.end(), ch)
                                  != c.expectedChannels.end();
            EXPECT_EQ(peaks[static_cast<size_t>(ch)] > 0.01f, expected) << "route " << c.route << " channel " << ch;
        }
        // Only the stereo route expects two channels, and they must match exactly.
        if (c.expectedChannels.size() == 2)
            EXPECT_FLOAT_EQ(peaks[2], peaks[3]);
    }
}

TEST(MixerRouting, PlugInUsesBufferChannelsDirectly)
{
    auto processor = makeProcessor(false);
    setParameter(*processor, "SequencerRun", 0.0f);
    setParameter(*processor, "ch2OutputRoute", 1.0f); // output 3 does not exist in a stereo plug-in
    processor->prepareToPlay(48000.0, 512);
    // With only two buffer channels the routed snare must come out on channels 0 and 1 at equal
    // level.
    const auto peaks = peaksAfterNote(*processor, 37, 2);
    EXPECT_GT(peaks[0], 0.01f);
    EXPECT_FLOAT_EQ(peaks[0], peaks[1]);
}

TEST(MixerMaster, OutputNeverExceedsTheClipAndTheMeterIsPublished)
{
    auto processor = makeProcessor(false);
    setParameter(*processor, "SequencerRun", 0.0f);
    // Glue on with push at 10 and all eight volumes at 1 drive the master hard, so the ceiling is
    // tested under load.
    setParameter(*processor, "Glue", 1.0f);
    setParameter(*processor, "GluePush", 10.0f);
    for (int c = 1; c <= 8; ++c)
        setParameter(*processor, "ch" + juce::String(c) + "Volume", 1.0f);
    processor->prepareToPlay(48000.0, 256);

    float peak = 0.0f;
    for (int b = 0; b < 40; ++b)
    {
        juce::AudioBuffer<float> buffer(2, 256);
        juce::MidiBuffer midi;
        // Every fourth block of the 40 fires notes 36 to 43 together at full velocity, ten bursts
        // in all.
        if (b % 4 == 0)
            for (int note = 36; note <= 43; ++note)
                midi.addEvent(juce::MidiMessage::noteOn(1, note, 1.0f), 0);
        processor->processBlock(buffer, midi);
        // This getMagnitude overload takes the peak across every channel of the block.
        peak = std::max(peak, buffer.getMagnitude(0, 256));
    }
    // 0.98 bounds the largest sample over all 10240 samples, and the meter must show that gain
    // reduction was applied and published.
    EXPECT_LE(peak, 0.98f);
    EXPECT_GT(processor->gainReductionMeter.load(), 0.005f);
}

TEST(MixerKick, AlternativeModelsBypassTheModuleEqualiser)
{
    // The alternative models run the match equaliser inside the voice; the mixer must not run
    // the module equaliser on top, so its crossfade never leaves dry.
    for (const bool altModel : { false, true })
    {
        auto processor = makeProcessor(false);
        setParameter(*processor, "SequencerRun", 0.0f);
        setParameter(*processor, "ch1Kik9AltModel", altModel ? 1.0f : 0.0f);
        setParameter(*processor, "ch1Kik9MatchEqEnabled", 1.0f);
        processor->prepareToPlay(48000.0, 512);
        // Four blocks, 2048 samples, give the crossfade time to finish before its current value is
        // read.
        peaksAfterNote(*processor, 36, 2, 4);
        // Module equaliser 0 must stay at mix 0 with the alternative model and reach 1 with the
        // main model.
        EXPECT_FLOAT_EQ(processor->getModuleEq(0).getMix().getCurrentValue(), altModel ? 0.0f : 1.0f)
            << (altModel ? "alternative model" : "main model");
    }
}

TEST(MixerKick, TheLegacyFourthMatchBandChangesNothing)
{
    // Renders 8 blocks of channel 0 into one vector, with the fourth band on at +18 dB at 3 kHz in
    // one run and off at 0 dB in the other.
    auto render = [](bool fourthBandOn) {
        auto processor = makeProcessor(false);
        setParameter(*processor, "SequencerRun", 0.0f);
        setParameter(*processor, "ch1Kik9MatchEqEnabled", 1.0f);
        setParameter(*processor, "ch1Kik9MatchEqBand4Enabled", fourthBandOn ? 1.0f : 0.0f);
        setParameter(*processor, "ch1Kik9MatchEqGain4", fourthBandOn ? 18.0f : 0.0f);
        setParameter(*processor, "ch1Kik9MatchEqFrequency4", 3000.0f);
        processor->prepareToPlay(48000.0, 512);
        std::vector<float> out;
        for (int b = 0; b < 8; ++b)
        {
            juce::AudioBuffer<float> buffer(2, 512);
            juce::MidiBuffer midi;
            if (b == 0)
                midi.addEvent(juce::MidiMessage::noteOn(1, 36, 1.0f), 0);
            processor->processBlock(buffer, midi);
            out.insert(out.end(), buffer.getReadPointer(0), buffer.getReadPointer(0) + 512);
        }
        return out;
    };
    const auto off = render(false);
    // The off run must be audible, or the equality below would hold trivially for silence.
    EXPECT_GT(*std::max_element(off.begin(), off.end()), 0.01f);
    // Exact sample-for-sample equality: the fourth band may not change a single bit.
    EXPECT_EQ(render(true), off);
}

TEST(MixerRobustness, NonFiniteAutomationNeverReachesTheOutput)
{
    auto processor = makeProcessor(false);
    // Steps, sequencer and delay are switched on and channel 2 sends to the delay, so voices, send
    // and delay all run while parameters hold NaN.
    for (const char* id : { "ch1Step01", "ch2Step01", "ch8Step01", "ch6Step03", "SequencerRun", "DelayWet" })
        setParameter(*processor, id, 1.0f);
    setParameter(*processor, "ch2FxSend", 1.0f);
    processor->prepareToPlay(48000.0, 256);

    // JUCE lets a NaN from a host through to the stored values.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Each listed parameter gets a quiet NaN through the host-facing setter, covering tempo,
    // delay, master, sequencer, step, equaliser, tuning, volume and routing values.
    for (const char* id : { "Tempo", "DelayFeedback", "DelayTime", "GluePush", "ch3SeqLength", "ch2Step01Velocity",
                            "ch8Step01Pitch", "ch8Step01ChordCount", "ch2ModuleGs3EqFrequency", "ch2Tune",
                            "ch2Volume", "ch7Sh101Octave", "ch2OutputRoute" })
        processor->parameters.getParameter(id)->setValueNotifyingHost(nan);

    // 200 blocks of 256 are 51200 samples; the ASSERT stops at the first non-finite sample of
    // channel 0.
    for (int b = 0; b < 200; ++b)
    {
        juce::AudioBuffer<float> buffer(2, 256);
        juce::MidiBuffer midi;
        processor->processBlock(buffer, midi);
        for (int i = 0; i < 256; ++i)
            ASSERT_TRUE(std::isfinite(buffer.getSample(0, i))) << "block " << b << " sample " << i;
    }
    // A step lasts 0.125 s at 120 BPM, 6000 samples at 48 kHz, so 51200 samples reach position 8.
    EXPECT_GE(processor->currentSequencerPosition.load(), 8); // 1.07 s at the fallback 120 BPM: it kept running
}

TEST(MixerAnalyser, EachModuleOutputReachesItsFifo)
{
    auto processor = makeProcessor(false);
    setParameter(*processor, "SequencerRun", 0.0f);
    processor->prepareToPlay(48000.0, 512);
    // Two blocks of 512 after note 38 put 1024 samples through the analyser path.
    peaksAfterNote(*processor, 38, 2, 2);

    // Analyser buffer 2 is the one note 38 feeds, and its FIFO must hold exactly one entry per
    // rendered sample.
    auto& rim = *processor->moduleEqAnalyserBuffers[2];
    EXPECT_EQ(rim.fifo.getNumReady(), 1024);
    float peak = 0.0f;
    // The ring must hold real signal, not 1024 zeros.
    for (int i = 0; i < 1024; ++i)
        peak = std::max(peak, std::abs(rim.ringSamples[static_cast<size_t>(i)]));
    EXPECT_GT(peak, 0.01f);
}

} // namespace

} // namespace kestrum::test
