/*
 * Exercises the processor's audio-thread and host-facing behaviour: how MIDI notes become channel
 * triggers and pitch ratios, how a block is split into rendered segments at event positions,
 * skipping long MIDI messages without allocating, accepted bus layouts, host tempo and loop
 * handling, the standalone output map, handle resolution and fixed host answers. The ProcessorCore
 * fixture uses WatchedProcessor, which records each triggerChannel and renderSamples call and then
 * forwards it, so tests see the engine's arguments while rendering still happens. Other tests
 * build processors with makeProcessor, whose flag selects the standalone build, and stand in for
 * the host or device with FakePlayHead or FakeAudioDevice.
 */
#include "tests/support/AllocationCounter.h"
#include "tests/support/FakeAudioDevice.h"
#include "tests/support/ProcessorFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>


namespace kestrum::test
{

namespace
{

// One recorded trigger: zero-based channel, velocity scaled to 0..1, and pitch ratio.
struct Trigger
{
    int channel;
    float velocity;
    float ratio;
};

// Records what reaches the engine's entry points while still running them.
class WatchedProcessor : public Kestrum8AudioProcessor
{
public:
    // Records and then calls the base, so trigger counts and voices still advance as in the real
    // processor.
    void triggerChannel(int channel, float velocity, float ratio) override
    {
        triggers.push_back({ channel, velocity, ratio });
        Kestrum8AudioProcessor::triggerChannel(channel, velocity, ratio);
    }

    // Each entry is the start offset and length of one render within the block.
    void renderSamples(juce::AudioBuffer<float>& buffer, int start, int num) override
    {
        renders.emplace_back(start, num);
        Kestrum8AudioProcessor::renderSamples(buffer, start, num);
    }

    std::vector<Trigger> triggers;
    std::vector<std::pair<int, int>> renders;
};

struct ProcessorCore : ::testing::Test
{
    void SetUp() override
    {
        // Prepared once per test at 48 kHz with 512-sample blocks, matching run's default block
        // size.
        processor.prepareToPlay(48000.0, 512);
    }

    // The records are cleared before each block so a test sees only calls from that block.
    void run(juce::MidiBuffer midi, int numSamples = 512)
    {
        juce::AudioBuffer<float> buffer(2, numSamples);
        processor.triggers.clear();
        processor.renders.clear();
        processor.processBlock(buffer, midi);
    }

    // All notes go on MIDI channel 1 at one sample position.
    static juce::MidiBuffer notes(std::initializer_list<std::pair<int, int>> noteAndVelocity, int position = 0)
    {
        juce::MidiBuffer midi;
        for (auto [note, velocity] : noteAndVelocity)
            midi.addEvent(juce::MidiMessage::noteOn(1, note, static_cast<juce::uint8>(velocity)), position);
        return midi;
    }

