/*
 * Mixes the channels' voices into the host buffer. renderSamples advances the sequencer clock one
 * sample at a time and has pending audio rendered in runs of at most maxRunLength samples. Each
 * run reads the parameters once and renders every channel's voices into its run buffer. It then
 * passes each module through its output stage and equaliser, either to the master sums or straight
 * to its own output channels, and ends with the master bus. The kick is rendered and handed to the
 * ducker before the other modules, which read the ducker's gain per sample.
 */
#include "engine/PluginProcessor.h"

#include "engine/dsp/DelayTime.h"
#include "engine/dsp/OutputRouting.h"
#include "voices/kick/Kik9Parameters.h"

#include <algorithm>

using namespace kestrum;

namespace
{
// Whether a run of samples is all zero (either sign).
bool isSilentRun(const float* samples, int count) noexcept
{
    // Checks every sample with no early exit. Since -0.0f == 0.0f, negative zero counts as silent,
    // and a run of count 0 is silent.
    bool silent = true;
    for (int k = 0; k < count; ++k)
        silent &= samples[k] == 0.0f;
    return silent;
}
} // namespace

MasterControls Kestrum8AudioProcessor::readMasterControls() const noexcept
{
    MasterControls c;
    c.output.glue = isOn(globalParams[glueIndex], false);
    c.output.gluePush = load(globalParams[gluePushIndex], 0.0f);
    c.output.sidechainFilter = isOn(globalParams[limiterSidechainFilterIndex], false);
    c.output.autoGain = isOn(globalParams[limiterAutoGainIndex], false);
    c.kickDuck = isOn(globalParams[kickDuckIndex], false);
    c.delay.time = load(globalParams[delayTimeIndex], 0.18f);
    c.delay.sync = isOn(globalParams[delaySyncIndex], false);
    c.delay.feedback = load(globalParams[delayFeedbackIndex], 0.36f);
    c.delay.highPass = load(globalParams[delayHighPassIndex], 0.0f);
    c.delay.wet = load(globalParams[delayWetIndex], 0.46f);
    c.delay.muted = isOn(globalParams[delayMuteIndex], false);
    return c;
}

bool Kestrum8AudioProcessor::noChannelSoloed() const noexcept
{
    // Returns false at the first solo that is on. renderRun and prepareMasterBus compute this once
    // and pass it to channelHeard for every channel.
    for (auto* solo : soloParams)
        if (isOn(solo, false))
            return false;
    return true;
}

bool Kestrum8AudioProcessor::channelHeard(int channel, bool noSolo) const noexcept
{
    const auto c = static_cast<size_t>(channel);
    // Qualified with the namespace because the member channelHeard hides the free function of the
    // same name.
    return kestrum::channelHeard(isOn(soloParams[c], false), isOn(muteParams[c], false), noSolo);
}

Kestrum8AudioProcessor::ModuleGs3Eq::Settings Kestrum8AudioProcessor::readModuleEqSettings(int channel) const noexcept
{
    const auto c = static_cast<size_t>(channel);
    ModuleGs3Eq::Settings s;
    s.enabled = isOn(eqEnabledParams[c], false);
    s.muted = isOn(eqMutedParams[c], false);
    s.post = isOn(eqPostParams[c], true);
    // Each band's defaults in Settings also serve as the fallback for its reads.
    for (size_t b = 0; b < ModuleGs3Eq::numBands; ++b)
    {
        s.bandEnabled[b] = isOn(eqBandEnabledParams[c][b], true);
        s.frequency[b] = load(eqFrequencyParams[c][b], s.frequency[b]);
        s.gainDb[b] = load(eqGainParams[c][b], s.gainDb[b]);
        s.q[b] = load(eqQParams[c][b], s.q[b]);
        // The shape arrives as a float and is rounded to the nearest index, so 1.6 reads as shape
        // 2.
        s.shape[b] = static_cast<int>(std::round(load(eqShapeParams[c][b], static_cast<float>(s.shape[b]))));
    }
    return s;
}

void Kestrum8AudioProcessor::prepareMasterBus(double sampleRate)
{
    masterBus.prepare(sampleRate, readMasterControls());
    const bool noSolo = noChannelSoloed();
    for (int c = 0; c < numChannels; ++c)
        moduleOutputs[static_cast<size_t>(c)].prepare(sampleRate, channelHeard(c, noSolo));
}

void Kestrum8AudioProcessor::releaseMasterBus()
{
    masterBus.clearDelay();
}

void Kestrum8AudioProcessor::prepareModuleEqs(double sampleRate)
{
    for (auto& eq : moduleEqs)
        eq.prepare(sampleRate);
}

void Kestrum8AudioProcessor::raiseKickDuck(float velocity)
{
    masterBus.raiseKickDuck(velocity);
}

juce::String Kestrum8AudioProcessor::getDelayTimeDisplayText() const
{
    return juce::String(delayTimeDisplayText(load(globalParams[delayTimeIndex], 0.18f),
                                             isOn(globalParams[delaySyncIndex], false), currentTempo.load()));
}

