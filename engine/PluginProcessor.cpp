/*
 * Builds and runs the engine on the host's threads. The constructor makes one voice per channel
 * plus cloned extra voices for poly channels, caches every parameter handle, resets the sequencer,
 * loads the default preset and starts a 10 ms timer that drains recorded pattern writes.
 * prepareToPlay sizes the analyser capture buffers and resets voices, sequencer and clock.
 * processBlock then clears the output, snapshots the transport, renders in pieces split at each
 * MIDI event so notes land on their sample, feeds the analysers and, in the standalone
 * application, emits MIDI clock. Plugin builds accept only stereo output, while the standalone
 * application accepts up to maxOutputChannels.
 */
#include "engine/PluginProcessor.h"

#include "engine/SequencerMath.h"
#include "params/ParameterLayout.h"
#include "voices/VoiceFactory.h"

using namespace kestrum;

// Both hooks start empty; createEditor then falls back to the generic editor and skips the set-up.
std::function<juce::AudioProcessorEditor*(Kestrum8AudioProcessor&)> Kestrum8AudioProcessor::editorFactory;
std::function<void(juce::AudioProcessorEditor&)> Kestrum8AudioProcessor::standaloneEditorSetup;

namespace
{
// Reads the global wrapper type because makeBuses runs in the base-class initializer, before this
// object's wrapperType can be used.
bool constructingForStandalone()
{
    return juce::PluginHostType::jucePlugInClientCurrentWrapperType == juce::AudioProcessor::wrapperType_Standalone;
}

} // namespace

juce::AudioProcessor::BusesProperties Kestrum8AudioProcessor::makeBuses()
{
    // The standalone application opens with maxOutputChannels discrete outputs for direct outputs;
    // plugins get stereo, matching isBusesLayoutSupported.
    const auto layout = constructingForStandalone() ? juce::AudioChannelSet::discreteChannels(maxOutputChannels)
                                                    : juce::AudioChannelSet::stereo();
    return BusesProperties().withOutput("Output", layout, true);
}

Kestrum8AudioProcessor::Kestrum8AudioProcessor()
    : juce::AudioProcessor(makeBuses()),
      parameters(*this, nullptr, "PARAMETERS", createParameterLayout()),
      sequencer(std::make_unique<SequencerState>())
{
    for (int c = 0; c < numChannels; ++c)
        drumVoices[static_cast<size_t>(c)] = createVoice(getChannelDescriptor(c).voiceType);

    // The extra voices are copies of one constructed voice, so they share its noise sequence.
    for (const auto& poly : polyChannels)
    {
        const auto model = createVoice(getChannelDescriptor(poly.channel).voiceType);
        for (int i = 0; i < extraVoicesPerPolyChannel; ++i)
            drumVoices[static_cast<size_t>(poly.firstExtraVoice + i)] = model->clone();
    }

    for (auto& buffer : moduleEqAnalyserBuffers)
        buffer = std::make_unique<ModuleEqAnalyserBuffer>();

    cacheParameterHandles();

    // Every output channel starts mapped to 0 until rebuildOutputChannelMap sees a device.
    for (auto& entry : outputChannelMap)
        entry.store(0);
    for (auto& step : currentChannelSteps)
        step.store(0);
    for (auto& count : channelTriggerCounts)
        count.store(0);

    resetSequencerState();

    loadDefaultPreset();

    // A 10 ms period means a recorded write reaches its parameter about 10 ms after the audio
    // thread queues it.
    recordedWriteTimer.startTimer(10);
}

Kestrum8AudioProcessor::~Kestrum8AudioProcessor()
{
    // Destroyed on a host's thread, the timers on the message thread must not run while the
    // members they use come down.
    messageThreadGuard.holdForDestruction();
    recordedWriteTimer.stopTimer();
    // The clock sender delivers through the clock outputs: it stops before they close.
    shutDownMidiClock();
}

Kestrum8AudioProcessor::Handle Kestrum8AudioProcessor::handleFor(const juce::String& id) const
{
    // Unknown IDs give null; load and isOn fall back on their defaults for null handles.
    return parameters.getRawParameterValue(id);
}

