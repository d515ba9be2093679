/*
 * Keeps the enabled and clock-selected identifier lists and the open outputs, and decides per
 * output whether it receives every clock message or waits to join a running clock. Settings calls
 * change the lists and open or close devices. deliver() fans each batch out, letting waiting
 * outputs join at the batch's first Start or bar start. stopNow() sends an immediate Stop and
 * bumps the session, so batches stamped earlier are dropped. Each public method takes the lock,
 * and each change that can alter enabled or waiting flags ends in recount().
 */
#include "engine/clock/MidiClockOutput.h"

namespace kestrum
{
namespace
{

// Copies events [first, numEvents) of a batch into a buffer, optionally led by a Start at the
// first event's offset.
void fillBuffer(juce::MidiBuffer& buffer, const ClockBatch& batch, int first, int numEvents, bool leadWithStart)
{
    buffer.clear();
    // An empty range leaves the buffer cleared, so a batch with no events produces an empty buffer
    // and deliver() skips sending it.
    if (first < 0 || first >= numEvents)
        return;
    // A waiting output joining at a bar-start tick needs its own Start; the Start takes the tick's
    // offset and is added first, so it goes out before that tick.
    if (leadWithStart)
        buffer.addEvent(juce::MidiMessage(midiStartStatus), batch.sampleOffsets[static_cast<size_t>(first)]);
    for (int i = first; i < numEvents; ++i)
        buffer.addEvent(juce::MidiMessage(batch.statusBytes[static_cast<size_t>(i)]),
                        batch.sampleOffsets[static_cast<size_t>(i)]);
}

} // namespace

MidiClockOutputs::MidiClockOutputs(const std::atomic<bool>& clockRunning)
    : midiClockRunning(clockRunning), opener(&openMidiClockDevice)
{
    // Room for a full batch (and a leading Start) so delivering normally needs no allocation.
    allMessages.ensureSize(2048);
    joiningMessages.ensureSize(2048);
}

MidiClockOutputs::~MidiClockOutputs()
{
    closeAll();
}

void MidiClockOutputs::setDeviceOpener(MidiClockDeviceOpener newOpener)
{
    const juce::ScopedLock sl(lock);
    opener = std::move(newOpener);
}

void MidiClockOutputs::setIdentifiers(const juce::StringArray& enabledOutputs, const juce::StringArray& clockOutputs)
{
    const juce::ScopedLock sl(lock);
    // Both lists are rebuilt rather than merged; empty identifiers are skipped and duplicates
    // collapse to one entry.
    midiOutputIdentifiers.clear();
    midiClockOutputIdentifiers.clear();
    for (const auto& id : enabledOutputs)
        if (id.isNotEmpty())
            midiOutputIdentifiers.addIfNotAlreadyThere(id);
    for (const auto& id : clockOutputs)
        if (id.isNotEmpty())
            midiClockOutputIdentifiers.addIfNotAlreadyThere(id);

    // Outputs that are already open take the restored clock choice at once. Those already enabled
    // or waiting keep their state.
    for (auto& output : midiClockOutputs)
        applyClockSelection(output, midiClockOutputIdentifiers.contains(output.deviceIdentifier));
    recount();
}

juce::StringArray MidiClockOutputs::getMidiOutputIdentifiers() const
{
    const juce::ScopedLock sl(lock);
    return midiOutputIdentifiers;
}

juce::StringArray MidiClockOutputs::getMidiClockOutputIdentifiers() const
{
    const juce::ScopedLock sl(lock);
    return midiClockOutputIdentifiers;
}

void MidiClockOutputs::updateOutputs(const juce::StringArray& availableIdentifiers)
{
    const juce::ScopedLock sl(lock);

    // Identifiers are collected first because close() erases from the vector that this loop walks.
    juce::StringArray gone;
    for (const auto& output : midiClockOutputs)
        if (!availableIdentifiers.contains(output.deviceIdentifier))
            gone.add(output.deviceIdentifier);
    for (const auto& id : gone)
        close(id);
    recount();

    // Outputs that open successfully are counted inside open(); a device that fails to open stays
    // enabled and is retried on the next update.
    for (const auto& id : midiOutputIdentifiers)
        if (availableIdentifiers.contains(id) && find(id) == nullptr)
            open(id);
}

bool MidiClockOutputs::setOutputEnabled(const juce::String& identifier, bool enabled)
{
    const juce::ScopedLock sl(lock);
    if (identifier.isEmpty())
        return false;

    if (enabled)
    {
        midiOutputIdentifiers.addIfNotAlreadyThere(identifier);
        if (find(identifier) == nullptr)
            open(identifier);
    }
    else
    {
        midiOutputIdentifiers.removeString(identifier);
        midiClockOutputIdentifiers.removeString(identifier);
        close(identifier);
        recount();
    }
    // False when no opener is set or the device would not open, even though the identifier stays
    // in the enabled list.
    return find(identifier) != nullptr;
}

void MidiClockOutputs::setClockSelected(const juce::String& identifier, bool selected)
{
    const juce::ScopedLock sl(lock);
    if (identifier.isEmpty())
        return;

    if (selected)
        midiClockOutputIdentifiers.addIfNotAlreadyThere(identifier);
    else
        midiClockOutputIdentifiers.removeString(identifier);

    // A selection change for an output that is not open only updates the list; open() applies it
    // later.
    if (auto* output = find(identifier))
        applyClockSelection(*output, selected);
    recount();
}

void MidiClockOutputs::closeAll()
{
    const juce::ScopedLock sl(lock);
    // Each pass removes one output, since identifiers are unique among open outputs (open() runs
    // only when find() fails).
    while (!midiClockOutputs.empty())
        close(midiClockOutputs.back().deviceIdentifier);
    recount();
}

MidiClockOutputStatus MidiClockOutputs::getStatus(const juce::String& identifier) const
{
    const juce::ScopedLock sl(lock);
    if (const auto* output = find(identifier))
        return { true, output->clockEnabled, output->clockStartPending };
    return {};
}

int MidiClockOutputs::getNumOpenOutputs() const
{
    const juce::ScopedLock sl(lock);
    return static_cast<int>(midiClockOutputs.size());
}

void MidiClockOutputs::deliver(const ClockBatch& batch)
{
    const juce::ScopedLock sl(lock);
    // Batches stamped before the last stopNow() belong to a clock already stopped, so they are
    // dropped without being counted as Start or Stop.
    if (batch.session != session.load(std::memory_order_acquire))
        return;

    const int numEvents = juce::jlimit(0, ClockBatch::capacity, batch.numEvents);
    int startIndex = -1, stopIndex = -1;
    for (int i = 0; i < numEvents; ++i)
    {
        const auto status = batch.statusBytes[static_cast<size_t>(i)];
        if (status == midiStartStatus && startIndex < 0)
            startIndex = i;
        if (status == midiStopStatus && stopIndex < 0)
            stopIndex = i;
    }

    // A waiting output joins at the first Start or bar start of the batch, whichever comes first.
    int joinIndex = startIndex;
    // Example: no Start, bar start at index 5 of 20 events, so joinIndex is 5. With a Start at 0
    // and a bar start at 1, joinIndex stays 0.
    if (batch.barStartIndex >= 0 && batch.barStartIndex < numEvents && (joinIndex < 0 || batch.barStartIndex < joinIndex))
        joinIndex = batch.barStartIndex;
    // Example: a Stop at index 2 with no Start or bar start gives true; a Stop at 8 after a bar
    // start at 5 gives false.
    const bool stoppedBeforeJoining = stopIndex >= 0 && (joinIndex < 0 || stopIndex < joinIndex);

    fillBuffer(allMessages, batch, 0, numEvents, false);
    bool joiningMessagesReady = false;

    for (auto& output : midiClockOutputs)
    {
        if (output.clockEnabled)
        {
            if (!allMessages.isEmpty())
                output.device->sendBlockOfMessages(allMessages, batch.timeMs, batch.sampleRate);
        }
        else if (output.clockStartPending)
        {
            if (stoppedBeforeJoining)
            {
                // It never started, so it needs no Stop; it starts with the next Start.
                output.clockStartPending = false;
                output.clockEnabled = true;
            }
            else if (joinIndex >= 0)
            {
                if (!joiningMessagesReady)
                {
                    // Built once per batch and shared by every output joining in it; a Start is
                    // added only when the join event is not already a Start.
                    const bool needsStart = batch.statusBytes[static_cast<size_t>(joinIndex)] != midiStartStatus;
                    fillBuffer(joiningMessages, batch, joinIndex, numEvents, needsStart);
                    joiningMessagesReady = true;
                }
                output.device->sendBlockOfMessages(joiningMessages, batch.timeMs, batch.sampleRate);
                output.clockStartPending = false;
                output.clockEnabled = true;
            }
        }
    }

    // Example: Start at 0 and Stop at 10 leave it false; Stop at 0 and Start at 10 leave it true;
    // a lone Stop makes it false.
    if (startIndex >= 0)
        deliveredClockRunning = true;
    if (stopIndex > startIndex)
        deliveredClockRunning = false;
}

void MidiClockOutputs::stopNow(bool clockHadStarted)
{
    const juce::ScopedLock sl(lock);
    // Bumped before touching devices so any batch already queued with the old session is ignored
    // by deliver().
    session.fetch_add(1, std::memory_order_acq_rel);

    for (auto& output : midiClockOutputs)
    {
        if (output.clockEnabled && clockHadStarted)
        {
            // Scheduled ticks are cleared first so none of them reach the device after the Stop.
            output.device->clearAllPendingMessages();
            output.device->sendMessageNow(juce::MidiMessage(midiStopStatus));
        }
        // A waiting output never started, so it gets no Stop; it is enabled to receive the next
        // Start in full.
        if (output.clockStartPending)
        {
            output.clockStartPending = false;
            output.clockEnabled = true;
        }
    }
    deliveredClockRunning = false;
}

StandaloneMidiClockOutput* MidiClockOutputs::find(const juce::String& identifier)
{
    for (auto& output : midiClockOutputs)
        if (output.deviceIdentifier == identifier)
            return &output;
    return nullptr;
}

const StandaloneMidiClockOutput* MidiClockOutputs::find(const juce::String& identifier) const
{
    for (const auto& output : midiClockOutputs)
        if (output.deviceIdentifier == identifier)
            return &output;
    return nullptr;
}

void MidiClockOutputs::open(const juce::String& identifier)
{
    if (!opener)
        return;
    auto device = opener(identifier);
    if (device == nullptr)
        return;

    // Started before the output can receive batches, since scheduled messages go out only through
    // the device's background thread.
    device->startBackgroundThread();
    StandaloneMidiClockOutput output;
    output.deviceIdentifier = identifier;
    output.device = std::move(device);
    // The output takes its clock state from the selection list at the moment it opens.
    applyClockSelection(output, midiClockOutputIdentifiers.contains(identifier));
    midiClockOutputs.push_back(std::move(output));
    recount();
}

void MidiClockOutputs::close(const juce::String& identifier)
{
    for (auto it = midiClockOutputs.begin(); it != midiClockOutputs.end(); ++it)
    {
        if (it->deviceIdentifier != identifier)
            continue;
        it->device->clearAllPendingMessages();
        it->device->stopBackgroundThread();
        midiClockOutputs.erase(it);
        return;
    }
}

void MidiClockOutputs::applyClockSelection(StandaloneMidiClockOutput& output, bool selected)
{
    if (!selected)
    {
        output.clockEnabled = false;
        output.clockStartPending = false;
    }
    else if (!output.clockEnabled && !output.clockStartPending)
    {
        // Example: the audio thread has stopped but its Stop has not been delivered, so
        // deliveredClockRunning keeps this true and the output waits rather than missing that
        // Stop's context.
        const bool running = clockIsRunning();
        output.clockEnabled = !running;
        output.clockStartPending = running;
    }
}

bool MidiClockOutputs::clockIsRunning() const noexcept
{
    return midiClockRunning.load() || deliveredClockRunning;
}

void MidiClockOutputs::recount()
{
    int count = 0;
    for (const auto& output : midiClockOutputs)
        if (output.clockEnabled || output.clockStartPending)
            ++count;
    // Published through an atomic so getActiveClockOutputCount() can read it without the lock.
    activeClockOutputCount.store(count);
}

} // namespace kestrum