void Kestrum8AudioProcessor::renderChannelVoices(int channel, const ChannelParameters& record, float* out, int count)
{
    const auto c = static_cast<size_t>(channel);
    // The main voice renders into out first. The extra voices go through voiceRunBuffer and are
    // added on top.
    drumVoices[c]->processRun(record, out, count);

    // The polyphonic channels' extra voices only sound while their poly mode is on. They are
    // added in voice order, as a per-sample sum would add them, so the run changes no rounding.
    const int polySlot = polySlotOf(channel);
    // A negative slot marks a channel without extra voices.
    if (polySlot >= 0 && isOn(polyModeParams[static_cast<size_t>(polySlot)], false))
    {
        const int first = polyChannels[static_cast<size_t>(polySlot)].firstExtraVoice;
        for (int v = first; v < first + extraVoicesPerPolyChannel; ++v)
        {
            drumVoices[static_cast<size_t>(v)]->processRun(record, voiceRunBuffer.data(), count);
            for (int k = 0; k < count; ++k)
                out[k] += voiceRunBuffer[static_cast<size_t>(k)];
        }
    }
}

void Kestrum8AudioProcessor::renderSamples(juce::AudioBuffer<float>& buffer, int startSample, int numSamples)
{
    if (numSamples < 1)
        return;

    // Kept in a member rather than locals, because renderPendingRun is reached from
    // advanceSequencerClock while the clock loop below runs.
    auto& run = pendingRun;
    run.buffer = &buffer;
    run.standalone = isStandaloneWrapper();
    run.numBufferChannels = buffer.getNumChannels();
    run.masterOutputs = resolveMasterOutputs(outputChannelMap, run.numBufferChannels, run.standalone);
    run.next = startSample;

    masterBus.beginRange(readMasterControls(), currentTempo.load());

    // The clock runs ahead through the range; a step starting at sample i first renders every
    // sample before i (renderPendingRun), so its notes still start exactly at i.
    const int end = startSample + numSamples;
    for (int i = startSample; i < end; ++i)
        advanceSequencerClock(i);
    renderPendingRun(end);
    // Cleared once the range is done, so a later renderPendingRun returns at once and does not
    // write through a pointer to a buffer that has gone.
    run.buffer = nullptr;

    gainReductionMeter.store(masterBus.getGainReductionMeter());
}

void Kestrum8AudioProcessor::renderPendingRun(int endSample)
{
    auto& run = pendingRun;
    if (run.buffer == nullptr)
        return;
    // Splits what remains into runs. With a maxRunLength of 128, 300 pending samples render as
    // 128, 128 and 44. Afterwards run.next equals endSample, so a second call with the same end
    // renders nothing.
    while (run.next < endSample)
    {
        const int count = std::min(endSample - run.next, maxRunLength);
        renderRun(run.next, count);
        run.next += count;
    }
}

