/*
 * Sets up a caption label in the monospaced bold font and draws it centred, letting clicks pass
 * through.
 */
#include "editor/widgets/ControlLabel.h"

#include "editor/look/Fonts.h"

namespace druvex
{

void ControlLabel::configure(const juce::String& text, float fontSize, juce::Colour colour)
{
    setFont(monoFontOptions(fontSize, true));
    setJustificationType(juce::Justification::centred);
    setText(text, juce::dontSendNotification);
    setColour(juce::Label::textColourId, colour);
    setInterceptsMouseClicks(false, false);
}

void ControlLabel::paint(juce::Graphics& g)
{
    g.setColour(findColour(juce::Label::textColourId));
    g.setFont(getFont());
    // Text is inset 1 pixel at each side and may take two lines, squeezed down to 72 % width
    // before it fails to fit.
    g.drawFittedText(getText(), juce::Rectangle<int>(1, 0, getWidth() - 2, getHeight()), juce::Justification::centred,
                     2, 0.72f);
}

} // namespace druvex
