#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace druvex::floating
{

// Where module windows may go: the user areas of the connected displays, in the desktop's order.
// Empty when the system knows of no display, as on a machine without a screen.
std::vector<juce::Rectangle<int>> connectedDisplayAreas();

// The area that shares the most of the editor's screen bounds; on equal shares the later one in
// the list wins. -1 when there is no area at all.
int areaHoldingMostOf(const std::vector<juce::Rectangle<int>>& areas, juce::Rectangle<int> editorBounds) noexcept;

// A window of size w x h at `position`, moved so that it lies inside `area`. When the area is
// smaller than the window its top-left corner stays inside, so the title bar can be grabbed.
juce::Point<int> keepInside(juce::Rectangle<int> area, juce::Point<int> position, int w, int h) noexcept;

// A window opened for the first time: a cascade from the editor's corner, four columns 28 px
// apart, the second row of channels a step lower, so every title stays readable.
juce::Point<int> cascadePosition(int channel, juce::Point<int> editorTopLeft) noexcept;

// Whether enough of the window lies on one of the areas for the performer to see and grab it.
bool isUsablyVisible(juce::Rectangle<int> window, const std::vector<juce::Rectangle<int>>& areas) noexcept;

// A window reopened at bounds saved earlier keeps them exactly while it is usably visible. Saved
// on a monitor that has been disconnected since, it keeps its size and moves into the display
// that holds the editor. With no display known there is nothing to keep it within, and the
// saved bounds stand.
juce::Rectangle<int> restoredBounds(juce::Rectangle<int> saved, const std::vector<juce::Rectangle<int>>& areas,
                                    juce::Rectangle<int> editorBounds) noexcept;

} // namespace druvex::floating
