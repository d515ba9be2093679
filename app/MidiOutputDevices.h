#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

#include <functional>

namespace druvex
{

// Where the settings dialog learns which MIDI outputs exist: the system's outputs in the
// application, a fixed list in tests. Opening them goes through the clock-output list's own
// device opener.
using MidiOutputLister = std::function<juce::Array<juce::MidiDeviceInfo>()>;

inline juce::Array<juce::MidiDeviceInfo> systemMidiOutputs()
{
    return juce::MidiOutput::getAvailableDevices();
}

inline juce::StringArray identifiersOf(const juce::Array<juce::MidiDeviceInfo>& devices)
{
    juce::StringArray identifiers;
    for (const auto& device : devices)
        identifiers.add(device.identifier);
    return identifiers;
}

} // namespace druvex
