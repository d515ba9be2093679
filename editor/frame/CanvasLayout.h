#pragma once

#include <juce_graphics/juce_graphics.h>

namespace druvex
{

// Everything in the editor is laid out on one fixed design canvas and scaled uniformly to the
// window, so the instrument keeps its proportions at every size.
inline constexpr int designWidth = 1380;
inline constexpr int designHeight = 1050;
// The header band alone, shown while every module floats in its own window.
inline constexpr int compactDesignHeight = 126;
// A window in full screen keeps a strip at the top free for the system's own bar.
inline constexpr int fullScreenTopInset = 24;

struct CanvasTransform
{
    float scale = 1.0f;
    int offsetX = 0;
    int offsetY = 0;

    juce::Rectangle<int> apply(juce::Rectangle<int> design) const noexcept
    {
        return { juce::roundToInt(scale * static_cast<float>(design.getX())) + offsetX,
                 juce::roundToInt(scale * static_cast<float>(design.getY())) + offsetY,
                 juce::roundToInt(scale * static_cast<float>(design.getWidth())),
                 juce::roundToInt(scale * static_cast<float>(design.getHeight())) };
    }
};

// The canvas is centred horizontally and scaled to fit; a window squeezed to nothing still gets
// a small positive scale, so no bound or drawing transform degenerates.
inline CanvasTransform computeCanvasTransform(int width, int height, bool compact, bool fullScreen) noexcept
{
    const float topInset = fullScreen ? static_cast<float>(fullScreenTopInset) : 0.0f;
    const float canvasHeight = static_cast<float>(compact ? compactDesignHeight : designHeight);
    const float usableHeight = std::max(static_cast<float>(height) - 2.0f * topInset, 1.0f);
    const float scale = std::max(std::min(usableHeight / canvasHeight,
                                          static_cast<float>(width) / static_cast<float>(designWidth)),
                                 0.01f);
    CanvasTransform t;
    t.scale = scale;
    t.offsetY = juce::roundToInt(topInset);
    t.offsetX = juce::roundToInt((static_cast<float>(width) - static_cast<float>(designWidth) * scale) / 2.0f);
    return t;
}

// Channels 0 to 3 form the top row of strips, 4 to 7 the bottom row.
inline juce::Rectangle<int> stripDesignBounds(int channel) noexcept
{
    return { (channel % 4) * 340 + 14, (channel / 4) * 452 + 140, 332, 444 };
}

// Where a floating module's placeholder is drawn, just inside its strip's place.
inline juce::Rectangle<float> floatingPlaceholderBounds(int channel) noexcept
{
    return { static_cast<float>((channel % 4) * 340 + 16), static_cast<float>((channel / 4) * 452 + 142), 328.0f,
             440.0f };
}

struct ResizeLimits
{
    int minWidth, minHeight, maxWidth, maxHeight;
    double aspectRatio; // 0: free
};

inline ResizeLimits editorResizeLimits(bool fullScreen, bool compact) noexcept
{
    if (fullScreen)
        return { 1, 1, 32768, 32768, 0.0 };
    if (compact)
        return { designWidth, compactDesignHeight, designWidth, compactDesignHeight,
                 static_cast<double>(designWidth) / compactDesignHeight };
    return { 900, 685, 2760, 2100, static_cast<double>(designWidth) / designHeight };
}

} // namespace druvex
