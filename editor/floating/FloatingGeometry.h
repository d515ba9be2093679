#pragma once

#include "editor/frame/CanvasLayout.h"

#include <juce_graphics/juce_graphics.h>

#include <algorithm>

namespace druvex::floating
{

// How far a module window may be resized, from the strip's size when it was floated (w x h):
// down to half (never so small that the controls become unreadable), up to three times.
struct WindowLimits
{
    int minWidth, minHeight, maxWidth, maxHeight;
    double aspectRatio;
};

constexpr WindowLimits moduleWindowLimits(int w, int h) noexcept
{
    return { std::max(w / 2, 300), std::max(h / 2, 360), std::max(3 * w, 1400), std::max(3 * h, 1600),
             static_cast<double>(w) / static_cast<double>(std::max(h, 1)) };
}

// The strip keeps the layout of the size it was floated at and is scaled, uniformly and centred,
// to whatever size its window is given.
inline juce::AffineTransform fitStripTransform(int width, int height, int designW, int designH) noexcept
{
    const float dw = static_cast<float>(std::max(designW, 1));
    const float dh = static_cast<float>(std::max(designH, 1));
    const float s = std::max(std::min(static_cast<float>(height) / dh, static_cast<float>(width) / dw), 0.01f);
    return juce::AffineTransform::scale(s).translated((static_cast<float>(width) - s * dw) / 2.0f,
                                                      (static_cast<float>(height) - s * dh) / 2.0f);
}

// The size the editor goes back to when every module is docked: the width it had before the
// header-only layout, within the editor's limits, and the height the canvas's proportions give.
inline juce::Point<int> dockedEditorSize(int rememberedWidth) noexcept
{
    const auto limits = editorResizeLimits(false, false);
    int width = std::clamp(rememberedWidth, limits.minWidth, limits.maxWidth);
    const int height = juce::roundToInt(static_cast<double>(width) * designHeight / designWidth);
    if (height < limits.minHeight)
        width = limits.minWidth;
    else if (height > limits.maxHeight)
        width = limits.maxWidth;
    return { width, std::clamp(height, limits.minHeight, limits.maxHeight) };
}

// The editor's size is remembered for docking only when it is a docked size at all.
constexpr bool isRememberedDockedSize(int width, int height) noexcept
{
    return width >= 900 && height >= 685;
}

} // namespace druvex::floating
