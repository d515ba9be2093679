// The step sequencer: block-start transitions, the per-sample clock (internal tempo or host
// transport), publishing positions, and triggering channels and voices.

#include "engine/PluginProcessor.h"

#include "engine/SequencerMath.h"

using namespace kestrum;

// Rounds and clamps the channel's length parameter to 1..16 steps, for example 7.6 gives 8, and
// falls back to 16 when the channel has no length parameter.
int Kestrum8AudioProcessor::sequenceLength(int channel) const noexcept
{
    return seq::lengthFrom(seqLengthParams[static_cast<size_t>(channel)]);
}

void Kestrum8AudioProcessor::resetSequencerState()
{
    auto& s = *sequencer;
    // The constructor's reset resolves the step parameter objects once; later resets find them.
    if (!s.parametersResolved)
        resolveSequencerParameters();

    s.sequencerRunning = isOn(globalParams[sequencerRunIndex], true);
    // A zero countdown makes the first running sample fire a step at once, and the increment from
    // -1 makes that step position 0.
    s.samplesUntilNextStep = 0.0;
    s.internalPosition = -1;
    s.lastHostStep = -1;
    s.waitingForBarStart = true;
    s.wasSyncedToDaw = isOn(globalParams[syncToDawIndex], false);
    s.hostWasRunning = false;

    // Clearing the armed flags makes an overwrite that is already armed count as a new pass at the
    // next block start, which discards its backups.
    s.overwriteWasArmed.fill(false);
    for (int c = 0; c < numChannels; ++c)
        clearLiveRecordingState(c);
}

// Runs once at each block start, before the per-sample clock. It catches the rising edge of
// overwrite arming, stopping, switches between internal and host clock, and host starts.
void Kestrum8AudioProcessor::beginSequencerBlock()
{
    auto& s = *sequencer;
    s.sequencerRunning = isOn(globalParams[sequencerRunIndex], true);

    for (int c = 0; c < numChannels; ++c)
    {
        const auto ch = static_cast<size_t>(c);
        const bool armed = isOn(seqOverwriteParams[ch], false);
        if (armed && !s.overwriteWasArmed[ch])
        {
            // A new pass: what the previous pass overwrote is kept but can no longer be undone.
            for (auto& backup : s.overwriteBackups[ch])
                backup.saved.store(false);
            clearLiveRecordingState(c);
        }
        s.overwriteWasArmed[ch] = armed;
    }

    // Stopping rewinds both clocks, so a restart begins at step 0 on the internal clock or at the
    // next bar start on the host clock.
    if (!s.sequencerRunning)
    {
        s.samplesUntilNextStep = 0.0;
        s.internalPosition = -1;
        s.lastHostStep = -1;
        s.waitingForBarStart = true;
        setCurrentSequencerStep(-1);
    }

    const bool synced = transport.syncToDaw;
    const bool playing = transport.isPlaying;

    if (synced != s.wasSyncedToDaw)
    {
        s.wasSyncedToDaw = synced;
        if (!synced)
        {
            // Back on the internal clock, which starts again at position 0.
            s.samplesUntilNextStep = 0.0;
            s.internalPosition = -1;
            setCurrentSequencerStep(-1);
            s.hostWasRunning = playing;
            // Returning here skips the host-transport checks, which no longer apply on the
            // internal clock.
            return;
        }
        // Switching onto host sync never starts mid-bar; it waits for the next bar start.
        s.waitingForBarStart = true;
        s.lastHostStep = -1;
        setCurrentSequencerStep(-1);
    }

    if (!synced)
    {
        s.hostWasRunning = playing;
        return;
    }

    // Without a playing host and a valid position no step is shown, and the next start waits for a
    // bar again.
    if (!(playing && transport.ppqValid))
    {
        s.waitingForBarStart = true;
        s.lastHostStep = -1;
        setCurrentSequencerStep(-1);
    }

    if (playing)
    {
        // A host that has just started waits for a bar start, so starting mid-bar triggers nothing
        // until a position divisible by 16.
        if (!s.hostWasRunning)
        {
            s.waitingForBarStart = true;
            s.lastHostStep = -1;
        }
        s.hostWasRunning = true;
    }
    else
    {
        s.hostWasRunning = false;
    }
}

