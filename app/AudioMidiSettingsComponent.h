#pragma once

#include "app/MidiClockDelayBar.h"
#include "app/MidiOutputDevices.h"
#include "app/MidiOutputList.h"

#include <juce_audio_utils/juce_audio_utils.h>

class Kestrum8AudioProcessor;

namespace druvex
{

// The content of the Audio/MIDI Settings dialog: the device selector, the MIDI outputs with their
// clock switches, and the clock delay. While it is open it also keeps the engine in step with the
// devices: the output channel map on every device change, and the open clock outputs once a
// second, so a MIDI device plugged in or pulled out shows up (or goes) within a second. Every
// MIDI choice is written to the settings at once.
class DruvexAudioMidiSettingsComponent : public juce::Component,
                                         private juce::ChangeListener,
                                         private juce::Timer
{
public:
    static constexpr int maxOutputChannels = 128;
    static constexpr const char* headerText =
        "Outputs 1-2: Master + FX  |  Assign mono or stereo module direct outputs from each module's OUT menu";

    // settings may be null (nothing is stored then).
    DruvexAudioMidiSettingsComponent(juce::AudioDeviceManager& deviceManager, Kestrum8AudioProcessor& processor,
                                     juce::PropertySet* settings, MidiOutputLister listOutputs = systemMidiOutputs);
    ~DruvexAudioMidiSettingsComponent() override;

    void paint(juce::Graphics&) override;
    void resized() override;

    // What the timer does each second; public so tests need not wait for it.
    void updateAudioOutputMapping();
    void updateMidiOutputs();

    juce::AudioDeviceSelectorComponent& getDeviceSelector() noexcept { return deviceSelector; }
    MidiOutputList& getMidiOutputList() noexcept { return midiOutputList; }
    MidiClockDelayBar& getClockDelayBar() noexcept { return clockDelayBar; }
    const juce::Label& getMidiOutputsLabel() const noexcept { return midiOutputsLabel; }
    const juce::Label& getClockDelayLabel() const noexcept { return clockDelayLabel; }
    const juce::Viewport& getMidiOutputViewport() const noexcept { return midiOutputViewport; }

private:
    void changeListenerCallback(juce::ChangeBroadcaster*) override;
    void timerCallback() override;
    void layoutMidiOutputButtons();
    void commit();
    void enableOutput(const juce::String& identifier, bool enabled);
    void selectClock(const juce::String& identifier, bool selected);
    bool drivesMidiOutputs() const noexcept;

    juce::AudioDeviceSelectorComponent deviceSelector;
    juce::Label midiOutputsLabel;
    juce::Viewport midiOutputViewport;
    MidiOutputList midiOutputList;
    juce::Label clockDelayLabel;
    MidiClockDelayBar clockDelayBar;

    juce::String outputSignature;
    juce::AudioDeviceManager& deviceManager;
    Kestrum8AudioProcessor& processor;
    juce::PropertySet* settings;
    MidiOutputLister listOutputs;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(DruvexAudioMidiSettingsComponent)
};

} // namespace druvex
