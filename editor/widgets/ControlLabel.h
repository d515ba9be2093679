#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace druvex
{

// A caption on the desk: centred, up to two lines, squeezed rather than cut when it is long.
// Captions never take clicks, so the control beneath them gets the mouse.
class ControlLabel : public juce::Label
{
public:
    void configure(const juce::String& text, float fontSize, juce::Colour colour);

    void paint(juce::Graphics& g) override;
};

} // namespace druvex
