/*
 * Moves the application's own settings between its property file and the engine: the skin by name,
 * the enabled MIDI outputs and clock outputs, and the clock delay. Storing reads both identifier
 * lists under the clock outputs' lock. Restoring sets both lists and opens the present devices
 * under that same lock. The delay is handled outside the lock through the processor.
 */
#include "app/StandaloneSettings.h"

#include "engine/PluginProcessor.h"

#include <cmath>

namespace druvex
{

Skin readInterfaceSkin(const juce::PropertySet* settings)
{
    if (settings == nullptr)
        return Skin::Deep;
    // A missing key reads as "Deep" before skinFromName converts it.
    return skinFromName(settings->getValue(settingsKey::interfaceSkin, "Deep"));
}

void writeInterfaceSkin(juce::PropertySet& settings, Skin skin)
{
    settings.setValue(settingsKey::interfaceSkin, skinName(skin));
}

void storeMidiClockSettings(juce::PropertySet& settings, Kestrum8AudioProcessor& processor)
{
    auto& outputs = processor.getMidiClockOutputs();
    {
        // Both lists from one moment: a switch flipped between the two reads must not store a
        // clock output that is not enabled.
        const juce::ScopedLock sl(outputs.getLock());
        // Identifiers are joined with newlines, which StringArray::fromLines splits back apart on
        // restore.
        settings.setValue(settingsKey::midiOutputIdentifiers, outputs.getMidiOutputIdentifiers().joinIntoString("\n"));
        settings.setValue(settingsKey::midiClockOutputIdentifiers,
                          outputs.getMidiClockOutputIdentifiers().joinIntoString("\n"));
    }
    // The delay is stored rounded to whole milliseconds, so 12.6 ms comes back as 13.
    settings.setValue(settingsKey::midiClockOutputDelayMs, juce::roundToInt(processor.getMidiClockDelayMs()));
}

void restoreMidiClockSettings(const juce::PropertySet& settings, Kestrum8AudioProcessor& processor,
                              const juce::StringArray& availableOutputIdentifiers)
{
    // Only the standalone wrapper takes these choices; inside a plug-in host the engine keeps its
    // own.
    if (!processor.isStandaloneWrapper())
        return;

    auto& outputs = processor.getMidiClockOutputs();
    {
        const juce::ScopedLock sl(outputs.getLock());
        outputs.setIdentifiers(juce::StringArray::fromLines(settings.getValue(settingsKey::midiOutputIdentifiers)),
                               juce::StringArray::fromLines(settings.getValue(settingsKey::midiClockOutputIdentifiers)));
        // The opening of present devices happens in the same locked section as setting the lists,
        // so anything else taking that lock never sees new lists without the matching device
        // update.
        outputs.updateOutputs(availableOutputIdentifiers);
    }

    if (settings.containsKey(settingsKey::midiClockOutputDelayMs))
    {
        const auto text = settings.getValue(settingsKey::midiClockOutputDelayMs).trim();
        // Text that is not a number (a hand-edited file) keeps the engine's delay.
        if (text.containsOnly("+-0123456789.") && text.containsAnyOf("0123456789"))
            processor.setMidiClockDelayMs(static_cast<float>(text.getDoubleValue()));
    }
}

} // namespace druvex
