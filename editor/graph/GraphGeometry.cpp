/*
 * Builds the equaliser panel's layout from its pixel size and maps between plot coordinates and
 * frequency or gain. Every derived length is clamped at zero. The inverse mappings clamp their
 * input to the plot and return an edge value when the plot is empty or the input is NaN.
 */
#include "editor/graph/GraphGeometry.h"

#include <algorithm>
#include <cmath>

namespace druvex
{

namespace
{
// Three decades: 20 Hz to 20 kHz.
const float decadesSpan = std::log(1000.0f);

// A header slot of `slotWidth` ending at `right`; the button leaves a pixel either side.
juce::Rectangle<float> headerButton(float right, float slotWidth, float height)
{
    // The button starts one pixel inside its slot and is two pixels narrower, at a fixed y of 7;
    // for example, right 500 and slot 52 give x 449 and width 50.
    return { right - slotWidth + 1.0f, 7.0f, std::max(slotWidth - 2.0f, 0.0f), height };
}
} // namespace

GraphGeometry GraphGeometry::forSize(int widthInPixels, int heightInPixels)
{
    GraphGeometry g;
    g.width = static_cast<float>(std::max(widthInPixels, 0));
    g.height = static_cast<float>(std::max(heightInPixels, 0));
    const float w = g.width;
    const float h = g.height;
    const float l = std::max(w - 24.0f, 0.0f);
    g.contentWidth = l;

    // The panel height less 10, capped at 22, then less 4, never negative; a 200 px panel gives
    // 18.
    g.headerHeight = std::max(std::min(std::max(h - 10.0f, 0.0f), 22.0f) - 4.0f, 0.0f);
    const float m = std::max(h - 24.0f, 0.0f);
    // Worked example for height 300: m is 276 and o is 40, so plotTop is 57 and plotHeight is 276
    // - 40 - 44 - 10 = 182.
    const float o = std::min(m, 40.0f);
    g.plotTop = o + 17.0f;
    // Width 600 gives a plot 536 wide, ending at x 568.
    g.plotWidth = std::max(std::max(w - 16.0f, 0.0f) - 48.0f, 0.0f);
    g.plotHeight = std::max((m - o) - std::min(m - o, 44.0f) - 10.0f, 0.0f);

    // Buttons are placed leftwards from the right content edge: MUTE in the last 52 px, PRE/POST
    // 48 px wide after a 54 px step, RESET 52 px wide after a 104 px step.
    const float right = 12.0f + l;
    g.muteButton = headerButton(right, std::min(l, 52.0f), g.headerHeight);
    const float afterMute = std::min(l, 54.0f);
    g.postButton = headerButton(right - afterMute, std::min(l - afterMute, 48.0f), g.headerHeight);
    const float afterPost = std::min(l, 104.0f);
    g.resetButton = headerButton(right - afterPost, std::min(l - afterPost, 52.0f), g.headerHeight);

    const int li = static_cast<int>(l);
    const int c = std::min(li, 164);
    const int b = std::max(heightInPixels - 16, 0);
    const int e = std::min(b, 20);
    // Centred in the content width and at most 164 px wide, vertically centred in a bottom strip
    // of up to 20 px; 600 by 300 gives x 12 + (576 - 164) / 2 = 218 and y 284 - 20 + 8 + 1 = 273.
    g.analyserButton = { 12 + (li - c) / 2, b - e + 8 + (e - 18) / 2, c, 18 };
    return g;
}

bool GraphGeometry::plotContains(juce::Point<float> p) const noexcept
{
    return p.x >= plotLeft && p.x < plotRight() && p.y >= plotTop && p.y < plotBottom();
}

float GraphGeometry::frequencyToX(float frequency) const noexcept
{
    // The negated test sends NaN, like anything below 20 Hz, to the left edge.
    if (!(frequency >= minFrequency))
        return plotLeft;
    return plotLeft + plotWidth * std::log(std::min(frequency, maxFrequency) / minFrequency) / decadesSpan;
}

float GraphGeometry::xToFrequency(float x) const noexcept
{
    if (!(plotWidth > 0.0f))
        return minFrequency;
    const float t = (x - plotLeft) / plotWidth;
    if (!(t >= 0.0f))
        return minFrequency;
    // A t above 1 is capped, so x past the plot gives 20 kHz; t 0.5 gives 20 times the square root
    // of 1000, about 632 Hz.
    return minFrequency * std::pow(1000.0f, std::min(t, 1.0f));
}

float GraphGeometry::gainToY(float gainDb) const noexcept
{
    // Gain is clamped to plus or minus 14 dB; 0 dB lands halfway down the plot.
    return plotTop + plotHeight * (gainRange - juce::jlimit(-gainRange, gainRange, gainDb)) / (2.0f * gainRange);
}

float GraphGeometry::yToGain(float y) const noexcept
{
    if (!(plotHeight > 0.0f))
        return 0.0f;
    const float limited = juce::jlimit(plotTop, plotBottom(), y);
    return gainRange - 2.0f * gainRange * (limited - plotTop) / plotHeight;
}

float qHandleOctaves(float q) noexcept
{
    // A Q below 0.05, or NaN, puts the handles 10 octaves out. Q is capped at 12, so the handles
    // never come closer than 1/24 octave; Q 2 gives a quarter octave.
    if (!(q >= 0.05f))
        return 10.0f;
    return 0.5f / std::min(q, 12.0f);
}

} // namespace druvex
