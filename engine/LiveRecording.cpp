// Live overwrite recording on the audio thread: notes played on an armed channel are written into
// its pattern at the playing step, with one undo backup per overwritten step.
//
// Parameters are written through parameter objects resolved once at construction, so recording
// never builds an identifier or looks a parameter up by name; the writes themselves are queued for
// the message thread (applyRecordedWrites), because a parameter write with a change gesture takes
// locks and may reach listeners that allocate. Until the message thread applies them (within a
// few milliseconds) the sequencer still plays the step as it was, and the step key lights on the
// editor's next tick after that; the undo backup is taken here, before the write is queued, so
// undo restores the step as it was before the first recorded note.

#include "engine/PluginProcessor.h"

#include <thread>

#include "engine/SequencerMath.h"
#include "params/ParameterGesture.h"

using namespace kestrum;

namespace
{
constexpr auto chord = static_cast<size_t>(chordChannel);

float loadOr(const std::atomic<float>* handle, float fallback) noexcept
{
    return handle != nullptr ? finiteOr(handle->load(), fallback) : fallback;
}
} // namespace

void Kestrum8AudioProcessor::clearLiveRecordingState(int channel)
{
    auto& s = *sequencer;
    const auto ch = static_cast<size_t>(channel);
    s.heldNotes[ch].clearAll();
    s.chordStep[ch].set(-1);
    s.chordNoteCount[ch].set(0);
    s.lastOverwriteHitSample[ch].set(-1);
    for (auto& until : s.stepSuppressedUntil[ch])
        until.set(-1);
}

void Kestrum8AudioProcessor::handleNoteOff(int note)
{
    auto& s = *sequencer;
    for (int c = 0; c < numChannels; ++c)
    {
        const auto ch = static_cast<size_t>(c);
        s.heldNotes[ch].clear(note);
        if (s.heldNotes[ch].empty())
        {
            s.chordStep[ch].set(-1);
            s.chordNoteCount[ch].set(0);
        }
    }
}

int Kestrum8AudioProcessor::chordTargetStep(int sampleOffset, int64_t& roundedPosition) const noexcept
{
    const auto& s = *sequencer;
    const int64_t current = currentSequencerPosition.load();
    int64_t rounded = -1;

    const double ppq = transport.ppqPosition + sampleOffset * transport.quarterNotesPerSample;
    if (transport.syncToDaw && transport.ppqValid && std::isfinite(ppq))
    {
        rounded = static_cast<int64_t>(std::clamp(std::round(ppq * 4.0), 0.0, 1.0e15));
    }
    else if (current < 0)
    {
        rounded = 0;
    }
    else
    {
        // The note lands on the nearest step: the next one once more than half of this one has passed.
        const double stepLength = seq::samplesPerStep(sampleRateFloat, loadOr(globalParams[tempoIndex], 120.0f));
        const double elapsed = std::clamp(stepLength - s.samplesUntilNextStep, 0.0, stepLength);
        rounded = static_cast<int64_t>(std::round(static_cast<double>(current) + elapsed / stepLength));
    }

    roundedPosition = rounded;
    return rounded < 0 ? -1 : static_cast<int>(rounded % sequenceLength(chordChannel));
}

void Kestrum8AudioProcessor::recordLiveNote(int channel, float velocity, int note, int sampleOffset)
{
    if (channel < 0 || channel >= numChannels || note < 0 || note > 127)
        return;

    auto& s = *sequencer;
    bool recordsNote = true;

    if (channel == chordChannel)
    {
        auto& held = s.heldNotes[chord];
        const int64_t now = totalSamplesProcessed + sampleOffset;
        const int64_t window = std::llround(static_cast<double>(sampleRateFloat) * 0.08);
        const int64_t last = s.lastOverwriteHitSample[chord].get();

        if (held.empty() || last == -1 || now - last > window)
        {
            held.clearAll();
            int64_t rounded = -1;
            const int step = chordTargetStep(sampleOffset, rounded);
            s.chordStep[chord].set(step);
            s.chordNoteCount[chord].set(0);

            // A stopped sequencer records nothing, so it must not silence a step either.
            if (step >= 0 && s.sequencerRunning)
            {
                // The chord is already sounding live, so the sequencer skips this step until its
                // occurrence in the next cycle. The cycle is counted from the step the chord lands
                // on: a chord that rounds up over the end of the pattern belongs to the new cycle.
                const int length = sequenceLength(chordChannel);
                const int64_t base = std::max<int64_t>({ currentSequencerPosition.load(), rounded, 0 });
                s.stepSuppressedUntil[chord][static_cast<size_t>(step)].set(length * (base / length + 1) + step);
            }
        }

        recordsNote = !held.contains(note);
        held.set(note);
        s.lastOverwriteHitSample[chord].set(now);
    }

    if (s.sequencerRunning && recordsNote)
        recordOverwriteHit(channel, velocity, note);
}

