#pragma once

#include "editor/strip/ControlKinds.h"

#include <juce_graphics/juce_graphics.h>

#include <array>

namespace druvex
{

// Where everything of a channel strip goes, for a strip of a given size in its own pixels. A
// pure function of the size and of what the channel shows, so the layout is checked without
// building a single component. Empty rectangles are hidden controls.
struct StripLayoutInput
{
    int width = 332;
    int height = 444;
    int channel = 0;
    std::array<ControlKind, 24> kinds {};
    // The kick with one of its alternative models on: the drive-circuit switch takes the place
    // of the accent knob's row neighbour and the accent knob goes.
    bool kickModelsMode = false;
};

struct StripLayout
{
    bool narrow = false; // the output menu has a row of its own above the header

    // Header.
    juce::Rectangle<int> outputMenu, overwriteLed, overwriteCaption, undo, reset;
    juce::Rectangle<int> muteLed, muteCaption, soloLed, soloCaption, title, shortName;

    // Module controls: the control of each slot and its caption.
    std::array<juce::Rectangle<int>, 24> slotControls {}, slotCaptions {};
    juce::Rectangle<int> driveCircuitLed, driveCircuitCaption;

    // Bottom block.
    juce::Rectangle<int> bottomArea;
    juce::Rectangle<int> velocityRandom, fx, eq, volumeCaption, volume, lengthCaption, length, randomNotes,
        sequenceCaption;
    std::array<juce::Rectangle<int>, 16> stepKeys {}, stepNumbers {};

    // The equaliser panel, over the module controls when shown.
    juce::Rectangle<int> eqPanel;
};

StripLayout computeStripLayout(const StripLayoutInput& input);

// The bottom block alone, aligned to the bottom of the area it is given.
void placeBottomControls(StripLayout& layout, juce::Rectangle<int> area, bool withRandomNotes);

} // namespace druvex
