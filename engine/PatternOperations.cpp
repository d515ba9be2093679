// The channel strip's pattern operations, on the message thread: undoing overwrites, resetting a
// pattern, setting step velocities. They share the step parameter objects and the undo backups
// with live recording (see SequencerState for how the two threads hand backups over).

#include "engine/PluginProcessor.h"

#include "engine/StepWrites.h"

using namespace kestrum;

namespace
{
// Everything a backup holds but the on switch, each held in its parameter's range.
void restoreNotesFromBackup(const StepParameterObjects& objects, const OverwriteBackup& backup)
{
    // A stored value outside the range is pulled back to its nearest edge, so a backup velocity of
    // 1.3 writes 1.0 and a pitch of -2 writes 0.
    writePlain(objects.velocity, juce::jlimit(0.25f, 1.0f, backup.stepVelocity.load()));
    writePlain(objects.pitch, juce::jlimit(0.0f, 127.0f, backup.stepPitch.load()));
    writePlain(objects.chordCount, juce::jlimit(1.0f, 4.0f, backup.chordCount.load()));
    for (size_t k = 0; k < numChordNotes; ++k)
    {
        writePlain(objects.chordPitch[k], juce::jlimit(0.0f, 127.0f, backup.chordPitch[k].load()));
        writePlain(objects.chordVelocity[k], juce::jlimit(0.25f, 1.0f, backup.chordVelocity[k].load()));
    }
}
} // namespace

// Looks up each step's parameter objects by ID once, so the pattern operations and live recording
// write through stored pointers. Chord objects are looked up only for channels with chord steps.
void Kestrum8AudioProcessor::resolveSequencerParameters()
{
    auto& s = *sequencer;
    // getParameter gives null for an ID the layout lacks, and that null is what gets stored.
    auto find = [this](const juce::String& id) { return parameters.getParameter(id); };

    for (int c = 0; c < numChannels; ++c)
        for (int st = 0; st < numSteps; ++st)
        {
            auto& objects = s.stepParameters[static_cast<size_t>(c)][static_cast<size_t>(st)];
            objects.on = find(getStepParameterID(c, st));
            objects.velocity = find(getStepVelocityParameterID(c, st));
            objects.pitch = find(getStepPitchParameterID(c, st));
            if (!hasChordSteps(c))
                continue;
            objects.chordCount = find(getStepChordCountParameterID(c, st));
            for (int k = 0; k < numChordNotes; ++k)
            {
                objects.chordPitch[static_cast<size_t>(k)] = find(getStepChordPitchParameterID(c, st, k));
                objects.chordVelocity[static_cast<size_t>(k)] = find(getStepChordVelocityParameterID(c, st, k));
            }
        }

    s.chordPolyMode = find(kestrum::getParameterID(chordChannel, "PolyMode"));
    // Set only after every lookup above has been stored.
    s.parametersResolved = true;
}

void Kestrum8AudioProcessor::forgetOverwriteHistory()
{
    // Backups and suppressions describe the pattern that was there before; after a new pattern
    // arrives, undo must not write the old steps into it.
    for (int c = 0; c < numChannels; ++c)
    {
        // Only the saved flag is cleared; the stale values stay in place, but every restore path
        // checks the flag first.
        for (auto& backup : sequencer->overwriteBackups[static_cast<size_t>(c)])
            backup.saved.store(false);
        clearLiveRecordingState(c);
    }
}

bool Kestrum8AudioProcessor::hasOverwriteBackup(int channel, int step) const noexcept
{
    // Out-of-range indices answer false instead of indexing the arrays.
    if (channel < 0 || channel >= numChannels || step < 0 || step >= numSteps)
        return false;
    return sequencer->overwriteBackups[static_cast<size_t>(channel)][static_cast<size_t>(step)].saved.load();
}

