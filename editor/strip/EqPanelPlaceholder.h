#pragma once

#include "editor/look/Skin.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace druvex
{

// Where the module's equaliser graph goes when the EQ button is on. Until the graph exists it is
// an empty panel over the module controls; the graph will take this member's place in the strip.
class EqPanelPlaceholder : public juce::Component
{
public:
    void setSkin(Skin newSkin)
    {
        skin = newSkin;
        repaint();
    }

    void paint(juce::Graphics& g) override
    {
        const auto area = getLocalBounds().toFloat().reduced(0.5f);
        g.setColour(juce::Colour(skin == Skin::Wake ? 0xffc9cdcc : 0xff10120f));
        g.fillRoundedRectangle(area, 4.0f);
        g.setColour(juce::Colour(0xff464c3c));
        g.drawRoundedRectangle(area, 4.0f, 1.0f);
    }

private:
    Skin skin = Skin::Deep;
};

} // namespace druvex
