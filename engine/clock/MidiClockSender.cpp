/*
 * Runs a high-priority thread that drains the batch queue into the clock outputs. A writer fills a
 * record, commits it with commitBatch() and may call wake(). The thread wakes on that or after a 2
 * ms poll, then delivers every queued batch in order and counts it, so waitUntilDelivered() can
 * wait for everything committed so far.
 */
#include "engine/clock/MidiClockSender.h"

#include <chrono>

namespace kestrum
{

namespace
{
constexpr auto pollInterval = std::chrono::milliseconds(2);
}

MidiClockSender::MidiClockSender(MidiClockOutputs& clockOutputs)
    : juce::Thread("DRUVEX MIDI clock"), outputs(clockOutputs)
{
}

MidiClockSender::~MidiClockSender()
{
    stop(1000);
}

void MidiClockSender::start()
{
    startThread(juce::Thread::Priority::high);
}

bool MidiClockSender::stop(int timeoutMs)
{
    // The exit flag is set before the wake so the wait's predicate sees it and returns at once.
    signalThreadShouldExit();
    wake();
    return stopThread(timeoutMs);
}

void MidiClockSender::commitBatch() noexcept
{
    queue.commitWrite();
    committedBatches.fetch_add(1, std::memory_order_release);
}

void MidiClockSender::wake() noexcept
{
    // notify_one needs no lock; the mutex only guards the sender's own wait.
    wakeRequested.store(true, std::memory_order_release);
    wakeCondition.notify_one();
}

bool MidiClockSender::waitUntilDelivered(int timeoutMs) const
{
    // Only batches committed up to this point are awaited; it polls every millisecond and returns
    // false once the timeout passes.
    const auto target = committedBatches.load(std::memory_order_acquire);
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + timeoutMs;
    while (deliveredBatches.load(std::memory_order_acquire) < target)
    {
        if (juce::Time::getMillisecondCounterHiRes() >= deadline)
            return false;
        juce::Thread::sleep(1);
    }
    return true;
}

void MidiClockSender::run()
{
    while (!threadShouldExit())
    {
        deliverQueuedBatches();

        std::unique_lock<std::mutex> wait(wakeMutex);
        wakeCondition.wait_for(wait, pollInterval, [this] { return wakeRequested.load() || threadShouldExit(); });
        // A wake that arrives before wait_for is still caught by the predicate, so clearing the
        // flag here loses none.
        wakeRequested.store(false);
    }
}

void MidiClockSender::deliverQueuedBatches()
{
    while (const auto* batch = queue.front())
    {
        outputs.deliver(*batch);
        // Popped only after delivery, so the writer cannot reuse the record while deliver() is
        // reading it.
        queue.pop();
        deliveredBatches.fetch_add(1, std::memory_order_release);
    }
}

} // namespace kestrum