void Kestrum8AudioProcessor::cacheParameterHandles()
{
    for (size_t i = 0; i < globalParameterIDs.size(); ++i)
        globalParams[i] = handleFor(globalParameterIDs[i]);

    for (int c = 0; c < numChannels; ++c)
    {
        const auto ch = static_cast<size_t>(c);
        channelParams[ch] = ChannelParameterHandles::resolve(parameters, c);
        seqLengthParams[ch] = handleFor(kestrum::getParameterID(c, "SeqLength"));
        muteParams[ch] = handleFor(kestrum::getParameterID(c, "Mute"));
        soloParams[ch] = handleFor(kestrum::getParameterID(c, "Solo"));
        fxSendParams[ch] = handleFor(kestrum::getParameterID(c, "FxSend"));
        outputRouteParams[ch] = handleFor(kestrum::getParameterID(c, "OutputRoute"));
        seqOverwriteParams[ch] = handleFor(kestrum::getParameterID(c, "SeqOverwrite"));

        if (hasModuleEq(c))
        {
            // The kick channel's equaliser parameters carry one prefix, every other channel with a
            // module equaliser the other.
            const juce::String prefix = isKickChannel(c) ? "Kik9MatchEq" : "ModuleGs3Eq";
            eqEnabledParams[ch] = handleFor(kestrum::getParameterID(c, prefix + "Enabled"));
            eqMutedParams[ch] = handleFor(kestrum::getParameterID(c, prefix + "Muted"));
            eqPostParams[ch] = handleFor(kestrum::getParameterID(c, prefix + "Post"));
            for (int b = 0; b < 3; ++b)
            {
                const auto band = static_cast<size_t>(b);
                // Band 1 has no number on its frequency, gain, Q and shape IDs, while its enabled
                // switch always does. So band 1 reads "Frequency" and "Band1Enabled", and band 2
                // reads "Frequency2" and "Band2Enabled".
                const juce::String number = b == 0 ? juce::String() : juce::String(b + 1);
                eqBandEnabledParams[ch][band] = handleFor(kestrum::getParameterID(c, prefix + "Band" + juce::String(b + 1) + "Enabled"));
                eqFrequencyParams[ch][band] = handleFor(kestrum::getParameterID(c, prefix + "Frequency" + number));
                eqGainParams[ch][band] = handleFor(kestrum::getParameterID(c, prefix + "Gain" + number));
                eqQParams[ch][band] = handleFor(kestrum::getParameterID(c, prefix + "Q" + number));
                eqShapeParams[ch][band] = handleFor(kestrum::getParameterID(c, prefix + "Shape" + number));
            }
        }

        for (int s = 0; s < numSteps; ++s)
        {
            const auto st = static_cast<size_t>(s);
            stepOnParams[ch][st] = handleFor(getStepParameterID(c, s));
            stepVelocityParams[ch][st] = handleFor(getStepVelocityParameterID(c, s));
            stepPitchParams[ch][st] = handleFor(getStepPitchParameterID(c, s));
            if (hasChordSteps(c))
            {
                stepChordCountParams[ch][st] = handleFor(getStepChordCountParameterID(c, s));
                for (int k = 0; k < numChordNotes; ++k)
                {
                    stepChordPitchParams[ch][st][static_cast<size_t>(k)] = handleFor(getStepChordPitchParameterID(c, s, k));
                    stepChordVelocityParams[ch][st][static_cast<size_t>(k)] =
                        handleFor(getStepChordVelocityParameterID(c, s, k));
                }
            }
        }
    }

    for (size_t slot = 0; slot < polyChannels.size(); ++slot)
        polyModeParams[slot] = handleFor(kestrum::getParameterID(polyChannels[slot].channel, "PolyMode"));
}

void Kestrum8AudioProcessor::prepareToPlay(double sampleRate, int maximumExpectedSamplesPerBlock)
{
    // The rate and block size are held at 1 or more, so later divisions by them cannot be by zero.
    const double sr = juce::jmax(sampleRate, 1.0);
    sampleRateFloat = static_cast<float>(sr);
    maxBlockSize = juce::jmax(maximumExpectedSamplesPerBlock, 1);

    prepareMasterBus(sr);

    for (auto& buffer : moduleEqAnalyserBuffers)
    {
        buffer->fifo.reset();
        // The capture is sized here, to the largest block, so processBlock never allocates it;
        // resetting the FIFO drops samples left from an earlier run.
        buffer->blockCapture.assign(static_cast<size_t>(maxBlockSize), 0.0f);
    }

    for (auto& voice : drumVoices)
        voice->prepare(sampleRate);

    polyVoiceRotation.fill(0);
    resetSequencerState();
    totalSamplesProcessed = 0;
    prepareModuleEqs(sr);
    resetMidiClock();

    // -1 publishes that no step is playing until the sequencer starts.
    setCurrentSequencerStep(-1);
    // The tempo is published from its parameter, so the editor shows it before the first block.
    if (auto* tempo = globalParams[tempoIndex])
        currentTempo.store(tempo->load());
}

