#pragma once

#include <juce_core/juce_core.h>

#include <array>

namespace druvex
{

// What a module control slot shows, decided by the parameter it edits: on/off parameters get a
// switch, parameters with a short list of named values a chooser, everything else a knob. Two
// controls have drawings of their own.
enum class ControlKind
{
    none,           // slot not used by the channel
    knob,
    toggle,
    chooser,
    modeSwitch,     // the chord synthesiser's FM / OBH pill switch
    waveformSlider  // the general drum's three-position waveform selector
};

ControlKind controlKindOf(juce::StringRef suffix);

// The texts of a chooser, in the parameter's choice order (empty for any other suffix).
juce::StringArray chooserItemsOf(juce::StringRef suffix);

// Every slot of a channel, from the channel catalogue.
std::array<ControlKind, 24> controlKindsOf(int channel);

} // namespace druvex
