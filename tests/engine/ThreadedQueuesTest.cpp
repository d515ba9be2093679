// The hand-overs between the audio thread and the others, driven from real threads at once so
// that a data race shows (these are the cases the thread sanitizer build runs).
#include "engine/RecordedWrites.h"
#include "engine/clock/ClockBatchQueue.h"
#include "engine/clock/MidiClockOutput.h"
#include "engine/clock/MidiClockSender.h"
#include "tests/support/RecordingMidiClockDevice.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace kestrum::test
{
namespace
{

// The writer outpaces the reader by turns, so the ring runs full and empty many times over.
TEST(ThreadedQueues, ClockBatchesArriveWholeAndInOrder)
{
    // With a ring of only eight records, 20000 batches wrap it some 2500 times, so the full and
    // empty states are met again and again.
    constexpr int total = 20000;
    kestrum::ClockBatchQueue queue(8);

    std::thread writer([&] {
        for (int i = 0; i < total;)
        {
            // beginWrite gives nullptr while all eight slots are unread; the writer yields and
            // retries the same i, so no batch number is skipped.
            auto* record = queue.beginWrite();
            if (record == nullptr)
            {
                std::this_thread::yield();
                continue;
            }
            record->timeMs = i;
            // numEvents cycles from 1 up to ClockBatch::capacity and each offset is i + e, so the
            // reader can recompute every field of record i and spot one torn by a race.
            record->numEvents = 1 + i % ClockBatch::capacity;
            for (int e = 0; e < record->numEvents; ++e)
                record->sampleOffsets[static_cast<size_t>(e)] = i + e;
            queue.commitWrite();
            ++i;
        }
    });

    int received = 0, damaged = 0;
    while (received < total)
    {
        const auto* record = queue.front();
        if (record == nullptr)
        {
            std::this_thread::yield();
            continue;
        }
        // A record counts as whole only if its time, length and every offset match what the writer
        // made for that index; damaged records are counted rather than asserted, so the loop still
        // drains all 20000 and the writer can finish.
        bool whole = static_cast<int>(record->timeMs) == received && record->numEvents == 1 + received % ClockBatch::capacity;
        for (int e = 0; whole && e < record->numEvents; ++e)
            whole = record->sampleOffsets[static_cast<size_t>(e)] == received + e;
        damaged += whole ? 0 : 1;
        // pop comes only after all checks, since the released slot can be rewritten by the writer.
        queue.pop();
        ++received;
    }
    writer.join();
    EXPECT_EQ(damaged, 0);
}

TEST(ThreadedQueues, RecordedWritesArriveInOrderOrAreCountedAsDropped)
{
    constexpr int total = 50000;
    auto queue = std::make_unique<kestrum::RecordedWriteQueue>();
    std::atomic<bool> writing { true };

    std::thread writer([&] {
        // The writer never waits; a push the queue cannot take must show up in droppedWrites,
        // which the final count relies on.
        for (int i = 0; i < total; ++i)
            queue->push({ nullptr, static_cast<float>(i), (i & 1) != 0 });
        writing.store(false);
    });

    std::vector<float> seen;
    seen.reserve(total);
    auto drainAll = [&] {
        return queue->drain([&](const kestrum::RecordedWrite& write) { seen.push_back(write.value); });
    };
    while (writing.load())
        if (drainAll() == 0)
            std::this_thread::yield();
    writer.join();
    // One more drain after join collects writes pushed after the loop's last pass.
    drainAll();

    // Every write is either seen or dropped: none lost silently, none delivered twice.
    EXPECT_EQ(static_cast<int>(seen.size()) + queue->droppedWrites(), total);
    bool ascending = true;
    // Values were pushed as 0, 1, 2 and so on, so strictly rising values mean no write overtook
    // another, even where drops leave gaps.
    for (size_t i = 1; i < seen.size(); ++i)
        ascending = ascending && seen[i] > seen[i - 1];
    EXPECT_TRUE(ascending) << "writes overtook one another";
}

// The audio thread's side of the clock (batches and wake-ups) against the sender thread, with
// the outputs changed on a third thread as the settings dialog does.
TEST(ThreadedQueues, ClockSenderDeliversEveryBatchWhileOutputsChange)
{
    RecordingMidiClockDevices devices;
    std::atomic<bool> clockRunning { false };
    kestrum::MidiClockOutputs outputs { clockRunning };
    outputs.setDeviceOpener(devices.opener());
    // A is both an enabled output and a clock output, so it opens with clock on.
    outputs.setIdentifiers({ "A" }, { "A" });
    outputs.updateOutputs({ "A" });

    kestrum::MidiClockSender sender(outputs);
    sender.start();

    constexpr int batches = 2000;
    std::atomic<bool> audioRunning { true };
    // Stands in for the audio thread: each of the 2000 batches carries one clock event stamped
    // with the current session, and a wake follows each commit.
    std::thread audio([&] {
        for (int i = 0; i < batches;)
        {
            auto* batch = sender.beginBatch();
            if (batch == nullptr)
            {
                std::this_thread::yield();
                continue;
            }
            batch->timeMs = 1000.0 + i;
            batch->sampleRate = 48000.0;
            batch->session = outputs.getSession();
            batch->numEvents = 1;
            batch->statusBytes[0] = midiClockStatus;
            sender.commitBatch();
            sender.wake();
            ++i;
        }
        audioRunning.store(false);
    });

    // Reruns updateOutputs with alternating device lists about every millisecond while the audio
    // thread writes, so output changes overlap the sender's deliveries.
    std::thread settings([&] {
        for (int turn = 0; audioRunning.load(); ++turn)
        {
            outputs.updateOutputs(turn % 2 == 0 ? juce::StringArray { "A", "B" } : juce::StringArray { "A" });
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });

    audio.join();
    settings.join();
    // Both calls must succeed within their given waits: every batch delivered, then the sender
    // stopped.
    EXPECT_TRUE(sender.waitUntilDelivered(5000));
    EXPECT_TRUE(sender.stop(2000));
}

} // namespace
} // namespace kestrum::test