// Called once per sample. The internal clock counts down one per sample and fires when at most
// half a sample is left, carrying the fraction: at 44100 Hz and 120 bpm a step is 5512.5 samples,
// so intervals alternate 5512 and 5513.
void Kestrum8AudioProcessor::advanceSequencerClock(int sampleInBlock)
{
    auto& s = *sequencer;
    if (!s.sequencerRunning)
        return;

    if (!transport.syncToDaw)
    {
        if (s.samplesUntilNextStep <= 0.5)
        {
            ++s.internalPosition;
            setCurrentSequencerStep(s.internalPosition);
            renderPendingRun(sampleInBlock);
            triggerSequencerStep(s.internalPosition);
            // Read at the boundary, so a tempo change applies from the next step on.
            s.samplesUntilNextStep += seq::samplesPerStep(sampleRateFloat, load(globalParams[tempoIndex], 120.0f));
        }
        s.samplesUntilNextStep -= 1.0;
        return;
    }

    if (!(transport.isPlaying && transport.ppqValid))
        return;

    // The host position at this sample is the block's position plus the sample offset in quarter
    // notes, folded back into the loop.
    const double ppq = seq::wrapIntoLoop(transport, transport.ppqPosition + sampleInBlock * transport.quarterNotesPerSample);
    if (!std::isfinite(ppq))
        return;

    // Sixteenths of quarter-note beats: sixteen steps span one 4/4 bar whatever the host's metre.
    const auto position = static_cast<int64_t>(std::floor(ppq * 4.0 + 1.0e-9));
    setCurrentSequencerStep(position);

    if (s.waitingForBarStart)
    {
        // While waiting, only a fresh position with its low four bits clear, which is a bar start,
        // releases the sequencer.
        if ((position & 15) != 0 || position == s.lastHostStep)
        {
            s.lastHostStep = position;
            return;
        }
        s.waitingForBarStart = false;
        s.lastHostStep = position;
        renderPendingRun(sampleInBlock);
        triggerSequencerStep(position);
    }
    else if (position != s.lastHostStep)
    {
        s.lastHostStep = position;
        renderPendingRun(sampleInBlock);
        triggerSequencerStep(position);
    }
}

// Publishes the position for other threads, with -1 everywhere meaning no position. Each channel
// wraps at its own length: position 21 shows global step 5, and step 3 on a channel of length 6.
void Kestrum8AudioProcessor::setCurrentSequencerStep(int64_t position)
{
    if (position < 0)
    {
        currentSequencerStep.store(-1);
        currentSequencerPosition.store(-1);
        for (auto& step : currentChannelSteps)
            step.store(-1);
        return;
    }

    currentSequencerStep.store(static_cast<int>(position % numSteps));
    currentSequencerPosition.store(position);
    for (int c = 0; c < numChannels; ++c)
        currentChannelSteps[static_cast<size_t>(c)].store(static_cast<int>(position % sequenceLength(c)));
}

