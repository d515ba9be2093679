#pragma once

#include <juce_graphics/juce_graphics.h>

namespace druvex
{

// Where everything of the equaliser graph sits for a panel of a given size, and the mapping
// between the plot and frequency and gain. Frequencies run logarithmically over 20 Hz .. 20 kHz,
// gains linearly over +14 dB (top) .. -14 dB (bottom).
//
// Every size clamps at zero instead of going negative, so a panel squeezed to nothing still has
// a (degenerate) layout; the inverse mappings stay finite on an empty plot, because a drag that
// started on a real plot keeps delivering positions after the panel has shrunk.
struct GraphGeometry
{
    static constexpr float plotLeft = 32.0f;
    static constexpr float minFrequency = 20.0f;
    static constexpr float maxFrequency = 20000.0f;
    static constexpr float gainRange = 14.0f;

    float width = 0.0f;
    float height = 0.0f;
    float contentWidth = 0.0f; // the panel less its 12 px margins
    float headerHeight = 0.0f; // of the RESET, PRE/POST and MUTE buttons, which start at y 7
    float plotTop = 0.0f;
    float plotWidth = 0.0f;
    float plotHeight = 0.0f;

    juce::Rectangle<float> resetButton, postButton, muteButton;
    juce::Rectangle<int> analyserButton;

    static GraphGeometry forSize(int width, int height);

    float plotRight() const noexcept { return plotLeft + plotWidth; }
    float plotBottom() const noexcept { return plotTop + plotHeight; }
    juce::Rectangle<float> plot() const noexcept { return { plotLeft, plotTop, plotWidth, plotHeight }; }
    // Half-open, so an empty plot contains nothing.
    bool plotContains(juce::Point<float> p) const noexcept;

    float frequencyToX(float frequency) const noexcept;
    float xToFrequency(float x) const noexcept;
    float gainToY(float gainDb) const noexcept;
    float yToGain(float y) const noexcept;
};

// How far, in octaves, a band's width handles sit either side of its dot: half an octave at
// Q 1, closer as the band narrows.
float qHandleOctaves(float q) noexcept;

} // namespace druvex
