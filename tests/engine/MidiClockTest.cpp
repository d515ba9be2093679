/*
 * Checks the processor's MIDI clock output: Start, Stop and clock messages sent to recording
 * devices and never to the host's buffer. The fixture builds a standalone processor with sync off,
 * the sequencer running and tempo exactly 120, and it reads time from fakeClock. Each run records
 * the block's start and then advances fakeNowMs by exactly one block, so tick k's nominal due time
 * is the first block start plus k tick lengths. The delivered helper waits for the sender to hand
 * over what is queued before it reads a device log. Devices outlive makeFresh, so cases inside a
 * loop use distinct output ids.
 */
#include "tests/support/AllocationCounter.h"
#include "tests/support/ProcessorFixture.h"
#include "tests/support/RecordingMidiClockDevice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>


namespace kestrum::test
{

namespace
{

constexpr std::uint8_t clockByte = 0xF8, startByte = 0xFA, stopByte = 0xFC;
constexpr double sampleRate = 48000.0;

// Hand-over times come from this clock, which advances exactly one block per block, so every due
// time is known to the sample.
double fakeNowMs = 0.0;
double fakeClock()
{
    return fakeNowMs;
}

double samplesToMs(double samples)
{
    // For example, a 512-sample block at 48 kHz lasts 10.6667 ms.
    return samples * 1000.0 / sampleRate;
}

struct MidiClockTest : ::testing::Test
{
    void SetUp() override { makeFresh(512); }

    void makeFresh(int blockSize, bool standalone = true)
    {
        // A new processor drops all clock state. The recording devices persist, though, so their
        // logs keep growing across calls.
        processor = makeProcessor(standalone);
        processor->setMidiClockTimeSource(&fakeClock);
        processor->getMidiClockOutputs().setDeviceOpener(devices.opener());
        processor->setRateAndBufferSizeDetails(sampleRate, blockSize);
        processor->prepareToPlay(sampleRate, blockSize);
        setParameter(*processor, "SyncToDaw", 0.0f);
        setParameter(*processor, "SequencerRun", 1.0f);
        setTempoExactly(120.0f);
        // The clock is set after prepareToPlay, and blockStarts is cleared, so the first run of
        // each case is the zero point for nominalDue.
        fakeNowMs = 10000.0;
        blockStarts.clear();
    }

    // Set through the parameter, 120 comes back as 119.99999; the tests need whole tick lengths.
    void setTempoExactly(float tempo) { processor->parameters.getRawParameterValue("Tempo")->store(tempo); }

    void openOutput(const juce::String& id, bool clock = true)
    {
        auto& outputs = processor->getMidiClockOutputs();
        // Selecting the clock and enabling the output are both needed before an output receives
        // clock messages.
        outputs.setClockSelected(id, clock);
        outputs.setOutputEnabled(id, true);
    }

    void run(int numSamples = 512)
    {
        blockStarts.push_back(fakeNowMs);
        juce::AudioBuffer<float> buffer(2, numSamples);
        juce::MidiBuffer midi;
        processor->processBlock(buffer, midi);
        EXPECT_TRUE(midi.isEmpty()) << "the host never receives clock messages";
        fakeNowMs += samplesToMs(numSamples);
    }

    // A real device paces blocks in real time; here they come as fast as the machine allows, so
    // let the sender catch up now and then rather than overrun the queue on a busy machine.
    void runBlocks(int count, int numSamples = 512)
    {
        for (int i = 0; i < count; ++i)
        {
            run(numSamples);
            // Every 64th block waits up to 5 s for delivery, and stops the test if that fails.
            if (i % 64 == 63)
                ASSERT_TRUE(processor->waitForMidiClockDelivery(5000));
        }
    }

    MidiClockDeviceLog delivered(const juce::String& id)
    {
        // A failed wait is reported, but the log is still returned so that later checks can show
        // what did arrive.
        EXPECT_TRUE(processor->waitForMidiClockDelivery(5000));
        return devices.log(id);
    }

    // Due time of tick k of a clock started at the first block, with no delay.
    double nominalDue(int64_t k, double samplesPerTick) const
    {
        // Assumes the clock started in the first block and that no delay was applied.
        return blockStarts.front() + samplesToMs(static_cast<double>(k) * samplesPerTick);
    }

