#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

namespace druvex
{

// Where a band's dot and its two width handles are drawn; a band that is off has neither.
struct BandMarks
{
    bool enabled = false;
    juce::Point<float> dot;
    float lowHandleX = 0.0f;
    float highHandleX = 0.0f;
};

using GraphMarks = std::array<BandMarks, 3>;

// The band whose dot lies within `radius` of p, -1 for none. Dots that overlap go to the later
// band, the one drawn on top.
int findNodeNear(const GraphMarks& marks, juce::Point<float> p, float radius) noexcept;

// The band whose width handle is under p: the nearest handle within 15 px (later band on a tie),
// or else the band with p in the strip beside its dot where handles of a narrow band lie.
int findQHandleNear(const GraphMarks& marks, juce::Point<float> p) noexcept;

// Whether p lies where dragging sideways would set the band's width: level with the dot, beside
// it or near one of its handles.
bool isOverQHandleArea(const GraphMarks& marks, juce::Point<float> p, int band) noexcept;

} // namespace druvex