void Kestrum8AudioProcessor::renderRun(int startSample, int count)
{
    auto& buffer = *pendingRun.buffer;
    const bool standalone = pendingRun.standalone;
    const int numBufferChannels = pendingRun.numBufferChannels;
    const auto masterOutputs = pendingRun.masterOutputs;

    // One reading of every parameter for the whole run. Hosts automate at block boundaries, so
    // this changes nothing for them; a knob turned in the editor takes effect from the next run.
    const bool noSolo = noChannelSoloed();
    const bool preMute = isOn(globalParams[delayPreFaderIndex], true);
    // Held per channel so that both the quiet test and the module pass use this single reading.
    std::array<ModulePathInputs, numChannels> inputs {};
    std::array<ModuleGs3Eq::Settings, numChannels> eqSettings {};
    std::array<OutputDestination, numChannels> destinations {};

    for (int c = 0; c < numChannels; ++c)
    {
        const auto ch = static_cast<size_t>(c);
        auto& record = runRecords[ch];
        channelParams[ch].fill(record);
        renderChannelVoices(c, record, channelRunBuffers[ch].data(), count);

        auto& in = inputs[ch];
        in.heard = channelHeard(c, noSolo);
        in.sendOn = isOn(fxSendParams[ch], false);
        in.preMute = preMute;
        in.isKick = isKickChannel(c);
        in.hasModuleEq = hasModuleEq(c);
        in.altKick = isKickChannel(c) && kik9AlternativeModelSelected(record);
        in.eqPost = isOn(eqPostParams[ch], true);
        // Only modules with an equaliser read its parameters.
        if (in.hasModuleEq)
            eqSettings[ch] = readModuleEqSettings(c);
        destinations[ch] = resolveOutputRoute(outputRouteIndex(load(outputRouteParams[ch], 0.0f)), outputChannelMap,
                                              numBufferChannels, standalone);
    }

    // A module whose voices gave nothing this run, whose gate is not moving and whose equaliser
    // is empty would add exactly zero everywhere and change none of its state: it is skipped.
    std::array<bool, numChannels> quiet {};
    for (int c = 0; c < numChannels; ++c)
    {
        const auto ch = static_cast<size_t>(c);
        const auto& in = inputs[ch];
        // For the alternative kick model the module equaliser is left out of the quiet test.
        const bool eqApplies = in.hasModuleEq && ! in.altKick;
        // Called for every module, quiet or not, before isQuiet is asked.
        moduleEqs[ch].beginRun();
        quiet[ch] = isSilentRun(channelRunBuffers[ch].data(), count) && moduleOutputs[ch].isSettled(in)
                    && (! eqApplies || moduleEqs[ch].isQuiet(eqSettings[ch].isActive()));
    }

    // Module by module over the whole run, then the master bus over it. Every sum still gets its
    // terms in channel order sample by sample, so nothing rounds differently from a sample-major
    // loop. The kick comes first: the ducker follows it, and every other module needs the gain
    // the ducker gives it.
    static_assert(kickChannel == 0, "the kick is rendered before the modules it ducks");
    auto& sums = runSums;
    // The sums are reused members: only the first count samples are cleared, and only those are
    // read later.
    std::fill_n(sums.master.begin(), count, 0.0f);
    std::fill_n(sums.kick.begin(), count, 0.0f);
    std::fill_n(sums.delaySend.begin(), count, 0.0f);

    auto& analysers = moduleEqAnalyserBuffers;
    const auto renderModule = [&](int c) {
        const auto ch = static_cast<size_t>(c);
        if (quiet[ch])
            return;
        auto& in = inputs[ch];
        auto& module = moduleOutputs[ch];
        auto& eq = moduleEqs[ch];
        const auto& settings = eqSettings[ch];
        const auto& destination = destinations[ch];
        auto& capture = analysers[ch]->blockCapture;
        const bool toMaster = destination.isMaster();
        // The kick sums into its own buffer, so the ducker and finishRun receive it apart from the
        // other modules.
        float* masterTarget = isKickChannel(c) ? sums.kick.data() : sums.master.data();
        const float* x = channelRunBuffers[ch].data();

        // With the gate settled the module handles the whole run in one call. It gets the ducker's
        // gains, the scratch buffers and the equaliser as a run-wide callback.
        if (module.isSettled(in))
        {
            const auto result = module.processSettledRun(
                x, count, in, sums.duckGain.data(), sums.moduleProcessed.data(), sums.moduleSignal.data(),
                sums.delaySend.data(), [&eq, &settings](float* y, int n) { eq.processRunInPlace(y, n, settings); });
            if (! result.contributes)
                return;
            // The capture is indexed from the block's start. A run starting past its end writes
            // nothing, and one crossing the end is cut: with a capture of 512, a 64-sample run
            // starting at 480 copies 32.
            if (static_cast<size_t>(startSample) < capture.size())
                std::copy_n(sums.moduleProcessed.data(), std::min(count, static_cast<int>(capture.size()) - startSample),
                            capture.begin() + startSample);
            if (! result.audible)
                return;
            const float* signal = sums.moduleSignal.data();
            // A module routed away from the master adds to each of its destination channels
            // directly and bypasses the master bus.
            if (toMaster)
                for (int k = 0; k < count; ++k)
                    masterTarget[k] += signal[k];
            else
                for (int d = 0; d < destination.numChannels; ++d)
                    buffer.addFrom(destination.channels[static_cast<size_t>(d)], startSample, signal, count);
            return;
        }

        // The gate is fading: sample by sample.
        for (int k = 0; k < count; ++k)
        {
            const int i = startSample + k;
            // Overwritten per sample with the ducker's gain. For the kick this is the 1.0 filled
            // below.
            in.duckGain = sums.duckGain[static_cast<size_t>(k)];
            const auto s = module.process(x[k], in, [&eq, &settings](float v) { return eq.processInRun(v, settings); });
            if (!s.contributes)
                continue;

            // The same bound as the run-wide copy, checked per sample.
            if (static_cast<size_t>(i) < capture.size())
                capture[static_cast<size_t>(i)] = s.processedSample;

            sums.delaySend[static_cast<size_t>(k)] += s.delaySend;
            if (!s.audible)
                continue;

            if (toMaster)
                masterTarget[k] += s.signal;
            else
                for (int d = 0; d < destination.numChannels; ++d)
                    buffer.addSample(destination.channels[static_cast<size_t>(d)], i, s.signal);
        }
    };

    // The kick is never ducked; its gain is not read.
    std::fill_n(sums.duckGain.begin(), count, 1.0f);
    renderModule(kickChannel);
    // Reads the finished kick sum and writes the gains every later module reads, so it has to sit
    // between the kick and the rest.
    masterBus.duckRun(sums.kick.data(), sums.duckGain.data(), count);
    for (int c = kickChannel + 1; c < numChannels; ++c)
        renderModule(c);

    masterBus.finishRun(sums.master.data(), sums.kick.data(), sums.delaySend.data(), sums.out.data(), count);
    // Copied, not added, onto each master side. A negative index means that side has no channel.
    for (int side : { masterOutputs.left, masterOutputs.right })
        if (side >= 0)
            buffer.copyFrom(side, startSample, sums.out.data(), count);

    // Runs for every module with an equaliser, including quiet ones that skipped rendering this
    // run.
    for (int c = 0; c < numChannels; ++c)
        if (inputs[static_cast<size_t>(c)].hasModuleEq)
            moduleEqs[static_cast<size_t>(c)].endDecays();
}
