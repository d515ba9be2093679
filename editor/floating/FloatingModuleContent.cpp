/*
 * Shows a strip the editor still owns, laid out once at its floated size and scaled uniformly and
 * centred to whatever size this component is given; the destructor clears the transform before
 * giving the strip back.
 */
#include "editor/floating/FloatingModuleContent.h"

#include "editor/floating/FloatingGeometry.h"

#include <algorithm>

namespace druvex
{

FloatingModuleContent::FloatingModuleContent(juce::Component& stripToShow, int w, int h)
    : strip(stripToShow), designWidth(std::max(w, 1)), designHeight(std::max(h, 1))
{
    strip.setTransform({});
    addAndMakeVisible(strip);
    setSize(designWidth, designHeight);
}

FloatingModuleContent::~FloatingModuleContent()
{
    strip.setTransform({});
    removeChildComponent(&strip);
}

void FloatingModuleContent::resized()
{
    // The transform is cleared first so that setBounds works in design units. The fit transform
    // then maps that design-sized strip onto the current size.
    strip.setTransform({});
    strip.setBounds(0, 0, designWidth, designHeight);
    strip.setTransform(floating::fitStripTransform(getWidth(), getHeight(), designWidth, designHeight));
}

} // namespace druvex
