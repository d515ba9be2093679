#pragma once

#include "engine/PluginProcessor.h"

#include <algorithm>

namespace druvex
{

// What the editor may read of the running engine: the state the audio thread publishes through
// atomics, and the preset bookkeeping. Reading through this view keeps the editor off everything
// else in the processor; writes go through parameters and the processor's message-thread
// operations.
class EngineView
{
public:
    explicit EngineView(const Kestrum8AudioProcessor& processorToView)
        : processor(processorToView),
          syncToDaw(processor.parameters.getRawParameterValue(kestrum::ids::syncToDaw)),
          sequencerRun(processor.parameters.getRawParameterValue(kestrum::ids::sequencerRun)),
          tempoValue(processor.parameters.getRawParameterValue(kestrum::ids::tempo)),
          glue(processor.parameters.getRawParameterValue(kestrum::ids::glue))
    {
    }

    int channelStep(int channel) const noexcept { return processor.currentChannelSteps[index(channel)].load(); }
    int triggerCount(int channel) const noexcept { return processor.channelTriggerCounts[index(channel)].load(); }
    float currentTempo() const noexcept { return processor.currentTempo.load(); }
    float gainReduction() const noexcept { return processor.gainReductionMeter.load(); }

    // A missing parameter counts as off.
    bool syncToDawOn() const noexcept { return isOn(syncToDaw); }
    bool sequencerRunning() const noexcept { return isOn(sequencerRun); }
    bool glueOn() const noexcept { return isOn(glue); }
    float tempoParameter() const noexcept { return tempoValue != nullptr ? tempoValue->load() : 120.0f; }

    juce::String delayTimeText() const { return processor.getDelayTimeDisplayText(); }

    juce::StringArray presetNames() const { return processor.getPresetNames(); }
    juce::String currentPresetName() const { return processor.presets.getCurrentName(); }
    juce::String defaultPresetName() const { return processor.presets.defaultPresetName; }

    bool isStandalone() const noexcept { return processor.isStandaloneWrapper(); }

    // A parameter's value as the audio thread reads it, for displays polled by the timer; null
    // when the layout has no such parameter.
    const std::atomic<float>* rawValue(const juce::String& id) const
    {
        return processor.parameters.getRawParameterValue(id);
    }

    // Whether live recording overwrote the step and undo can take it back.
    bool hasOverwriteBackup(int channel, int step) const noexcept { return processor.hasOverwriteBackup(channel, step); }

    // Where each module window was when an editor last saw it; survives the editor.
    kestrum::FloatingModuleState floatingModule(int channel) const noexcept
    {
        return processor.getFloatingModuleRecords().get(channel);
    }

    // The processor's own outputs: what a module can be routed to inside a plug-in host.
    int processorOutputChannels() const noexcept { return processor.getTotalNumOutputChannels(); }

    // The device rate the engine was prepared at; 0 before the first prepareToPlay.
    double sampleRate() const noexcept { return processor.getSampleRate(); }

    // Moves up to maxSamples of the module's latest output, oldest first, out of the engine's
    // analyser buffer into dest, and gives how many. The audio thread is the buffer's only
    // writer and the channel's equaliser graph its only reader, so neither side waits or locks.
    int readAnalyserSamples(int channel, float* dest, int maxSamples) const noexcept
    {
        if (channel < 0 || channel >= kestrum::numChannels || maxSamples <= 0)
            return 0;
        auto* analyser = processor.moduleEqAnalyserBuffers[static_cast<size_t>(channel)].get();
        if (analyser == nullptr)
            return 0;
        const auto scope = analyser->fifo.read(juce::jmin(maxSamples, analyser->fifo.getNumReady()));
        std::copy_n(analyser->ringSamples.begin() + scope.startIndex1, scope.blockSize1, dest);
        std::copy_n(analyser->ringSamples.begin() + scope.startIndex2, scope.blockSize2, dest + scope.blockSize1);
        return scope.blockSize1 + scope.blockSize2;
    }

private:
    static size_t index(int channel) noexcept
    {
        return static_cast<size_t>(juce::jlimit(0, kestrum::numChannels - 1, channel));
    }
    static bool isOn(const std::atomic<float>* handle) noexcept { return handle != nullptr && handle->load() >= 0.5f; }

    const Kestrum8AudioProcessor& processor;
    const std::atomic<float>* syncToDaw;
    const std::atomic<float>* sequencerRun;
    const std::atomic<float>* tempoValue;
    const std::atomic<float>* glue;
};

} // namespace druvex
