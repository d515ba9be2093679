/*
 * Builds a strip's header: the title and short name from the channel catalogue, the output menu,
 * the undo and reset buttons, and the overwrite, mute and solo lamps attached to the channel's
 * parameters. The constructor only configures the parts. addTo adds every part to the strip, place
 * sets their bounds from a StripLayout, and applySkin changes the title font and the text colours.
 */
#include "editor/strip/StripHeader.h"

#include "editor/look/DeskLookAndFeel.h"
#include "editor/look/Fonts.h"
#include "params/ParameterIDs.h"

namespace druvex
{

namespace
{
// These LEDs show no text, the lamp fills the whole button, and each click flips the state that
// the button attachment passes on to the parameter.
void configureLampOnly(LedButton& led, juce::Colour colour, const juce::String& tooltip)
{
    led.setButtonText({});
    led.setLedFillsButton(true);
    led.setLedColour(colour);
    led.setClickingTogglesState(true);
    led.setTooltip(tooltip);
}
} // namespace

StripHeader::StripHeader(juce::AudioProcessorValueTreeState& state, int channel)
{
    const auto& row = kestrum::getChannelDescriptor(channel);
    // Builds this channel's full parameter ID from a suffix. attach leaves a lamp unattached if
    // that ID does not exist.
    const auto id = [channel](const char* suffix) { return kestrum::getParameterID(channel, suffix); };

    strip::configureLabel(title, 18.0f, juce::Justification::centred);
    title.setText(row.name, juce::dontSendNotification);
    strip::configureLabel(shortName, 12.0f, juce::Justification::centred);
    shortName.setText(row.shortName, juce::dontSendNotification);

    configureLampOnly(overwriteLed, juce::Colour(0xffc45b43), "MIDI Span Ext. Seq Overwrite");
    overwriteAttachment = strip::attach<strip::ButtonAttachment>(state, id("SeqOverwrite"), overwriteLed);
    overwriteCaption.configure("OVERWRITE\nSEQ", 9.0f, juce::Colour(0xffa9ad9a));

    undoButton.setTooltip("Undo Overwrite");
    undoButton.setComponentID(componentIds::moduleUndo);
    strip::configureRedButton(undoButton);
    // UNDO starts disabled, unlike RESET.
    undoButton.setEnabled(false);

    resetButton.setTooltip("Reset Sequencer");
    resetButton.setComponentID(componentIds::moduleReset);
    strip::configureRedButton(resetButton);

    configureLampOnly(muteLed, juce::Colour(0xffc45b43), "Mute");
    muteAttachment = strip::attach<strip::ButtonAttachment>(state, id("Mute"), muteLed);
    muteCaption.configure("MUTE", 10.5f, juce::Colour(0xffa9ad9a));

    configureLampOnly(soloLed, juce::Colour(0xffffd34f), "Solo");
    soloAttachment = strip::attach<strip::ButtonAttachment>(state, id("Solo"), soloLed);
    soloCaption.configure("SOLO", 10.5f, juce::Colour(0xffa9ad9a));
}

void StripHeader::addTo(juce::Component& strip)
{
    for (juce::Component* c : std::initializer_list<juce::Component*> {
             &title, &shortName, &outputMenu, &overwriteLed, &overwriteCaption, &undoButton, &resetButton, &muteLed,
             &muteCaption, &soloLed, &soloCaption })
        strip.addAndMakeVisible(c);
}

void StripHeader::place(const StripLayout& layout)
{
    outputMenu.setBounds(layout.outputMenu);
    overwriteLed.setBounds(layout.overwriteLed);
    overwriteCaption.setBounds(layout.overwriteCaption);
    undoButton.setBounds(layout.undo);
    resetButton.setBounds(layout.reset);
    muteLed.setBounds(layout.muteLed);
    muteCaption.setBounds(layout.muteCaption);
    soloLed.setBounds(layout.soloLed);
    soloCaption.setBounds(layout.soloCaption);
    title.setBounds(layout.title);
    shortName.setBounds(layout.shortName);
}

void StripHeader::applySkin(Skin skin, juce::Colour titleColour, juce::Colour captionColour)
{
    // The Wake skin uses the title face at 18 pt; any other skin uses the monospaced face at 15
    // pt.
    title.setFont(skin == Skin::Wake ? titleFontOptions(18.0f) : monoFontOptions(15.0f, true));
    title.setColour(juce::Label::textColourId, titleColour);
    outputMenu.setColour(juce::ComboBox::textColourId, titleColour);
    // The casts give the list a single element type, juce::Label*, because the captions are
    // ControlLabels.
    for (auto* caption : { &shortName, static_cast<juce::Label*>(&overwriteCaption),
                           static_cast<juce::Label*>(&muteCaption), static_cast<juce::Label*>(&soloCaption) })
        caption->setColour(juce::Label::textColourId, captionColour);
}

} // namespace druvex
