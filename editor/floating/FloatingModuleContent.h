#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace druvex
{

// The inside of a module window: the channel's strip, borrowed from the editor while it floats,
// laid out at the size it had when floated and scaled to fit. Deleting the content hands the
// strip back untouched; the editor owns it throughout.
class FloatingModuleContent : public juce::Component
{
public:
    FloatingModuleContent(juce::Component& strip, int designWidth, int designHeight);
    ~FloatingModuleContent() override;

    void resized() override;

    int getDesignWidth() const noexcept { return designWidth; }
    int getDesignHeight() const noexcept { return designHeight; }

private:
    juce::Component& strip;
    const int designWidth;
    const int designHeight;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(FloatingModuleContent)
};

} // namespace druvex
