/*
 * Checks OutputRoutingSnapshot, which copies the current audio device's output channel count and
 * enabled outputs and keeps that copy current from the device manager's change broadcasts. attach
 * reads once and afterwards reacts only to that manager; attaching null clears the copy. In the
 * standalone application the editor finds the manager through a replaceable static hook on a timer
 * tick and rebuilds the processor's output channel map from the state. Inside a plug-in host it
 * never attaches.
 */
#include "app/OutputRoutingSnapshot.h"
#include "editor/PluginEditor.h"
#include "tests/support/FakeAudioDevice.h"
#include "tests/support/ProcessorFixture.h"

#include <gtest/gtest.h>

namespace kestrum::test
{

using namespace druvex;

namespace
{
// Builds a mask with exactly the listed bits set, so bits({ 0, 1, 4, 5 }) enables outputs 0, 1, 4
// and 5.
juce::BigInteger bits(std::initializer_list<int> set)
{
    juce::BigInteger b;
    for (int i : set)
        b.setBit(i);
    return b;
}

// Installs a stand-in for the application's device-manager search for one test.
struct StandaloneDevices
{
    // The hook is static, so the destructor resets it to null to keep one test's manager from
    // reaching the next test.
    explicit StandaloneDevices(juce::AudioDeviceManager* manager)
    {
        OutputRoutingSnapshot::findStandaloneDeviceManager = [manager] { return manager; };
    }
    ~StandaloneDevices() { OutputRoutingSnapshot::findStandaloneDeviceManager = nullptr; }
};
} // namespace

TEST(OutputRoutingSnapshot, CopiesTheDevicesOutputsAndFollowsItsChanges)
{
    juce::AudioDeviceManager devices;
    // An eight-channel fake device with four outputs enabled.
    openFakeDevice(devices, 8, bits({ 0, 1, 4, 5 }));
    ASSERT_NE(devices.getCurrentAudioDevice(), nullptr);

    OutputRoutingSnapshot snapshot;
    // Before attach the state is the default, empty one.
    EXPECT_EQ(snapshot.getState(), OutputRoutingState {});
    snapshot.attach(&devices);
    EXPECT_EQ(snapshot.getState(), (OutputRoutingState { 8, bits({ 0, 1, 4, 5 }) }));

    // Enabling outputs 3 and 4 reaches the snapshot with the manager's next broadcast.
    auto setup = devices.getAudioDeviceSetup();
    setup.outputChannels = bits({ 0, 1, 2, 3, 4, 5 });
    devices.setAudioDeviceSetup(setup, true);
    // The manager's broadcast is asynchronous, so pending messages are delivered by hand before
    // the state is checked.
    devices.dispatchPendingMessages();
    EXPECT_EQ(snapshot.getState(), (OutputRoutingState { 8, bits({ 0, 1, 2, 3, 4, 5 }) }));

    // Choosing no device (as the settings dialog does) closes it and leaves nothing to route to.
    setup.outputDeviceName = {};
    devices.setAudioDeviceSetup(setup, true);
    devices.dispatchPendingMessages();
    ASSERT_EQ(devices.getCurrentAudioDevice(), nullptr);
    EXPECT_EQ(snapshot.getState(), OutputRoutingState {});
}

TEST(OutputRoutingSnapshot, IgnoresOtherBroadcastersAndDetaches)
{
    juce::AudioDeviceManager devices;
    int reads = 0;
    // The reader counts its calls and puts the count into the state, so every read is visible.
    OutputRoutingSnapshot snapshot([&reads](juce::AudioDeviceManager&) {
        ++reads;
        return OutputRoutingState { reads, {} };
    });
    juce::ChangeBroadcaster stranger;

    snapshot.changeListenerCallback(&stranger); // not attached: nothing to read
    EXPECT_EQ(reads, 0);
    snapshot.attach(&devices);
    EXPECT_EQ(reads, 1);
    snapshot.attach(&devices); // the same manager again changes nothing
    EXPECT_EQ(reads, 1);
    snapshot.changeListenerCallback(&stranger);
    EXPECT_EQ(reads, 1);
    snapshot.changeListenerCallback(&devices);
    EXPECT_EQ(reads, 2);

    // Detaching clears the state and stops later broadcasts from being read.
    snapshot.attach(nullptr);
    EXPECT_EQ(snapshot.getState(), OutputRoutingState {});
    snapshot.changeListenerCallback(&devices);
    EXPECT_EQ(reads, 2);
}

TEST(OutputRoutingSnapshot, TheStandaloneEditorAttachesAndRebuildsTheEnginesOutputMap)
{
    juce::AudioDeviceManager devices;
    openFakeDevice(devices, 8, bits({ 0, 1, 4, 5 }));
    StandaloneDevices standalone(&devices);

    auto processor = makeProcessor(true);
    Kestrum8AudioProcessorEditor editor(*processor);
    // One timer tick is enough for the editor to find the manager through the hook and attach.
    editor.timerCallback();
    EXPECT_EQ(editor.getOutputRoutingSnapshot().getDeviceManager(), &devices);
    EXPECT_EQ(editor.getOutputRoutingSnapshot().getState(), (OutputRoutingState { 8, bits({ 0, 1, 4, 5 }) }));
    // With outputs 0, 1, 4 and 5 enabled, map entry 4 holds 2 and entry 2 holds -1.
    EXPECT_EQ(processor->outputChannelMap[4].load(), 2);
    EXPECT_EQ(processor->outputChannelMap[2].load(), -1);

    // A device change with no settings dialog open still moves the engine's map.
    auto setup = devices.getAudioDeviceSetup();
    setup.outputChannels = bits({ 0, 1, 2, 3 });
    devices.setAudioDeviceSetup(setup, true);
    devices.dispatchPendingMessages();
    // After switching to outputs 0 to 3, the entries swap: entry 2 holds 2 and entry 4 holds -1.
    EXPECT_EQ(processor->outputChannelMap[2].load(), 2);
    EXPECT_EQ(processor->outputChannelMap[4].load(), -1);
}

TEST(OutputRoutingSnapshot, NeverAttachesInsideAPlugInHost)
{
    juce::AudioDeviceManager devices;
    openFakeDevice(devices, 8, bits({ 0, 1 }));
    StandaloneDevices standalone(&devices); // even when something offers a manager

    // With false the processor is built as a plug-in; even three ticks with a manager on offer
    // leave the snapshot detached.
    auto processor = makeProcessor(false);
    Kestrum8AudioProcessorEditor editor(*processor);
    for (int tick = 0; tick < 3; ++tick)
        editor.timerCallback();
    EXPECT_EQ(editor.getOutputRoutingSnapshot().getDeviceManager(), nullptr);
    EXPECT_EQ(editor.getOutputRoutingSnapshot().getState(), OutputRoutingState {});
}

} // namespace kestrum::test
