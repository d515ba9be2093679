/*
 * Stateless hit tests over the band marks the graph computes: the nearest dot, the nearest width
 * handle, or the strip beside a dot. Every test skips disabled bands, and none of them touches
 * parameters.
 */
#include "editor/graph/GraphHitTests.h"

#include <cmath>
#include <limits>

namespace druvex
{

namespace
{
constexpr float handleRadius = 15.0f;

// An index outside the array gives null instead of a read past its end.
const BandMarks* marksOf(const GraphMarks& marks, int band) noexcept
{
    return band >= 0 && band < static_cast<int>(marks.size()) ? &marks[static_cast<size_t>(band)] : nullptr;
}
} // namespace

int findNodeNear(const GraphMarks& marks, juce::Point<float> p, float radius) noexcept
{
    int found = -1;
    float best = std::numeric_limits<float>::max();
    for (int b = 0; b < static_cast<int>(marks.size()); ++b)
    {
        const auto& m = marks[static_cast<size_t>(b)];
        if (!m.enabled)
            continue;
        const float d = m.dot.getDistanceFrom(p);
        // Using <= against best lets a later band win an exact tie, matching the drawing order.
        if (d <= radius && d <= best)
        {
            best = d;
            found = b;
        }
    }
    return found;
}

bool isOverQHandleArea(const GraphMarks& marks, juce::Point<float> p, int band) noexcept
{
    const auto* m = marksOf(marks, band);
    if (m == nullptr || !m->enabled || std::abs(p.y - m->dot.y) > handleRadius)
        return false;
    const float dx = std::abs(p.x - m->dot.x);
    // Within 15 px vertically, p counts if it is 16 to 40 px to either side of the dot, or within
    // 14 px horizontally of either handle.
    return (dx >= 16.0f && dx <= 40.0f) || std::abs(p.x - m->lowHandleX) <= 14.0f
           || std::abs(p.x - m->highHandleX) <= 14.0f;
}

int findQHandleNear(const GraphMarks& marks, juce::Point<float> p) noexcept
{
    int found = -1;
    float best = std::numeric_limits<float>::max();
    for (int b = 0; b < static_cast<int>(marks.size()); ++b)
    {
        const auto& m = marks[static_cast<size_t>(b)];
        if (!m.enabled)
            continue;
        const float d = std::min(p.getDistanceFrom({ m.lowHandleX, m.dot.y }),
                                 p.getDistanceFrom({ m.highHandleX, m.dot.y }));
        if (d <= handleRadius && d <= best)
        {
            best = d;
            found = b;
        }
    }
    // A direct handle hit wins. Only when no handle is within 15 px does the strip fallback run,
    // and it picks the band whose dot is nearest (the earlier band on a tie, since < is strict).
    if (found >= 0)
        return found;

    best = std::numeric_limits<float>::max();
    for (int b = 0; b < static_cast<int>(marks.size()); ++b)
    {
        if (!isOverQHandleArea(marks, p, b))
            continue;
        const float d = marks[static_cast<size_t>(b)].dot.getDistanceFrom(p);
        if (d < best)
        {
            best = d;
            found = b;
        }
    }
    return found;
}

} // namespace druvex