void Kestrum8AudioProcessor::triggerSequencerStep(int64_t position)
{
    if (position < 0)
        return;

    auto& s = *sequencer;
    for (int c = 0; c < numChannels; ++c)
    {
        const auto ch = static_cast<size_t>(c);
        const auto st = static_cast<size_t>(position % sequenceLength(c));
        if (!isOn(stepOnParams[ch][st], false))
            continue;

        const float velocity = load(stepVelocityParams[ch][st], defaultStepVelocity);
        const float pitch = seq::roundHalfAway(load(stepPitchParams[ch][st], static_cast<float>(ownPitchOf(c))));

        // A chord recorded live is already sounding; its step waits for the next cycle.
        auto& suppressedUntil = s.stepSuppressedUntil[ch][st];
        // A step is skipped while the position is before its suppression mark. Once reached, the
        // mark is reset to -1, which never suppresses because positions here are never negative.
        const int64_t until = suppressedUntil.get();
        if (position < until)
            continue;
        if (until >= 0)
            suppressedUntil.set(-1);

        int notes = 1;
        // In poly mode the chord channel starts with rotation 0, so the chord's first note goes to
        // the first extra voice and later notes follow in turn. The note count is rounded and held
        // to 1..4, for example 2.5 gives 3.
        if (c == chordChannel && isOn(polyModeParams[chordPolySlot], false))
        {
            // Every voice of the chord channel starts afresh with each chord.
            const auto& poly = polyChannels[chordPolySlot];
            drumVoices[static_cast<size_t>(chordChannel)]->reset();
            for (int v = poly.firstExtraVoice; v < poly.firstExtraVoice + extraVoicesPerPolyChannel; ++v)
                drumVoices[static_cast<size_t>(v)]->reset();
            polyVoiceRotation[chordPolySlot] = 0;
            if (auto* count = stepChordCountParams[ch][st])
                notes = juce::jlimit(1, 4, static_cast<int>(seq::roundHalfAway(finiteOr(count->load(), 1.0f))));
        }

        triggerChannel(c, seq::stepVelocity(velocity), seq::pitchRatio(pitch, c));

        for (int k = 0; k < notes - 1; ++k)
        {
            const auto kk = static_cast<size_t>(k);
            // Each further chord note passes the step's own pitch and velocity as the fallback
            // values.
            const float chordPitch = seq::roundHalfAway(load(stepChordPitchParams[ch][st][kk], pitch));
            const float chordVelocity = load(stepChordVelocityParams[ch][st][kk], velocity);
            triggerChannel(c, seq::stepVelocity(chordVelocity), seq::pitchRatio(chordPitch, c));
        }
    }
}

void Kestrum8AudioProcessor::triggerChannel(int channel, float velocity, float pitchRatio)
{
    if (channel < 0 || channel >= numChannels)
        return;

    const auto ch = static_cast<size_t>(channel);

    // A channel that cannot be heard is not triggered, unless it still feeds the delay before the
    // mute.
    const bool preMuteSend = isOn(globalParams[delayPreFaderIndex], false) && isOn(fxSendParams[ch], false);
    // A muted channel, or an unsoloed channel while another is soloed, is triggered only if the
    // pre-fader delay is enabled and the channel's send is on.
    if (isOn(muteParams[ch], false))
    {
        if (!preMuteSend)
            return;
    }
    else if (!isOn(soloParams[ch], false))
    {
        bool anySolo = false;
        for (auto* solo : soloParams)
            anySolo = anySolo || isOn(solo, false);
        if (anySolo && !preMuteSend)
            return;
    }

    if (isKickChannel(channel))
        raiseKickDuck(velocity);

    const int slot = polySlotOf(channel);
    if (slot >= 0 && isOn(polyModeParams[static_cast<size_t>(slot)], false))
    {
        // The channel's own voice is left to ring out; the extra voices take turns.
        auto& rotation = polyVoiceRotation[static_cast<size_t>(slot)];
        const auto first = static_cast<size_t>(polyChannels[static_cast<size_t>(slot)].firstExtraVoice);
        drumVoices[first + static_cast<size_t>(rotation)]->trigger(velocity, pitchRatio);
        // The rotation cycles through the extra voices: with three extra voices, triggers go to
        // voices 0, 1, 2, 0 and so on.
        rotation = (rotation + 1) % extraVoicesPerPolyChannel;
    }
    else
    {
        drumVoices[ch]->trigger(velocity, pitchRatio);
    }

    // Counts every trigger that reached a voice, including those heard only through the delay.
    channelTriggerCounts[ch].fetch_add(1);
}