void Kestrum8AudioProcessor::recordOverwriteHit(int channel, float velocity, int note)
{
    if (channel < 0 || channel >= numChannels)
        return;

    auto& s = *sequencer;
    const auto ch = static_cast<size_t>(channel);
    const float v = juce::jlimit(0.25f, 1.0f, velocity);
    const int n = juce::jlimit(0, 127, note);

    int step = -1;
    if (channel == chordChannel)
    {
        step = s.chordStep[chord].get();
        if (step == -1)
        {
            step = currentChannelSteps[chord].load();
            s.chordStep[chord].set(step);
            s.chordNoteCount[chord].set(0);
        }
    }
    else
    {
        step = currentChannelSteps[ch].load();
    }
    if (step < 0 || step >= numSteps)
        return;

    const auto st = static_cast<size_t>(step);
    auto& backup = s.overwriteBackups[ch][st];
    if (!backup.saved.load())
    {
        // Fields first, flag last: the message thread reads a backup only once it sees the flag.
        const float pitch = loadOr(stepPitchParams[ch][st], static_cast<float>(ownPitchOf(channel)));
        const float stepVelocity = loadOr(stepVelocityParams[ch][st], defaultStepVelocity);
        backup.stepOn.store(loadOr(stepOnParams[ch][st], 0.0f));
        backup.stepVelocity.store(stepVelocity);
        backup.stepPitch.store(pitch);
        backup.chordCount.store(loadOr(stepChordCountParams[ch][st], 1.0f));
        for (size_t k = 0; k < numChordNotes; ++k)
        {
            backup.chordPitch[k].store(loadOr(stepChordPitchParams[ch][st][k], pitch));
            backup.chordVelocity[k].store(loadOr(stepChordVelocityParams[ch][st][k], stepVelocity));
        }
        backup.saved.store(true);
    }

    const auto& objects = s.stepParameters[ch][st];
    queueRecordedWrite(objects.on, 1.0f, true);

    if (channel != chordChannel)
    {
        queueRecordedWrite(objects.velocity, v, false);
        queueRecordedWrite(objects.pitch, static_cast<float>(n), false);
        return;
    }

    const int m = s.chordNoteCount[chord].get();
    if (m >= 4 || m < 0)
        return; // a fifth note plays but is not recorded

    // Insert the new note into the chord, lowest pitch first.
    auto& pitches = s.chordNotePitches[chord];
    auto& velocities = s.chordNoteVelocities[chord];
    int slot = m;
    while (slot > 0 && pitches[static_cast<size_t>(slot - 1)] > n)
    {
        pitches[static_cast<size_t>(slot)] = pitches[static_cast<size_t>(slot - 1)];
        velocities[static_cast<size_t>(slot)] = velocities[static_cast<size_t>(slot - 1)];
        --slot;
    }
    pitches[static_cast<size_t>(slot)] = n;
    velocities[static_cast<size_t>(slot)] = v;

    queueRecordedWrite(objects.velocity, velocities[0], false);
    queueRecordedWrite(objects.pitch, static_cast<float>(pitches[0]), false);
    for (int k = 0; k < m; ++k)
    {
        const auto kk = static_cast<size_t>(k);
        queueRecordedWrite(objects.chordVelocity[kk], velocities[kk + 1], false);
        queueRecordedWrite(objects.chordPitch[kk], static_cast<float>(pitches[kk + 1]), false);
    }

    // A chord only sounds as one with the channel's extra voices.
    if (m >= 1 && s.chordPolyMode != nullptr && s.chordPolyMode->getValue() < 0.5f)
        queueRecordedWrite(s.chordPolyMode, 1.0f, true);

    queueRecordedWrite(objects.chordCount, static_cast<float>(m + 1), false);
    s.chordNoteCount[chord].set(m + 1);
}

void Kestrum8AudioProcessor::queueRecordedWrite(juce::RangedAudioParameter* parameter, float value, bool normalised) noexcept
{
    if (parameter != nullptr)
        recordedWrites.push({ parameter, value, normalised });
}

void Kestrum8AudioProcessor::applyRecordedWrites()
{
    // A write being applied can lead back here through a listener: the outer drain finishes it.
    if (recordedWritesDrainer.load() == std::this_thread::get_id())
        return;
    const std::lock_guard<std::mutex> oneReader(recordedWritesReader);
    recordedWritesDrainer.store(std::this_thread::get_id());
    recordedWrites.drain([](const RecordedWrite& write) {
        if (write.normalised)
            setParameterWithGesture(*write.parameter, write.value);
        else
            setPlainValueWithGesture(*write.parameter, write.value);
    });
    recordedWritesDrainer.store(std::thread::id());
}
