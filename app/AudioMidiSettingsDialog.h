#pragma once

#include "app/MidiOutputDevices.h"

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_gui_basics/juce_gui_basics.h>

class Kestrum8AudioProcessor;

namespace druvex
{

// Opens the Audio/MIDI Settings dialog centred on the main window and returns at once; the
// dialog owns its content and deletes it when closed (Escape closes it too).
juce::DialogWindow* showAudioMidiSettingsDialog(juce::AudioDeviceManager& deviceManager,
                                                Kestrum8AudioProcessor& processor, juce::PropertySet* settings,
                                                juce::Component* mainWindow,
                                                MidiOutputLister listOutputs = systemMidiOutputs);

} // namespace druvex
