#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace druvex
{

// One MIDI output as the settings dialog shows it.
struct MidiOutputRow
{
    juce::String name;
    juce::String identifier;
    bool enabled = false;
    bool clockSelected = false;
};

// The rows of the settings dialog's MIDI outputs: per output an enable switch and a clock switch,
// the clock switch usable only while the output is enabled. Without any output, one disabled row
// says so.
class MidiOutputList : public juce::Component
{
public:
    static constexpr int rowHeight = 24;
    static constexpr int clockButtonWidth = 112;
    static constexpr const char* noOutputsText = "(No MIDI outputs available)";

    void setRows(const std::vector<MidiOutputRow>& rows);
    // Sizes the list for a viewport this wide and places the rows.
    void layoutRows(int viewportWidth);

    // Outputs listed; the placeholder row of an empty list is not one (its button is enable button 0).
    int getNumRows() const noexcept { return clockButtons.size(); }
    juce::ToggleButton* getEnableButton(int row) const noexcept { return enableButtons[row]; }
    juce::ToggleButton* getClockButton(int row) const noexcept { return clockButtons[row]; }

    // A switch flipped by the user: the output's identifier and the switch's new state.
    std::function<void(const juce::String&, bool)> onEnableChanged;
    std::function<void(const juce::String&, bool)> onClockChanged;

private:
    juce::OwnedArray<juce::ToggleButton> enableButtons;
    juce::OwnedArray<juce::ToggleButton> clockButtons;
};

} // namespace druvex