void Kestrum8AudioProcessor::releaseResources()
{
    releaseMidiClock();
    releaseMasterBus();
}

bool Kestrum8AudioProcessor::isBusesLayoutSupported(const BusesLayout& layouts) const
{
    if (layouts.getMainInputChannels() > 0)
        return false;

    const int n = layouts.getMainOutputChannels();
    if (isStandaloneWrapper())
        return n >= 1 && n <= maxOutputChannels;
    return n == 2;
}

void Kestrum8AudioProcessor::takeTransportSnapshot()
{
    // The tempo starts from the parameter, clamped to 30 to 300 BPM, or 120 when the handle is
    // missing or not finite. When synced to a host that reports a finite BPM, that BPM replaces
    // it, under the same clamp.
    float tempo = juce::jlimit(30.0f, 300.0f, load(globalParams[tempoIndex], 120.0f));
    // Cleared each block, so a value the host stops reporting does not linger from an earlier
    // block.
    transport = {};
    transport.syncToDaw = isOn(globalParams[syncToDawIndex], false);

    if (transport.syncToDaw)
        if (auto* head = getPlayHead())
            if (const auto position = head->getPosition())
            {
                if (const auto bpm = position->getBpm(); bpm && std::isfinite(*bpm))
                    tempo = juce::jlimit(30.0f, 300.0f, static_cast<float>(*bpm));
                if (const auto ppq = position->getPpqPosition())
                {
                    transport.ppqPosition = *ppq;
                    transport.ppqValid = std::isfinite(*ppq);
                }
                transport.isLooping = position->getIsLooping();
                if (transport.isLooping)
                    if (const auto loop = position->getLoopPoints())
                    {
                        transport.loopStartPpq = loop->ppqStart;
                        transport.loopEndPpq = loop->ppqEnd;
                        // The loop counts only when both ends are finite and the start comes
                        // before the end.
                        transport.loopValid = std::isfinite(loop->ppqStart) && std::isfinite(loop->ppqEnd)
                                              && loop->ppqStart < loop->ppqEnd;
                    }
                transport.isPlaying = position->getIsPlaying();
            }

    currentTempo.store(tempo);
    // For example, 120 BPM at 48000 Hz gives 120 / 60 / 48000 ≈ 0.0000417 quarter notes per
    // sample.
    transport.quarterNotesPerSample = static_cast<double>(tempo) / 60.0 / juce::jmax(getSampleRate(), 1.0);
}

void Kestrum8AudioProcessor::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages)
{
    juce::ScopedNoDenormals noDenormals;
    const int numSamples = buffer.getNumSamples();

    if (!buffer.hasBeenCleared())
        buffer.clear();

    for (auto& analyser : moduleEqAnalyserBuffers)
    {
        const auto n = juce::jmin(static_cast<size_t>(juce::jmax(numSamples, 0)), analyser->blockCapture.size());
        // Only this block's length is zeroed, so the capture starts each block from silence.
        std::fill_n(analyser->blockCapture.begin(), n, 0.0f);
    }

    takeTransportSnapshot();
    beginSequencerBlock();

    int previous = 0;
    // Audio is rendered up to each event before it is handled, so a note acts from its own sample
    // on. For a 512-sample block with a note at sample 100: render 0 to 99, handle the note, then
    // render 100 to 511. Positions are clamped into the block, and an event at or before the last
    // split renders nothing first.
    for (const auto metadata : midiMessages)
    {
        const int q = juce::jlimit(0, numSamples, metadata.samplePosition);
        if (q > previous)
        {
            renderSamples(buffer, previous, q - previous);
            previous = q;
        }
        // Only notes matter here; longer messages (SysEx) would allocate when copied out.
        if (metadata.numBytes <= 3)
            handleMidiMessage(metadata.getMessage(), q);
    }
    renderSamples(buffer, previous, numSamples - previous);

    totalSamplesProcessed += numSamples;
    pushAnalyserBlocks(numSamples);
    // Incoming MIDI is consumed here; in the standalone application the clock messages are then
    // written into the emptied buffer.
    midiMessages.clear();

    if (isStandaloneWrapper() && numSamples >= 1)
        generateMidiClock(midiMessages, numSamples);
}

