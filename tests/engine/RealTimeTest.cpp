// The audio thread never allocates and never takes a lock, whatever goes on around it: the groove
// playing, a host automating parameters from a thread of its own, notes arriving and recorded,
// presets loaded on the message thread.

#include "tests/engine/SequencerTestSupport.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/LockCounter.h"
#include "tests/support/ProcessorFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace kestrum::test
{

TEST(RealTime, ProcessBlockNeitherAllocatesNorLocks)
{
    auto processor = makeProcessor(false);
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 256;
    constexpr int blocks = 3000; // 16 s of audio
    processor->setPlayConfigDetails(0, 2, sampleRate, blockSize);
    processor->prepareToPlay(sampleRate, blockSize);
    setParameter(*processor, "SequencerRun", 1.0f);
    for (const char* armed : { "ch2SeqOverwrite", "ch8SeqOverwrite", "ch1SeqOverwrite" })
        setParameter(*processor, armed, 1.0f);

    std::atomic<bool> done { false };
    std::atomic<size_t> allocations { 0 }, locks { 0 };
    std::atomic<int> processed { 0 };

    std::thread audio([&] {
        juce::AudioBuffer<float> buffer(2, blockSize);
        juce::MidiBuffer midi;
        midi.ensureSize(4096);
        for (int b = 0; b < blocks; ++b)
        {
            midi.clear();
            if (b % 7 == 0)
            {
                const int note = 36 + (b / 7) % 8; // every channel's own note in turn
                midi.addEvent(juce::MidiMessage::noteOn(1, note, static_cast<juce::uint8>(100)), b % blockSize);
                midi.addEvent(juce::MidiMessage::noteOff(1, note), (b * 3) % blockSize);
            }
            AllocationCounter allocated;
            LockCounter locked;
            processor->processBlock(buffer, midi);
            allocations += allocated.count();
            locks += locked.count();
            processed.store(b + 1);
        }
        done.store(true);
    });

    // A host automating from its own thread.
    std::thread host([&] {
        juce::Random random(7);
        auto* wet = processor->parameters.getParameter("DelayWet");
        auto* tune = processor->parameters.getParameter("ch1Kik9Tune");
        auto* step = processor->parameters.getParameter("ch3Step05");
        while (!done.load())
        {
            for (auto* parameter : { wet, tune, step })
                if (parameter != nullptr)
                    parameter->setValueNotifyingHost(random.nextFloat());
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
    });

    // The message thread: recorded writes applied, presets loaded, pattern operations.
    int loads = 0;
    while (!done.load())
    {
        processor->applyRecordedWrites();
        if (processed.load() > loads * 400)
        {
            processor->loadPresetByName("Groove 1");
            processor->undoOverwrittenSteps(1);
            ++loads;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    audio.join();
    host.join();
    processor->applyRecordedWrites();
    processor->releaseResources();

    EXPECT_EQ(allocations.load(), 0u);
    EXPECT_EQ(locks.load(), 0u);
    EXPECT_GT(loads, 3);
    EXPECT_EQ(processor->getRecordedWrites().droppedWrites(), 0);
}

TEST(RealTime, TheLockCounterSeesLocks)
{
    std::mutex mutex;
    juce::CriticalSection section;
    LockCounter counter;
    {
        std::lock_guard<std::mutex> guard(mutex);
        const juce::ScopedLock scoped(section);
    }
    EXPECT_GE(counter.count(), 2u);
}

} // namespace kestrum::test
