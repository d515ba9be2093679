#pragma once

#include "editor/look/Skin.h"

#include <juce_core/juce_core.h>

class Kestrum8AudioProcessor;

namespace druvex
{

// The application's own keys in its settings file; the framework's holder and window keep theirs
// ("audioSetup", "filterState", "windowX", ...).
namespace settingsKey
{
constexpr const char* interfaceSkin = "interfaceSkin";
constexpr const char* midiOutputIdentifiers = "midiOutputIdentifiers";
constexpr const char* midiClockOutputIdentifiers = "midiClockOutputIdentifiers";
// Named like the preset property that carries the same delay.
constexpr const char* midiClockOutputDelayMs = "midiClockOutputDelayMs";
} // namespace settingsKey

// The stored skin; Deep without settings or without a usable value.
Skin readInterfaceSkin(const juce::PropertySet* settings);
void writeInterfaceSkin(juce::PropertySet& settings, Skin skin);

// Writes the enabled MIDI outputs, the clock outputs (identifiers one per line) and the clock
// delay as the engine holds them now.
void storeMidiClockSettings(juce::PropertySet& settings, Kestrum8AudioProcessor& processor);

// Start-up: hands the stored choices back to the engine and opens those of the stored outputs
// that are present. Outputs that are absent stay in the lists, so unplugging a device for one
// session does not forget it. A missing delay keeps the engine's own.
void restoreMidiClockSettings(const juce::PropertySet& settings, Kestrum8AudioProcessor& processor,
                              const juce::StringArray& availableOutputIdentifiers);

} // namespace druvex