void Kestrum8AudioProcessor::handleMidiMessage(const juce::MidiMessage& message, int samplePosition)
{
    // isNoteOff(true) also counts a note-on of velocity 0, which isNoteOn(false) then rejects.
    if (message.isNoteOff(true))
    {
        handleNoteOff(juce::jmin(message.getNoteNumber(), 127));
        return;
    }
    if (!message.isNoteOn(false))
        return;

    const float velocity = static_cast<float>(message.getVelocity()) / 127.0f;
    const int note = juce::jmin(message.getNoteNumber(), 127);

    bool anyArmed = false;
    // Every channel armed for overwriting records the note and plays it, at a pitch ratio taken
    // from the note number.
    for (int c = 0; c < numChannels; ++c)
    {
        if (!isOn(seqOverwriteParams[static_cast<size_t>(c)], false))
            continue;
        anyArmed = true;
        recordLiveNote(c, velocity, note, samplePosition);
        triggerChannel(c, velocity, seq::pitchRatio(static_cast<float>(note), c));
    }

    // Unarmed, the keyboard plays each channel at its own pitch from its own note.
    const int channel = note - firstChannelNote;
    // For example, note firstChannelNote + 3 plays channel 3 at ratio 1.
    if (!anyArmed && channel >= 0 && channel < numChannels)
        triggerChannel(channel, velocity, 1.0f);
}

void Kestrum8AudioProcessor::pushAnalyserBlocks(int numSamples)
{
    for (auto& analyser : moduleEqAnalyserBuffers)
    {
        const int n = juce::jmin(numSamples, static_cast<int>(analyser->blockCapture.size()));
        if (n <= 0)
            continue;

        // One slot of the FIFO is left free; when the editor falls behind, samples beyond the free
        // space are dropped instead of waiting.
        const int toWrite = juce::jmin(n, analyser->fifo.getFreeSpace() - 1);
        if (toWrite <= 0)
            continue;

        const auto scope = analyser->fifo.write(toWrite);
        const float* source = analyser->blockCapture.data();
        // The FIFO gives two ranges when the write wraps round the end of the ring; the second is
        // empty otherwise.
        std::copy_n(source, scope.blockSize1, analyser->ringSamples.begin() + scope.startIndex1);
        std::copy_n(source + scope.blockSize1, scope.blockSize2, analyser->ringSamples.begin() + scope.startIndex2);
    }
}

juce::AudioProcessorEditor* Kestrum8AudioProcessor::createEditor()
{
    juce::AudioProcessorEditor* editor = editorFactory ? editorFactory(*this)
                                                       : new juce::GenericAudioProcessorEditor(*this);

    if (standaloneEditorSetup && editor != nullptr)
    {
        juce::Component::SafePointer<juce::AudioProcessorEditor> safeEditor(editor);
        // Deferred to the message loop. The SafePointer turns null if the editor is deleted first,
        // and the hook is checked again because it may have been cleared meanwhile.
        juce::MessageManager::callAsync([safeEditor] {
            if (safeEditor != nullptr && standaloneEditorSetup)
                standaloneEditorSetup(*safeEditor);
        });
    }
    return editor;
}

void Kestrum8AudioProcessor::rebuildOutputChannelMap(juce::AudioIODevice* device)
{
    if (device == nullptr)
        return;

    const auto names = device->getOutputChannelNames();
    const auto active = device->getActiveOutputChannels();
    int next = 0;
    for (int i = 0; i < maxOutputChannels; ++i)
    {
        // Each device channel maps to its position among the active channels, and to -1 when
        // absent or inactive. For example, with channels 0 and 2 of three active: 0→0, 1→-1, 2→1,
        // and -1 for the rest.
        const bool present = i < names.size() && active[i];
        outputChannelMap[static_cast<size_t>(i)].store(present ? next++ : -1);
    }
}
