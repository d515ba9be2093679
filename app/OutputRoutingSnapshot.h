#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

#include <functional>

namespace druvex
{

// The audio device's outputs as the editor offers them: how many the device names, and which of
// them are enabled (bit i for device output i + 1). Empty without a device.
struct OutputRoutingState
{
    int outputChannelCount = 0;
    juce::BigInteger activeOutputChannels;

    bool operator==(const OutputRoutingState& other) const
    {
        return outputChannelCount == other.outputChannelCount && activeOutputChannels == other.activeOutputChannels;
    }
    bool operator!=(const OutputRoutingState& other) const { return !(*this == other); }
};

// A message-thread copy of the device's outputs, kept current by the device manager's change
// broadcasts, so the editor can build its routing menus without touching the device.
class OutputRoutingSnapshot : private juce::ChangeListener
{
public:
    using Provider = std::function<OutputRoutingState(juce::AudioDeviceManager&)>;

    explicit OutputRoutingSnapshot(Provider provider = defaultProvider);
    ~OutputRoutingSnapshot() override;

    // Listens to this manager from now on (null: to none) and takes its state at once. Attaching
    // the manager already attached does nothing.
    void attach(juce::AudioDeviceManager* manager);
    juce::AudioDeviceManager* getDeviceManager() const noexcept { return deviceManager; }

    const OutputRoutingState& getState() const noexcept { return state; }

    // Called on the message thread after every refresh from the attached manager (attach and each
    // change), with that manager. The editor rebuilds the engine's output map from here, so audio
    // follows a device change even when no settings dialog is open.
    std::function<void(juce::AudioDeviceManager&)> onDeviceChange;

    // The one device manager of the standalone application, or null inside a plug-in host. The
    // application installs it at start-up; unset, the snapshot never attaches.
    static std::function<juce::AudioDeviceManager*()> findStandaloneDeviceManager;

    static OutputRoutingState defaultProvider(juce::AudioDeviceManager& manager);

    // The change callback, public so tests can send notifications from other broadcasters.
    void changeListenerCallback(juce::ChangeBroadcaster* source) override;

private:
    void refresh();

    Provider provider;
    juce::AudioDeviceManager* deviceManager = nullptr;
    OutputRoutingState state;
};

} // namespace druvex
