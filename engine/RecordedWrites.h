#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>

namespace juce
{
class RangedAudioParameter;
}

namespace kestrum
{

// One parameter write made by live recording.
struct RecordedWrite
{
    juce::RangedAudioParameter* parameter = nullptr;
    float value = 0.0f;
    bool normalised = false; // else a plain value
};

// Live recording decides on the audio thread what to write into the pattern, but writing a
// parameter with a change gesture takes the framework's locks and may call listeners that
// allocate. The writes travel instead through this fixed ring (one writer: the audio thread; one
// reader: the message thread), which copies them and nothing else.
class RecordedWriteQueue
{
public:
    // Enough for a few seconds of dense recording between two readings of the message thread.
    static constexpr int capacity = 4096;

    // Audio thread. A full ring drops the write and counts it.
    bool push(const RecordedWrite& write) noexcept
    {
        int start1, size1, start2, size2;
        fifo.prepareToWrite(1, start1, size1, start2, size2);
        if (size1 + size2 == 0)
        {
            dropped.fetch_add(1, std::memory_order_relaxed);
            return false;
        }
        slots[static_cast<size_t>(size1 > 0 ? start1 : start2)] = write;
        fifo.finishedWrite(1);
        return true;
    }

    // Message thread: hands every waiting write, oldest first, to `apply`; returns how many.
    template <typename Apply>
    int drain(Apply&& apply)
    {
        int start1, size1, start2, size2;
        fifo.prepareToRead(fifo.getNumReady(), start1, size1, start2, size2);
        for (int i = 0; i < size1; ++i)
            apply(slots[static_cast<size_t>(start1 + i)]);
        for (int i = 0; i < size2; ++i)
            apply(slots[static_cast<size_t>(start2 + i)]);
        fifo.finishedRead(size1 + size2);
        return size1 + size2;
    }

    bool isEmpty() const noexcept { return fifo.getNumReady() == 0; }
    int droppedWrites() const noexcept { return dropped.load(std::memory_order_relaxed); }

private:
    juce::AbstractFifo fifo { capacity + 1 }; // the fifo keeps one slot free
    std::array<RecordedWrite, capacity + 1> slots {};
    std::atomic<int> dropped { 0 };
};

} // namespace kestrum