    RecordingMidiClockDevices devices; // outlives the processor, which holds its opener
    std::unique_ptr<Kestrum8AudioProcessor> processor;
    std::vector<double> blockStarts;
};

TEST_F(MidiClockTest, FirstBlocksCarryTheirTicksAtNominalOffsets)
{
    openOutput("A");
    run();

    auto log = delivered("A");
    ASSERT_EQ(log.messages.size(), 4u);
    const std::uint8_t statuses[] = { startByte, clockByte, clockByte, clockByte };
    // At 120 BPM a tick is 1000 samples. The first block, based at its own start, carries every
    // tick before 512 + 2400 samples (50 ms ahead), so it carries ticks 0, 1000 and 2000 after the
    // Start.
    const int offsets[] = { 0, 0, 1000, 2000 };
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(log.messages[i].status, statuses[i]);
        EXPECT_EQ(log.messages[i].sampleOffset, offsets[i]);
        EXPECT_DOUBLE_EQ(log.messages[i].blockTimeMs, blockStarts[0]) << "the starting block is based at 0 ms";
    }
    const auto& state = processor->getMidiClockState();
    EXPECT_DOUBLE_EQ(state.clockPhase, 488.0);
    EXPECT_EQ(state.clockTickCount, 1);
    EXPECT_EQ(state.barStartMarker, 0);
    EXPECT_TRUE(processor->midiClockRunning.load());