void Kestrum8AudioProcessor::restoreOverwriteStep(int channel, int step)
{
    // Drained first, so a recorded write still in the queue cannot land after the restore and undo
    // it. Draining comes before the bounds check, so it happens even for a bad index.
    applyRecordedWrites();
    if (channel < 0 || channel >= numChannels || step < 0 || step >= numSteps)
        return;

    auto& s = *sequencer;
    const auto ch = static_cast<size_t>(channel);
    const auto st = static_cast<size_t>(step);
    const auto& objects = s.stepParameters[ch][st];
    auto& backup = s.overwriteBackups[ch][st];

    // While the channel is armed for overwriting, a step that holds a backup is left alone.
    // Otherwise the step is lifted from suppression and retuned to the channel's own pitch; on the
    // chord channel in poly mode it also becomes a single note. For example, an own pitch of 60
    // gives pitch 60, chord count 1 and every chord pitch 60.
    if (isOn(seqOverwriteParams[ch], false))
    {
        // While recording, a step switched on by hand starts from the channel's own pitch.
        if (backup.saved.load())
            return;
        // Writing -1 lifts the step's suppression, the same value undoOverwrittenSteps writes for
        // every step.
        s.stepSuppressedUntil[ch][st].set(-1);
        const float ownPitch = static_cast<float>(ownPitchOf(channel));
        writePlain(objects.pitch, ownPitch);
        if (channel == chordChannel && isOn(polyModeParams[chordPolySlot], false))
        {
            writePlain(objects.chordCount, 1.0f);
            for (auto* pitch : objects.chordPitch)
                writePlain(pitch, ownPitch);
        }
        return;
    }

    // Suppression is lifted even when no backup exists. exchange reads and clears the flag in one
    // step, so a backup is applied at most once; the on switch is left as it is.
    s.stepSuppressedUntil[ch][st].set(-1);
    if (!backup.saved.exchange(false))
        return;

    restoreNotesFromBackup(objects, backup);
}

void Kestrum8AudioProcessor::undoOverwrittenSteps(int channel)
{
    // Drained first for the same reason as in restoreOverwriteStep.
    applyRecordedWrites();
    if (channel < 0 || channel >= numChannels)
        return;

    auto& s = *sequencer;
    const auto ch = static_cast<size_t>(channel);
    // Only steps with a saved backup change; each one gets its on switch back as well as its
    // notes.
    for (size_t st = 0; st < static_cast<size_t>(numSteps); ++st)
    {
        auto& backup = s.overwriteBackups[ch][st];
        if (!backup.saved.exchange(false))
            continue;

        const auto& objects = s.stepParameters[ch][st];
        // The on switch is written as a normalised value, clamped to 0 to 1.
        writeNormalised(objects.on, juce::jlimit(0.0f, 1.0f, backup.stepOn.load()));
        restoreNotesFromBackup(objects, backup);
    }

    // Every step of the channel is lifted from suppression, including steps that had no backup.
    for (auto& until : s.stepSuppressedUntil[ch])
        until.set(-1);
}

void Kestrum8AudioProcessor::resetChannelPattern(int channel)
{
    applyRecordedWrites();
    if (channel < 0 || channel >= numChannels)
        return;

    auto& s = *sequencer;
    const auto ch = static_cast<size_t>(channel);
    const float ownPitch = static_cast<float>(ownPitchOf(channel));

    // Each step is switched off, gets the default velocity and the channel's own pitch, and
    // becomes a single chord note. Chord fields are written whatever the channel.
    for (const auto& objects : s.stepParameters[ch])
    {
        writeNormalised(objects.on, 0.0f);
        writePlain(objects.velocity, defaultStepVelocity);
        writePlain(objects.pitch, ownPitch);
        writePlain(objects.chordCount, 1.0f);
        for (size_t k = 0; k < numChordNotes; ++k)
        {
            writePlain(objects.chordPitch[k], ownPitch);
            writePlain(objects.chordVelocity[k], defaultStepVelocity);
        }
    }

    // Backups and live-recording state are dropped afterwards, so an undo cannot bring back the
    // pattern just erased.
    for (auto& backup : s.overwriteBackups[ch])
        backup.saved.store(false);
    clearLiveRecordingState(channel);
}

void Kestrum8AudioProcessor::randomizeStepVelocities(int channel)
{
    applyRecordedWrites();
    if (channel < 0 || channel >= numChannels)
        return;

    auto& s = *sequencer;
    for (const auto& objects : s.stepParameters[static_cast<size_t>(channel)])
        writePlain(objects.velocity, 0.34f + 0.66f * s.velocityRandom.nextFloat());
}

void Kestrum8AudioProcessor::resetStepVelocities(int channel)
{
    applyRecordedWrites();
    if (channel < 0 || channel >= numChannels)
        return;

    // Only the main step velocity is reset; chord velocities keep their values.
    for (const auto& objects : sequencer->stepParameters[static_cast<size_t>(channel)])
        writePlain(objects.velocity, defaultStepVelocity);
}
