/*
 * Keeps a message-thread copy of the audio device's output count and active outputs. attach
 * registers the snapshot as a change listener with one manager. Each broadcast from that manager
 * reruns the provider and then calls onDeviceChange. Both attach and the destructor unregister
 * from the previous manager, so no manager keeps a listener pointing at a destroyed snapshot.
 */
#include "OutputRoutingSnapshot.h"

namespace druvex
{

std::function<juce::AudioDeviceManager*()> OutputRoutingSnapshot::findStandaloneDeviceManager;

// An empty provider falls back to defaultProvider, so refresh always has a function to call.
OutputRoutingSnapshot::OutputRoutingSnapshot(Provider providerToUse)
    : provider(providerToUse ? std::move(providerToUse) : Provider(defaultProvider))
{
}

OutputRoutingSnapshot::~OutputRoutingSnapshot()
{
    if (deviceManager != nullptr)
        deviceManager->removeChangeListener(this);
}

OutputRoutingState OutputRoutingSnapshot::defaultProvider(juce::AudioDeviceManager& manager)
{
    auto* device = manager.getCurrentAudioDevice();
    // When no device is open, the state is empty: 0 outputs and no active bits.
    if (device == nullptr)
        return {};
    return { device->getOutputChannelNames().size(), device->getActiveOutputChannels() };
}

void OutputRoutingSnapshot::attach(juce::AudioDeviceManager* manager)
{
    // Re-attaching the same manager skips the refresh and does not register a second listener.
    if (manager == deviceManager)
        return;

    if (deviceManager != nullptr)
        deviceManager->removeChangeListener(this);

    deviceManager = manager;
    if (deviceManager == nullptr)
    {
        state = {};
        return;
    }
    deviceManager->addChangeListener(this);
    refresh();
}

void OutputRoutingSnapshot::changeListenerCallback(juce::ChangeBroadcaster* source)
{
    // Broadcasts from any other broadcaster are ignored, as are broadcasts arriving after a
    // detach.
    if (deviceManager == nullptr || source != deviceManager)
        return;
    refresh();
}

void OutputRoutingSnapshot::refresh()
{
    // The state is replaced before the callback runs, so onDeviceChange already sees the new
    // values through getState.
    state = provider(*deviceManager);
    if (onDeviceChange)
        onDeviceChange(*deviceManager);
}

} // namespace druvex