    run();
    log = delivered("A");
    ASSERT_EQ(log.messages.size(), 5u);
    EXPECT_EQ(log.messages[4].status, clockByte);
    // Later blocks are based 50 ms (2400 samples) after their start. Block 2 is based at 512 +
    // 2400 = 2912 samples, so tick 3, at sample 3000, lands at offset 88.
    EXPECT_EQ(log.messages[4].sampleOffset, 88);
    EXPECT_DOUBLE_EQ(log.messages[4].blockTimeMs, blockStarts[1] + 50.0);
    EXPECT_NEAR(log.messages[4].dueMs, nominalDue(3, 1000.0), 1e-6);
    EXPECT_EQ(processor->getMidiClockState().barStartMarker, -1);
}

TEST_F(MidiClockTest, EveryTickIsDeliveredOnceInOrderAtItsNominalTime)
{
    struct Case
    {
        float tempo;
        int blockSize;
    };
    // Whole and fractional tick lengths, block sizes that do and do not divide them.
    const Case cases[] = { { 120.0f, 512 }, { 123.4f, 512 }, { 300.0f, 441 }, { 30.0f, 1024 }, { 97.0f, 64 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "tempo " << c.tempo << ", block " << c.blockSize);
        makeFresh(c.blockSize);
        setTempoExactly(c.tempo);
        const juce::String id = "out" + juce::String(c.tempo) + "-" + juce::String(c.blockSize);
        openOutput(id);

        // About 3 seconds of audio, so each case sends well over a hundred ticks.
        const int numBlocks = static_cast<int>(3.0 * sampleRate / c.blockSize);
        runBlocks(numBlocks, c.blockSize);
        const auto log = delivered(id);

        ASSERT_FALSE(log.messages.empty());
        EXPECT_EQ(log.messages.front().status, startByte);
        EXPECT_EQ(log.withStatus(startByte).size(), 1u);
        EXPECT_TRUE(log.withStatus(stopByte).empty());

        // 24 ticks per quarter note. For example, 120 BPM gives 48000 × 60 / 2880 = 1000 samples,
        // and 123.4 BPM gives about 972.45 samples, a fractional length.
        const double tick = sampleRate * 60.0 / (24.0 * static_cast<double>(c.tempo));
        const auto clocks = log.withStatus(clockByte);
        const double horizon = static_cast<double>(numBlocks) * c.blockSize + 2400.0;
        // Every tick before the processed samples plus the 2400-sample lead is sent. For 120 BPM
        // with 512-sample blocks, 281 blocks make 143872 samples; adding 2400 gives 146272, so
        // ticks 0 to 146 are sent, which is 147 ticks.
        EXPECT_EQ(static_cast<double>(clocks.size()), std::ceil(horizon / tick));

        // Fractional tick lengths land on whole samples, so each due time may be off by up to half
        // a sample.
        const double halfSampleMs = samplesToMs(0.5) + 1e-6;
        for (size_t k = 0; k < clocks.size(); ++k)
        {
            ASSERT_NEAR(clocks[k].dueMs, nominalDue(static_cast<int64_t>(k), tick), halfSampleMs) << "tick " << k;
            if (k > 0)
                ASSERT_GT(clocks[k].dueMs, clocks[k - 1].dueMs);
        }
    }
}

TEST_F(MidiClockTest, TicksAreSpacedByExactlyOneTickAtWholeTickLengths)
{
    // Host tempo, clamped to 30 to 300 beats per minute, sets the tick length.
    struct Case
    {
        double hostTempo;
        double samplesPerTick;
    };
    // Host tempos outside 30 to 300 are clamped. 20 acts as 30, giving 4000 samples, and 400 acts
    // as 300, giving 400 samples. 200 gives 48000 × 60 / 4800 = 600.
    const Case cases[] = { { 20.0, 4000.0 }, { 30.0, 4000.0 }, { 200.0, 600.0 }, { 400.0, 400.0 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "host tempo " << c.hostTempo);
        makeFresh(512);
        FakePlayHead head;
        head.info.setBpm(c.hostTempo);
        head.info.setPpqPosition(0.0);
        head.info.setIsPlaying(true);
        processor->setPlayHead(&head);
        setParameter(*processor, "SyncToDaw", 1.0f);
        const juce::String id = "host" + juce::String(c.hostTempo);
        openOutput(id);

        runBlocks(200);
        const auto clocks = delivered(id).withStatus(clockByte);
        ASSERT_GE(clocks.size(), 10u);
        for (size_t k = 0; k < clocks.size(); ++k)
            ASSERT_NEAR(clocks[k].dueMs, nominalDue(static_cast<int64_t>(k), c.samplesPerTick), 1e-6) << "tick " << k;
        // The play head is a local of this iteration, so the processor is detached from it before
        // it goes out of scope.
        processor->setPlayHead(nullptr);
    }
}

TEST_F(MidiClockTest, StoppingSendsOneStopAndRestartingCountsFromZero)
{
    openOutput("A");
    runBlocks(5);

    setParameter(*processor, "SequencerRun", 0.0f);
    run();
    const double stopBlockStart = blockStarts.back();
    runBlocks(5);

    auto log = delivered("A");
    const auto stops = log.withStatus(stopByte);
    ASSERT_EQ(stops.size(), 1u);
    // Relative to the stopping block's base, 50 ms after its start, an offset of −2400 samples
    // puts the Stop at the block's own start.
    EXPECT_EQ(stops[0].sampleOffset, -2400);
    EXPECT_DOUBLE_EQ(stops[0].blockTimeMs, stopBlockStart + 50.0);
    EXPECT_NEAR(stops[0].dueMs, stopBlockStart, 1e-6) << "due at the start of the block that stopped";
    EXPECT_EQ(log.messages.back().status, stopByte) << "nothing after the Stop while stopped";
    EXPECT_FALSE(processor->midiClockRunning.load());

    const size_t before = log.messages.size();
    setParameter(*processor, "SequencerRun", 1.0f);
    run();
    log = delivered("A");
    // Restarting sends the same four messages as a first block: a Start and three ticks.
    ASSERT_EQ(log.messages.size(), before + 4);
    EXPECT_EQ(log.messages[before].status, startByte);
    EXPECT_DOUBLE_EQ(log.messages[before].blockTimeMs, blockStarts.back());
    EXPECT_EQ(log.messages[before + 1].sampleOffset, 0);
    EXPECT_EQ(processor->getMidiClockState().clockTickCount, 1);
    EXPECT_EQ(processor->getMidiClockState().barStartMarker, 0) << "the new count starts on a bar";
}

TEST_F(MidiClockTest, HostSyncWithoutAPlayingPositionSendsNothing)
{
    struct Case
    {
        const char* name;
        bool hasPlayHead, hasPosition, playing, hasPpq;
        bool runs;
    };
    // Host sync runs only with a play head that gives a position, is playing and reports a
    // position in beats; each missing piece alone keeps the clock silent.
    const Case cases[] = {
        { "no play head", false, false, false, false, false },
        { "no position", true, false, false, false, false },
        { "stopped", true, true, false, true, false },
        { "playing without a position in beats", true, true, true, false, false },
        { "playing", true, true, true, true, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        makeFresh(512);
        FakePlayHead head;
        head.hasPosition = c.hasPosition;
        head.info.setIsPlaying(c.playing);
        if (c.hasPpq)
            head.info.setPpqPosition(4.0);
        processor->setPlayHead(c.hasPlayHead ? &head : nullptr);
        setParameter(*processor, "SyncToDaw", 1.0f);
        const juce::String id = juce::String("sync ") + c.name;
        openOutput(id);

        runBlocks(10);
        EXPECT_EQ(processor->midiClockRunning.load(), c.runs);
        EXPECT_EQ(delivered(id).messages.empty(), !c.runs);
        processor->setPlayHead(nullptr);
    }
}

// Applied delay of every delivered tick: its due time minus its nominal time (tempo 120).
std::vector<double> tickDelays(const MidiClockDeviceLog& log, double firstBlockStart)
{
    std::vector<double> delays;
    int64_t k = 0;
    for (const auto& m : log.messages)
        if (m.status == clockByte)
            delays.push_back(m.dueMs - (firstBlockStart + samplesToMs(1000.0 * static_cast<double>(k++))));
    return delays;
}

TEST_F(MidiClockTest, NegativeDelayMovesEveryMessageEarlierOnceReached)
{
    processor->setMidiClockDelayMs(-50.0f);
    openOutput("A");
    runBlocks(400);

    const auto delays = tickDelays(delivered("A"), blockStarts.front());
    ASSERT_GT(delays.size(), 100u);
    // The applied delay glides from 0 by at most 4.8 ms per block that sends something, so it
    // reaches -50 ms within 11 such blocks (the first carries three ticks, later ones about one);
    // from there every tick is exactly 50 ms early.
    for (size_t k = 0; k < delays.size(); ++k)
        ASSERT_LE(delays[k], 0.0);
    // Tick 14 leaves room for the glide described above before the delay is required to sit at
    // exactly −50 ms.
    for (size_t k = 14; k < delays.size(); ++k)
        ASSERT_NEAR(delays[k], -50.0, 1e-6) << "tick " << k;
}

TEST_F(MidiClockTest, DelayChangesGlideByAtMostFortyFivePercentOfABlock)
{
    openOutput("A");
    runBlocks(20);
    processor->setMidiClockDelayMs(50.0f);
    runBlocks(60);
    // Below half a millisecond the setting counts as 0; the way back glides as well.
    processor->setMidiClockDelayMs(0.3f);
    runBlocks(60);

    // A 512-sample block lasts 10.6667 ms, and 45% of that is 4.8 ms.
    const double step = 512.0 * 1000.0 / sampleRate * 0.45; // 4.8 ms
    const auto delays = tickDelays(delivered("A"), blockStarts.front());
    ASSERT_GT(delays.size(), 60u);

    double largestStep = 0.0, peak = 0.0;
    for (size_t k = 1; k < delays.size(); ++k)
    {
        largestStep = std::max(largestStep, std::abs(delays[k] - delays[k - 1]));
        peak = std::max(peak, delays[k]);
    }
    // The largest jump between neighbouring ticks equals one full glide step, so the glide is
    // neither faster than 4.8 ms per block nor always slower.
    EXPECT_NEAR(largestStep, step, 1e-6);
    EXPECT_NEAR(peak, 50.0, 1e-6);
    EXPECT_NEAR(delays.front(), 0.0, 1e-6);
    EXPECT_NEAR(delays.back(), 0.0, 1e-6);
}

TEST_F(MidiClockTest, DelaySettingIsWholeMillisecondsWithinFifty)
{
    // Settings are rounded to whole milliseconds and clamped to ±50. 0.3 becomes 0, −12.5 becomes
    // −13, 72.6 becomes 50, and NaN is stored as 0.
    const std::pair<float, float> cases[] = { { 0.3f, 0.0f },   { 7.0f, 7.0f },     { 72.6f, 50.0f },
                                              { -12.5f, -13.0f }, { -80.0f, -50.0f }, { NAN, 0.0f } };
    for (auto [setting, stored] : cases)
    {
        processor->setMidiClockDelayMs(setting);
        EXPECT_EQ(processor->getMidiClockDelayMs(), stored) << setting;
    }
}

TEST_F(MidiClockTest, ReleasingTheDeviceStopsEnabledOutputsAtOnce)
{
    openOutput("A");
    openOutput("B");
    openOutput("noClock", false);
    runBlocks(8);
    // All queued clock messages are delivered before the release, so the release's own actions are
    // the last ones in each log.
    ASSERT_TRUE(processor->waitForMidiClockDelivery(5000));

    processor->releaseResources();

    for (const juce::String id : { "A", "B" })
    {
        const auto log = devices.log(id);
        ASSERT_GE(log.actions.size(), 2u);
        // For each clock output the pending messages are cleared and then a Stop is sent at once;
        // the output without clock gets neither.
        EXPECT_EQ(log.actions[log.actions.size() - 2], MidiClockDeviceLog::Action::clearPending) << id;
        EXPECT_EQ(log.actions.back(), MidiClockDeviceLog::Action::sendNow) << id;
        EXPECT_EQ(log.messages.back().status, stopByte) << id;
        EXPECT_EQ(log.messages.back().dueMs, -1.0) << "sent immediately";
    }
    const auto idle = devices.log("noClock");
    EXPECT_TRUE(idle.messages.empty());
    EXPECT_EQ(idle.count(MidiClockDeviceLog::Action::clearPending), 0);

    const auto& state = processor->getMidiClockState();
    EXPECT_FALSE(processor->midiClockRunning.load());
    EXPECT_FALSE(state.midiClockStarted);
    EXPECT_EQ(state.clockPhase, 0.0);
    EXPECT_EQ(state.clockTickCount, 0);
    EXPECT_EQ(state.barStartMarker, -1);

    // Released again while stopped: nothing more is sent.
    processor->releaseResources();
    // A second release while stopped sends no second Stop.
    EXPECT_EQ(devices.log("A").withStatus(stopByte).size(), 1u);

    // Prepared again, the clock starts afresh.
    processor->prepareToPlay(sampleRate, 512);
    run();
    const auto log = delivered("A");
    EXPECT_EQ(log.withStatus(startByte).size(), 2u);
    // After preparing again, the first block sends a fresh Start followed by three ticks, so the
    // Start is fourth from the end.
    EXPECT_EQ(log.messages[log.messages.size() - 4].status, startByte);
}

TEST_F(MidiClockTest, OutputSelectedWhileRunningJoinsAtTheNextBarStart)
{
    openOutput("A");
    runBlocks(10);
    // Selected once the first bar start has gone out; otherwise it would join there.
    ASSERT_TRUE(processor->waitForMidiClockDelivery(5000));
    openOutput("late");
    auto& outputs = processor->getMidiClockOutputs();
    // While the clock runs, a newly selected output waits for a bar start. It already counts as
    // active but is not yet enabled.
    EXPECT_TRUE(outputs.getStatus("late").clockStartPending);
    EXPECT_FALSE(outputs.getStatus("late").clockEnabled);
    EXPECT_EQ(outputs.getActiveClockOutputCount(), 2);

    runBlocks(100); // about 1.1 s: no bar start yet (the next is tick 96, at 2 s)
    EXPECT_TRUE(delivered("late").messages.empty());

    runBlocks(200);
    const auto everyTick = delivered("A").withStatus(clockByte);
    const auto joined = delivered("late").messages;
    ASSERT_GT(joined.size(), 10u);
    EXPECT_EQ(joined[0].status, startByte);
    ASSERT_GT(everyTick.size(), 96u + joined.size() - 2);
    // A bar is 96 ticks, which is 2 s at 120 BPM. The late output's Start shares tick 96's due
    // time, and its first tick is tick 96 itself.
    EXPECT_DOUBLE_EQ(joined[0].dueMs, everyTick[96].dueMs) << "the Start falls on the bar start";
    for (size_t i = 1; i < joined.size(); ++i)
    {
        ASSERT_EQ(joined[i].status, clockByte);
        ASSERT_DOUBLE_EQ(joined[i].dueMs, everyTick[95 + i].dueMs) << "every tick from the bar start on";
    }
    EXPECT_TRUE(outputs.getStatus("late").clockEnabled);
    EXPECT_FALSE(outputs.getStatus("late").clockStartPending);
    EXPECT_EQ(outputs.getActiveClockOutputCount(), 2);
}

TEST_F(MidiClockTest, ChangingTheClockSelectionOfAnOpenOutputFollowsTheRuleAtOpening)
{
    auto& outputs = processor->getMidiClockOutputs();
    openOutput("A", false);
    EXPECT_EQ(outputs.getActiveClockOutputCount(), 0);

    // The rule that applies when an output opens also applies when the selection is changed later:
    // stopped means enabled at once, running means pending until a bar start.
    outputs.setClockSelected("A", true); // stopped: enabled at once
    EXPECT_TRUE(outputs.getStatus("A").clockEnabled);
    outputs.setClockSelected("A", false);
    EXPECT_FALSE(outputs.getStatus("A").clockEnabled);
    EXPECT_EQ(outputs.getActiveClockOutputCount(), 0);

    runBlocks(3);
    outputs.setClockSelected("A", true); // running: waits for a bar start
    EXPECT_TRUE(outputs.getStatus("A").clockStartPending);
    EXPECT_FALSE(outputs.getStatus("A").clockEnabled);
    EXPECT_EQ(outputs.getActiveClockOutputCount(), 1);

    outputs.setClockSelected("A", false);
    EXPECT_FALSE(outputs.getStatus("A").clockStartPending);
    EXPECT_EQ(outputs.getActiveClockOutputCount(), 0);
    // Clearing the selection of a pending output removes it from the active count and from the
    // clock output identifiers.
    EXPECT_EQ(outputs.getMidiClockOutputIdentifiers(), juce::StringArray());
}

TEST_F(MidiClockTest, WaitingOutputStartsWithTheNextStartWhenTheClockStopsFirst)
{
    runBlocks(3);
    ASSERT_TRUE(processor->waitForMidiClockDelivery(5000)); // else it would join at the Start
    openOutput("late");
    runBlocks(10);
    setParameter(*processor, "SequencerRun", 0.0f);
    // The clock stops after 16 blocks, about 8192 samples, long before the bar start at tick 96,
    // so the waiting output never joins.
    runBlocks(3);
    ASSERT_TRUE(processor->waitForMidiClockDelivery(5000));
    EXPECT_TRUE(devices.log("late").messages.empty()) << "it never started, so it gets no Stop";
    EXPECT_TRUE(processor->getMidiClockOutputs().getStatus("late").clockEnabled);

    setParameter(*processor, "SequencerRun", 1.0f);
    run();
    const auto log = delivered("late");
    // The waiting output joins with the next Start, which brings the usual Start and three ticks.
    ASSERT_EQ(log.messages.size(), 4u);
    EXPECT_EQ(log.messages[0].status, startByte);
}

TEST_F(MidiClockTest, LongBlockLosesNoTick)
{
    const int twoSeconds = 96000;
    makeFresh(twoSeconds);
    setTempoExactly(300.0f); // a tick every 400 samples
    openOutput("A");
    runBlocks(3, twoSeconds);

    const auto log = delivered("A");
    const auto clocks = log.withStatus(clockByte);
    // The window is 3 × 96000 + 2400 = 290400 samples, and 290400 / 400 = 726 ticks, all at exact
    // 400-sample spacing.
    ASSERT_EQ(clocks.size(), static_cast<size_t>((3 * twoSeconds + 2400) / 400));
    for (size_t k = 0; k < clocks.size(); ++k)
        ASSERT_NEAR(clocks[k].dueMs, nominalDue(static_cast<int64_t>(k), 400.0), 1e-6) << "tick " << k;

    // A batch holds at most 64 messages, so the first block (a Start and 246 ticks) takes four.
    std::map<int, int> perCall;
    for (const auto& m : log.messages)
        ++perCall[m.call];
    for (const auto& [call, count] : perCall)
        EXPECT_LE(count, 64) << "call " << call;
    // The first block is a Start plus 246 ticks, which needs four batches of at most 64. Each
    // later block carries 240 ticks, which also needs four. Three blocks make 12 calls.
    EXPECT_EQ(perCall.size(), 12u);
}

TEST_F(MidiClockTest, OutputWaitingDuringALongBlockJoinsAtItsBarStart)
{
    const int twoSeconds = 96000;
    makeFresh(twoSeconds);
    setTempoExactly(300.0f);
    openOutput("A");
    run(twoSeconds); // ticks 0 to 245
    ASSERT_TRUE(processor->waitForMidiClockDelivery(5000)); // else it would join at tick 192
    openOutput("late");
    // The second block's window runs to 2 × 96000 + 2400 = 194400 samples, which is tick 485. Bar
    // starts come every 96 ticks, and 192 went out in the first block, so the late output joins at
    // 288.
    run(twoSeconds); // ticks 246 to 485: bar starts at 288, 384 and 480

    const auto everyTick = delivered("A").withStatus(clockByte);
    const auto joined = delivered("late").messages;
    ASSERT_FALSE(joined.empty());
    EXPECT_EQ(joined[0].status, startByte);
    EXPECT_DOUBLE_EQ(joined[0].dueMs, everyTick[288].dueMs);
    // One Start plus ticks 288 to 485. Each tick matches A's tick at the same index, shifted by
    // the Start.
    ASSERT_EQ(joined.size(), 1 + everyTick.size() - 288);
    for (size_t i = 1; i < joined.size(); ++i)
        ASSERT_DOUBLE_EQ(joined[i].dueMs, everyTick[287 + i].dueMs);
}

TEST_F(MidiClockTest, AudioThreadDoesNotAllocate)
{
    openOutput("A");
    openOutput("B");
    run();
    juce::AudioBuffer<float> buffer(2, 512);
    juce::MidiBuffer midi;

    // Counts allocations from construction or restart until count(), so only the processBlock
    // calls in between are measured.
    kestrum::test::AllocationCounter counter;
    for (int i = 0; i < 300; ++i) // crosses a bar start
        processor->processBlock(buffer, midi);
    EXPECT_EQ(counter.count(), 0u);

    setParameter(*processor, "SequencerRun", 0.0f);
    counter.restart();
    processor->processBlock(buffer, midi); // Stop
    EXPECT_EQ(counter.count(), 0u);

    setParameter(*processor, "SequencerRun", 1.0f);
    counter.restart();
    processor->processBlock(buffer, midi); // Start
    EXPECT_EQ(counter.count(), 0u);
}

TEST_F(MidiClockTest, PluginSendsNoClock)
{
    // Passing false builds the plug-in rather than the standalone processor.
    makeFresh(512, false);
    openOutput("A");
    juce::AudioBuffer<float> buffer(2, 512);
    for (int i = 0; i < 20; ++i)
    {
        juce::MidiBuffer midi;
        midi.addEvent(juce::MidiMessage::noteOn(1, 36, static_cast<juce::uint8>(100)), 3);
        processor->processBlock(buffer, midi);
        // The buffer ends up empty even though a note came in, so nothing at all reaches the host.
        EXPECT_TRUE(midi.isEmpty());
    }
    // The plug-in has no sender, so the wait returns false even when given time.
    EXPECT_FALSE(processor->waitForMidiClockDelivery(10)) << "no sender outside the application";
    EXPECT_TRUE(devices.log("A").messages.empty());
}

TEST_F(MidiClockTest, DestructionStopsTheSenderBeforeClosingTheOutputs)
{
    openOutput("A");
    openOutput("B", false);
    runBlocks(50);
    processor.reset();

    for (const juce::String id : { "A", "B" })
    {
        const auto log = devices.log(id);
        // Both outputs, including B without clock, must see the sender thread stop, with nothing
        // sent afterwards, and clearPending must come just before stopThread.
        EXPECT_FALSE(log.threadRunning) << id;
        EXPECT_FALSE(log.sentWhileStopped) << id;
        ASSERT_GE(log.actions.size(), 2u);
        EXPECT_EQ(log.actions[log.actions.size() - 2], MidiClockDeviceLog::Action::clearPending) << id;
        EXPECT_EQ(log.actions.back(), MidiClockDeviceLog::Action::stopThread) << id;
    }
}

} // namespace

} // namespace kestrum::test
