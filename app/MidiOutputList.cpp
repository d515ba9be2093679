/*
 * Builds and places the settings dialog's MIDI output rows. setRows throws away every button and
 * makes a fresh enable/clock pair per output, or a single disabled placeholder when there are
 * none. layoutRows then sizes the component and stacks the rows rowHeight apart, so it must follow
 * setRows to see the current buttons. Clicks reach the owner through onEnableChanged and
 * onClockChanged, keyed by device identifier.
 */
#include "app/MidiOutputList.h"

namespace druvex
{

void MidiOutputList::setRows(const std::vector<MidiOutputRow>& rows)
{
    // Clearing the owned arrays deletes the old buttons, and a deleted component leaves its
    // parent, so stale rows never linger beside the new ones.
    clockButtons.clear();
    enableButtons.clear();

    if (rows.empty())
    {
        // The placeholder goes into enableButtons only, so clockButtons stays empty and getNumRows
        // reports 0 for an empty device list.
        auto* none = enableButtons.add(std::make_unique<juce::ToggleButton>(noOutputsText));
        none->setEnabled(false);
        addAndMakeVisible(none);
        return;
    }

    for (const auto& row : rows)
    {
        auto* enable = enableButtons.add(std::make_unique<juce::ToggleButton>(row.name));
        auto* clock = clockButtons.add(std::make_unique<juce::ToggleButton>("MIDI CLOCK"));
        enable->setTooltip("Enable the MIDI output " + row.name);
        clock->setTooltip("Send DRUVEX MIDI Start, Stop and 24 PPQN clock to " + row.name);
        enable->setToggleState(row.enabled, juce::dontSendNotification);
        clock->setToggleState(row.clockSelected, juce::dontSendNotification);
        // A clock switch starts greyed out when its output is off.
        clock->setEnabled(row.enabled);

        // The buttons are rebuilt whenever the device list changes, so the handlers hold
        // identifiers, never row numbers.
        const auto identifier = row.identifier;
        // Switching an output off also clears its clock tick without a notification, so the
        // listener gets only the enable change, not a separate clock change.
        enable->onClick = [this, enable, clock, identifier] {
            const bool on = enable->getToggleState();
            clock->setEnabled(on);
            if (!on)
                clock->setToggleState(false, juce::dontSendNotification);
            if (onEnableChanged)
                onEnableChanged(identifier, on);
        };
        clock->onClick = [this, clock, identifier] {
            if (onClockChanged)
                onClockChanged(identifier, clock->getToggleState());
        };

        addAndMakeVisible(enable);
        addAndMakeVisible(clock);
    }
}

void MidiOutputList::layoutRows(int viewportWidth)
{
    const int width = juce::jmax(viewportWidth, 1);
    const int rows = getNumRows();
    // An empty list is still one row tall to hold the placeholder: three outputs give 72 px, none
    // gives 24 px.
    setSize(width, rowHeight * juce::jmax(rows, 1));

    // The clock column is capped by the viewport. At 400 px the clock button is 112 wide at x 288
    // and the enable button fills 288. At 80 px the clock button takes all 80 and the enable
    // button is 0 wide.
    const int clockWidth = juce::jmin(viewportWidth, clockButtonWidth);
    for (int i = 0; i < enableButtons.size(); ++i)
    {
        const int y = rowHeight * i;
        // OwnedArray returns null past its end, so the placeholder row (which has no clock button)
        // takes the full width in the else branch.
        if (auto* clock = clockButtons[i])
        {
            enableButtons[i]->setBounds(0, y, juce::jmax(viewportWidth - clockWidth, 0), rowHeight);
            clock->setBounds(juce::jmax(viewportWidth - clockWidth, 0), y, clockWidth, rowHeight);
        }
        else
        {
            enableButtons[i]->setBounds(0, y, width, rowHeight);
        }
    }
}

} // namespace druvex
