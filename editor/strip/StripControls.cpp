/*
 * Shared styling helpers for the strip's labels and text buttons.
 */
#include "editor/strip/StripControls.h"

#include "editor/look/Fonts.h"

namespace druvex::strip
{

void configureLabel(juce::Label& label, float size, juce::Justification justification)
{
    label.setFont(monoFontOptions(size, true));
    label.setJustificationType(justification);
    // The label and its children ignore clicks, so clicks reach whatever lies beneath.
    label.setInterceptsMouseClicks(false, false);
}

void configureTextButton(juce::TextButton& button, juce::Colour off, juce::Colour on, juce::Colour text)
{
    button.setColour(juce::TextButton::buttonColourId, off);
    button.setColour(juce::TextButton::buttonOnColourId, on);
    button.setColour(juce::TextButton::textColourOffId, text);
    // The text colour is the same in both states; only the fill tells on from off.
    button.setColour(juce::TextButton::textColourOnId, text);
}

void configureRedButton(juce::TextButton& button)
{
    configureTextButton(button, juce::Colour(0xff5b1e17), juce::Colour(0xffc45b43), juce::Colour(0xfff1e8d0));
}

} // namespace druvex::strip
