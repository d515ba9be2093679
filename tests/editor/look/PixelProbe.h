#pragma once

// Off-screen rendering and pixel checks for the editor's drawing tests: no window is needed.

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <utility>

namespace kestrum::test
{

using namespace druvex;

// A transparent image of the given size with `draw(graphics)` applied.
template <typename Draw>
juce::Image renderImage(int width, int height, Draw&& draw)
{
    juce::Image image(juce::Image::ARGB, width, height, true);
    juce::Graphics g(image);
    std::forward<Draw>(draw)(g);
    return image;
}

inline juce::Image renderComponent(juce::Component& component)
{
    return renderImage(component.getWidth(), component.getHeight(),
                       [&](juce::Graphics& g) { component.paintEntireComponent(g, false); });
}

// Colours compared channel by channel, with room for anti-aliasing and premultiplied rounding.
inline ::testing::AssertionResult colourNear(juce::Colour actual, juce::Colour expected, int tolerance = 3)
{
    const auto close = [tolerance](juce::uint8 a, juce::uint8 b) { return std::abs(int(a) - int(b)) <= tolerance; };
    if (close(actual.getAlpha(), expected.getAlpha()) && close(actual.getRed(), expected.getRed())
        && close(actual.getGreen(), expected.getGreen()) && close(actual.getBlue(), expected.getBlue()))
        return ::testing::AssertionSuccess();

    return ::testing::AssertionFailure() << "got 0x" << actual.toDisplayString(true) << ", expected 0x"
                                         << expected.toDisplayString(true);
}

inline ::testing::AssertionResult pixelNear(const juce::Image& image, int x, int y, juce::Colour expected,
                                            int tolerance = 3)
{
    return colourNear(image.getPixelAt(x, y), expected, tolerance) << " at (" << x << ", " << y << ")";
}

// A mouse event of the main mouse source on `component`, for calling its handlers directly.
inline juce::MouseEvent mouseEventAt(juce::Component& component, juce::Point<float> position,
                                     juce::Point<float> downPosition, bool dragged = false)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), position,
                            juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier),
                            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                            juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                            juce::MouseInputSource::defaultTiltY, &component, &component, now, downPosition, now, 1,
                            dragged);
}

} // namespace kestrum::test
