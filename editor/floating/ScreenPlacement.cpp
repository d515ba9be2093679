/*
 * Decides where module windows may sit on the connected displays. The display areas are gathered
 * once and passed to the checks here. restoredBounds keeps saved bounds when isUsablyVisible
 * passes. Otherwise it picks the display holding most of the editor, using areaHoldingMostOf, and
 * moves the window into it with keepInside. cascadePosition gives a window's first position,
 * relative to the editor.
 */
#include "editor/floating/ScreenPlacement.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>

namespace druvex::floating
{

namespace
{
// A window is usable when this much of it (or all of it, when smaller) is on one display.
constexpr int minimumVisibleSide = 48;

int64_t overlapArea(juce::Rectangle<int> a, juce::Rectangle<int> b) noexcept
{
    const auto common = a.getIntersection(b);
    // Widening before the multiply keeps the product of the two int sides from overflowing int.
    return static_cast<int64_t>(common.getWidth()) * static_cast<int64_t>(common.getHeight());
}
} // namespace

std::vector<juce::Rectangle<int>> connectedDisplayAreas()
{
    std::vector<juce::Rectangle<int>> areas;
    for (const auto& display : juce::Desktop::getInstance().getDisplays().displays)
        if (!display.userArea.isEmpty())
            areas.push_back(display.userArea);
    return areas;
}

int areaHoldingMostOf(const std::vector<juce::Rectangle<int>>& areas, juce::Rectangle<int> editorBounds) noexcept
{
    int best = -1;
    // Starting at -1 lets an area with zero overlap still be chosen, so a non-empty list never
    // yields -1. The >= lets the later area win ties.
    int64_t bestOverlap = -1;
    for (size_t i = 0; i < areas.size(); ++i)
    {
        const auto overlap = overlapArea(areas[i], editorBounds);
        if (overlap >= bestOverlap)
        {
            bestOverlap = overlap;
            best = static_cast<int>(i);
        }
    }
    return best;
}

juce::Point<int> keepInside(juce::Rectangle<int> area, juce::Point<int> position, int w, int h) noexcept
{
    // Upper limit first, then the lower one, which wins when the window is larger than the area.
    const int x = std::max(area.getX(), std::min(position.x, area.getRight() - w));
    // For example, an area spanning y 0 to 1080 with h = 500 and position.y = 900 gives min(900,
    // 580) = 580, and max(0, 580) = 580.
    const int y = std::max(area.getY(), std::min(position.y, area.getBottom() - h));
    return { x, y };
}

juce::Point<int> cascadePosition(int channel, juce::Point<int> editorTopLeft) noexcept
{
    // For example, channel 2 lands at editor + (92, 42) and channel 5 at editor + (64, 84).
    return { editorTopLeft.x + 36 + 28 * (channel % 4), editorTopLeft.y + (channel < 4 ? 42 : 84) };
}

bool isUsablyVisible(juce::Rectangle<int> window, const std::vector<juce::Rectangle<int>>& areas) noexcept
{
    // A side shorter than 48 px must lie wholly on the display. For example, a 30 x 200 window
    // needs a common part of at least 30 x 48.
    const int needW = std::min(window.getWidth(), minimumVisibleSide);
    const int needH = std::min(window.getHeight(), minimumVisibleSide);
    return std::any_of(areas.begin(), areas.end(), [&](juce::Rectangle<int> area) {
        const auto common = area.getIntersection(window);
        return !common.isEmpty() && common.getWidth() >= needW && common.getHeight() >= needH;
    });
}

juce::Rectangle<int> restoredBounds(juce::Rectangle<int> saved, const std::vector<juce::Rectangle<int>>& areas,
                                    juce::Rectangle<int> editorBounds) noexcept
{
    if (areas.empty() || isUsablyVisible(saved, areas))
        return saved;
    // Reached only with a non-empty list, so the index here is never -1.
    const auto& area = areas[static_cast<size_t>(areaHoldingMostOf(areas, editorBounds))];
    return saved.withPosition(keepInside(area, saved.getPosition(), saved.getWidth(), saved.getHeight()));
}

} // namespace druvex::floating