    WatchedProcessor processor;
};

TEST_F(ProcessorCore, NotesPlayTheirChannelsAtOwnPitch)
{
    struct Case
    {
        int note;
        int expectedChannel; // -1: nothing plays
    };
    // Notes 36 to 43 map to channels 0 to 7; the neighbours 35 and 44 and the top note 127 play
    // nothing.
    const Case cases[] = { { 35, -1 }, { 36, 0 }, { 37, 1 }, { 40, 4 }, { 43, 7 }, { 44, -1 }, { 127, -1 } };

    for (const auto& c : cases)
    {
        run(notes({ { c.note, 100 } }));
        if (c.expectedChannel < 0)
        {
            EXPECT_TRUE(processor.triggers.empty()) << "note " << c.note;
            continue;
        }
        ASSERT_EQ(processor.triggers.size(), 1u) << "note " << c.note;
        EXPECT_EQ(processor.triggers[0].channel, c.expectedChannel);
        EXPECT_FLOAT_EQ(processor.triggers[0].ratio, 1.0f);
        // Velocity 100 arrives as 100/127, about 0.787, at ratio 1 because each note plays its own
        // channel.
        EXPECT_FLOAT_EQ(processor.triggers[0].velocity, 100.0f / 127.0f);
    }
}

TEST_F(ProcessorCore, VelocityOneArrivesUnclampedAndVelocityZeroIsANoteOff)
{
    // The lowest non-zero velocity arrives as 1/127, not raised to any floor.
    run(notes({ { 38, 1 } }));
    ASSERT_EQ(processor.triggers.size(), 1u);
    EXPECT_FLOAT_EQ(processor.triggers[0].velocity, 1.0f / 127.0f);

    const auto before = processor.channelTriggerCounts[2].load();
    juce::MidiBuffer midi;
    // Status 0x92 is a note-on on MIDI channel 3; with velocity zero it is treated as a note-off,
    // so channel 2's trigger count must not move.
    midi.addEvent(juce::MidiMessage(0x92, 38, 0), 0);
    run(midi);
    EXPECT_TRUE(processor.triggers.empty());
    EXPECT_EQ(processor.channelTriggerCounts[2].load(), before);
}

TEST_F(ProcessorCore, ArmedChannelsPlayEveryNoteTransposedAgainstTheirRoot)
{
    // An armed channel plays every note, transposed against its own note 38: note 50 is 12
    // semitones up, giving ratio 2, and note 36 is 2 down.
    setParameter(processor, "ch3SeqOverwrite", 1.0f);
    run(notes({ { 50, 100 } }));
    ASSERT_EQ(processor.triggers.size(), 1u);
    EXPECT_EQ(processor.triggers[0].channel, 2);
    EXPECT_NEAR(processor.triggers[0].ratio, 2.0f, 1e-6f);

    run(notes({ { 36, 100 } })); // the kick's note now plays channel 3 instead
    ASSERT_EQ(processor.triggers.size(), 1u);
    EXPECT_EQ(processor.triggers[0].channel, 2);
    EXPECT_NEAR(processor.triggers[0].ratio, std::pow(2.0f, -2.0f / 12.0f), 1e-6f);

    // With channels 2 and 4 armed, one note triggers both in channel order; note 120 is 81
    // semitones above channel 4's own note 39, far past the ceiling.
    setParameter(processor, "ch2SeqOverwrite", 1.0f);
    setParameter(processor, "ch3SeqOverwrite", 0.0f);
    setParameter(processor, "ch4SeqOverwrite", 1.0f);
    run(notes({ { 120, 100 } })); // far above: the ratio is held at 8
    ASSERT_EQ(processor.triggers.size(), 2u);
    EXPECT_EQ(processor.triggers[0].channel, 1);
    EXPECT_EQ(processor.triggers[1].channel, 3);
    EXPECT_FLOAT_EQ(processor.triggers[1].ratio, 8.0f);
}

TEST_F(ProcessorCore, BlocksSplitAtEventsAndEventsPastTheEndComeLast)
{
    juce::MidiBuffer midi;
    // Two notes at 100, a controller at 200 and a note at 10000, well past the 512-sample block.
    midi.addEvent(juce::MidiMessage::noteOn(1, 36, 0.5f), 100);
    midi.addEvent(juce::MidiMessage::noteOn(1, 37, 0.5f), 100);
    midi.addEvent(juce::MidiMessage::controllerEvent(1, 7, 10), 200);
    midi.addEvent(juce::MidiMessage::noteOn(1, 38, 0.5f), 10000);
    run(midi);

    // Rendering breaks at each distinct event position, the controller included: 0 to 100, 100 to
    // 200, 200 to 512, then a zero-length render at 512 for the late note, which still triggers
    // channel 2.
    const std::vector<std::pair<int, int>> expected { { 0, 100 }, { 100, 100 }, { 200, 312 }, { 512, 0 } };
    EXPECT_EQ(processor.renders, expected);
    ASSERT_EQ(processor.triggers.size(), 3u);
    EXPECT_EQ(processor.triggers[2].channel, 2);
}

TEST(ProcessorMidi, LongMessagesAreSkippedWithoutAllocating)
{
    auto processor = makeProcessor(false);
    processor->prepareToPlay(48000.0, 512);
    // A system exclusive message longer than a three-byte channel message, placed before a note.
    const juce::uint8 sysex[] = { 0xf0, 0x7e, 0x7f, 0x06, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0xf7 };
    juce::MidiBuffer midi;
    midi.addEvent(sysex, static_cast<int>(sizeof(sysex)), 10);
    midi.addEvent(juce::MidiMessage::noteOn(1, 36, 1.0f), 20);
    juce::AudioBuffer<float> buffer(2, 512);
    const int before = processor->channelTriggerCounts[0].load();

    // Created just before processBlock, so its count reflects that call.
    kestrum::test::AllocationCounter counter;
    processor->processBlock(buffer, midi);
    EXPECT_EQ(counter.count(), 0u);
    // The note after the long message still triggers channel 0 exactly once.
    EXPECT_EQ(processor->channelTriggerCounts[0].load(), before + 1);
}

TEST(ProcessorBuses, LayoutsAcceptedPerWrapper)
{
    struct Case
    {
        bool standalone;
        int outputs;
        int inputs;
        bool accepted;
    };
    // Standalone takes one output bus of 1 to 128 channels and no input; the plug-in takes exactly
    // 2 outputs and no input.
    const Case cases[] = { { true, 1, 0, true },   { true, 128, 0, true }, { true, 0, 0, false },
                           { true, 129, 0, false }, { true, 2, 2, false },  { false, 2, 0, true },
                           { false, 1, 0, false },  { false, 6, 0, false }, { false, 2, 1, false } };

    for (const auto& c : cases)
    {
        auto processor = makeProcessor(c.standalone);
        juce::AudioProcessor::BusesLayout layout;
        layout.outputBuses.add(juce::AudioChannelSet::discreteChannels(c.outputs));
        if (c.inputs > 0)
            layout.inputBuses.add(juce::AudioChannelSet::discreteChannels(c.inputs));
        EXPECT_EQ(processor->isBusesLayoutSupported(layout), c.accepted)
            << (c.standalone ? "standalone " : "plug-in ") << c.outputs << " out, " << c.inputs << " in";
    }

    // Default output channel counts are 128 standalone and 2 as a plug-in.
    EXPECT_EQ(makeProcessor(true)->getTotalNumOutputChannels(), 128);
    EXPECT_EQ(makeProcessor(false)->getTotalNumOutputChannels(), 2);
}

TEST(ProcessorTransport, HostTempoIsClampedAndOnlyUsedWhenSynced)
{
    struct Case
    {
        bool synced;
        bool hasTempo;
        double hostBpm;
        float expected;
    };
    // A synced host tempo is clamped to 30..300; with no host tempo, or without sync, the Tempo
    // parameter's 97 is used.
    const Case cases[] = { { true, true, 20.0, 30.0f },   { true, true, 400.0, 300.0f },
                           { true, true, 133.0, 133.0f }, { true, false, 0.0, 97.0f },
                           { false, true, 133.0, 97.0f } };

    for (const auto& c : cases)
    {
        auto processor = makeProcessor(false);
        FakePlayHead head;
        if (c.hasTempo)
            head.info.setBpm(c.hostBpm);
        head.info.setIsPlaying(true);
        processor->setPlayHead(&head);
        setParameter(*processor, "Tempo", 97.0f);
        setParameter(*processor, "SyncToDaw", c.synced ? 1.0f : 0.0f);
        processor->prepareToPlay(48000.0, 256);

        juce::AudioBuffer<float> buffer(2, 256);
        juce::MidiBuffer midi;
        processor->processBlock(buffer, midi);
        EXPECT_FLOAT_EQ(processor->currentTempo.load(), c.expected) << "host " << c.hostBpm;
        // The play head reports playing in every case, but getTransport shows it only when synced.
        EXPECT_EQ(processor->getTransport().isPlaying, c.synced);
        processor->setPlayHead(nullptr);
    }
}

TEST(ProcessorTransport, LoopPointsCountOnlyWhenFiniteAndOrdered)
{
    struct Case
    {
        double start, end;
        bool valid;
    };
    // A loop counts only when both points are finite and end is greater than start, so equal
    // points are rejected.
    const Case cases[] = { { 4.0, 8.0, true }, { 8.0, 4.0, false }, { 4.0, 4.0, false },
                           { 0.0, std::numeric_limits<double>::infinity(), false } };
    for (const auto& c : cases)
    {
        auto processor = makeProcessor(false);
        FakePlayHead head;
        head.info.setIsLooping(true);
        head.info.setLoopPoints(juce::AudioPlayHead::LoopPoints { c.start, c.end });
        head.info.setPpqPosition(2.0);
        processor->setPlayHead(&head);
        setParameter(*processor, "SyncToDaw", 1.0f);
        processor->prepareToPlay(44100.0, 64);
        juce::AudioBuffer<float> buffer(2, 64);
        juce::MidiBuffer midi;
        processor->processBlock(buffer, midi);
        EXPECT_EQ(processor->getTransport().loopValid, c.valid) << c.start << ":" << c.end;
        // The ppq position stays valid whatever the loop points.
        EXPECT_TRUE(processor->getTransport().ppqValid);
        processor->setPlayHead(nullptr);
    }
}

TEST(ProcessorOutputMap, ActiveOutputsAreNumberedInOrderAndTheRestAreMissing)
{
    auto processor = makeProcessor(true);
    for (const auto& entry : processor->outputChannelMap)
        EXPECT_EQ(entry.load(), 0); // before the shell builds the map everything lands on channel 0

    juce::BigInteger active;
    // Outputs 0, 1, 4 and 5 of an 8-channel fake device are active.
    for (int bit : { 0, 1, 4, 5 })
        active.setBit(bit);
    kestrum::test::FakeAudioDevice device("fake", 8);
    device.open({}, active, 48000.0, 512);
    processor->rebuildOutputChannelMap(&device);

    // Active outputs are numbered 0 to 3 in device order; inactive outputs and those past the
    // device's 8 channels get -1, up to entry 127.
    const int expected[] = { 0, 1, -1, -1, 2, 3, -1, -1, -1, -1 };
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(processor->outputChannelMap[static_cast<size_t>(i)].load(), expected[i]) << "output " << i;
    EXPECT_EQ(processor->outputChannelMap[127].load(), -1);

    processor->rebuildOutputChannelMap(nullptr); // no device: the map stays as it was
    EXPECT_EQ(processor->outputChannelMap[4].load(), 2);
}

TEST(ProcessorHandles, EachChannelResolvesTheFieldsItsVoiceCanRead)
{
    // Fields of the per-sample record that each channel has a parameter for; the others keep
    // the record's defaults.
    const int expected[] = { 44, 18, 9, 18, 45, 23, 36, 23 };
    auto processor = makeProcessor(false);
    for (int c = 0; c < kestrum::numChannels; ++c)
        EXPECT_EQ(processor->getChannelHandles(c).countResolved(), expected[c]) << "channel " << c;
}

TEST(ProcessorHostFacing, FixedAnswers)
{
    auto processor = makeProcessor(false);
    EXPECT_EQ(processor->getName(), "DRUVEX");
    // Fixed host answers: a 60-second tail, a single unnamed program, and MIDI accepted but never
    // produced.
    EXPECT_DOUBLE_EQ(processor->getTailLengthSeconds(), 60.0);
    EXPECT_EQ(processor->getNumPrograms(), 1);
    EXPECT_EQ(processor->getCurrentProgram(), 0);
    EXPECT_TRUE(processor->getProgramName(0).isEmpty());
    EXPECT_TRUE(processor->acceptsMidi());
    EXPECT_FALSE(processor->producesMidi());
}

TEST(ProcessorHostFacing, MidiNeverReachesTheHost)
{
    auto processor = makeProcessor(false);
    processor->prepareToPlay(48000.0, 128);
    juce::AudioBuffer<float> buffer(2, 128);
    juce::MidiBuffer midi;
    midi.addEvent(juce::MidiMessage::noteOn(1, 36, 1.0f), 3);
    processor->processBlock(buffer, midi);
    // processBlock empties the MIDI buffer after reading it, so no events pass back to the host.
    EXPECT_TRUE(midi.isEmpty());
}

} // namespace

} // namespace kestrum::test
