/*
 * Builds and drives the strip's bottom row. The constructor sets up each control and binds it to
 * its channel's parameter through an attachment. addTo parents the controls onto the strip, and
 * place copies their bounds from a computed StripLayout, so the owner calls addTo once and then
 * place on each layout pass. At run time showPattern and setCurrentStep only change key state. The
 * step numbers are recoloured only when the length differs from shownLength, and applySkin resets
 * that to -1 so the next showPattern recolours them.
 */
#include "editor/strip/BottomBlock.h"

#include "editor/look/DeskLookAndFeel.h"
#include "params/ChannelRoles.h"
#include "params/ParameterIDs.h"

#include <cmath>

namespace druvex
{

namespace
{
// Text colours used while configuring; volumeCaption's colour is replaced by applySkin, and the
// step numbers' colour is replaced by colourNumbers.
const juce::Colour cream(0xfff1e8d0);
const juce::Colour muted(0xffa9ad9a);
} // namespace

// NaN or infinity gives the full numSteps. Anything else is rounded to the nearest whole step and
// clamped, e.g. 0.4 gives 1, 7.6 gives 8, 2.5 gives 3 and 40 gives numSteps.
int patternLengthFrom(float rawLength) noexcept
{
    if (!std::isfinite(rawLength))
        return kestrum::numSteps;
    return juce::jlimit(1, kestrum::numSteps, static_cast<int>(std::round(rawLength)));
}

BottomBlock::BottomBlock(juce::AudioProcessorValueTreeState& state, int channel)
{
    // Builds this channel's parameter ID from a suffix; every attachment below goes through it
    // except the step keys, which have their own ID function.
    const auto id = [channel](const char* suffix) { return kestrum::getParameterID(channel, suffix); };

    // The button toggles itself, so the attachment below and the strip's onUserClick handler both
    // see the new state.
    velocityRandomButton.setClickingTogglesState(true);
    strip::configureRedButton(velocityRandomButton);
    velocityRandomButton.setTooltip("Randomise the step velocities; off brings back the ones from before");
    velocityRandomAttachment = strip::attach<strip::ButtonAttachment>(state, id("VelocityRandom"), velocityRandomButton);

    fxLed.setLedColour(juce::Colour(0xff5b9aaa));
    fxLed.setClickingTogglesState(true);
    fxLed.setTooltip("Send this module to the shared wet delay");
    fxAttachment = strip::attach<strip::ButtonAttachment>(state, id("FxSend"), fxLed);

    eqButton.setClickingTogglesState(true);
    strip::configureTextButton(eqButton, juce::Colour(0xff171916), juce::Colour(0xffa04a36), cream);
    eqButton.setTooltip("Show or hide the three-band GS3-inspired desk EQ; use MUTE to bypass it");

    volumeSlider.setComponentID(componentIds::moduleSlider);
    volumeSlider.setSliderStyle(juce::Slider::LinearHorizontal);
    volumeSlider.setTextBoxStyle(juce::Slider::NoTextBox, false, 0, 0);
    volumeAttachment = strip::attach<strip::SliderAttachment>(state, id("Volume"), volumeSlider);
    volumeCaption.configure("VOL", 10.5f, muted);

    // No attachment: the strip wires its click, and addTo adds it hidden until place gives it
    // bounds.
    strip::configureRedButton(randomNotesButton);
    randomNotesButton.setTooltip("Randomise active sequencer step notes");

    lengthSlider.setComponentID(componentIds::moduleSlider);
    lengthSlider.setSliderStyle(juce::Slider::LinearHorizontal);
    // A 28 by 16 editable box on the right with no decimals, so the length reads as a whole step
    // count and can be typed in.
    lengthSlider.setTextBoxStyle(juce::Slider::TextBoxRight, false, 28, 16);
    lengthSlider.setTextBoxIsEditable(true);
    lengthSlider.setNumDecimalPlacesToDisplay(0);
    lengthSlider.setColour(juce::Slider::trackColourId, juce::Colour(0xffc45b43));
    lengthSlider.setColour(juce::Slider::thumbColourId, juce::Colour(0xffc99d45));
    lengthSlider.setColour(juce::Slider::textBoxTextColourId, cream);
    lengthSlider.setColour(juce::Slider::textBoxBackgroundColourId, juce::Colour(0xff10120f));
    lengthSlider.setColour(juce::Slider::textBoxOutlineColourId, juce::Colour(0xff464c3c));
    lengthAttachment = strip::attach<strip::SliderAttachment>(state, id("SeqLength"), lengthSlider);
    strip::configureLabel(lengthCaption, 9.0f, juce::Justification::centredLeft);
    lengthCaption.setText("LEN", juce::dontSendNotification);
    strip::configureLabel(sequenceCaption, 10.5f, juce::Justification::centredLeft);
    sequenceCaption.setText("SEQ", juce::dontSendNotification);

    // Each key is bound to its step's on/off parameter. Numbers are one-based and steps 1, 5, 9
    // and 13 (indices divisible by 4) get the larger 8.8 size so the beats stand out.
    for (int i = 0; i < kestrum::numSteps; ++i)
    {
        auto& key = stepKeys[static_cast<size_t>(i)];
        key.setButtonText({});
        key.setClickingTogglesState(true);
        stepAttachments[static_cast<size_t>(i)] =
            strip::attach<strip::ButtonAttachment>(state, kestrum::getStepParameterID(channel, i), key);
        stepNumbers[static_cast<size_t>(i)].configure(juce::String(i + 1), i % 4 == 0 ? 8.8f : 7.4f, muted);
    }
}

void BottomBlock::addTo(juce::Component& strip)
{
    // All controls are shown except randomNotesButton, whose visibility place decides.
    for (juce::Component* c : std::initializer_list<juce::Component*> {
             &velocityRandomButton, &fxLed, &eqButton, &volumeCaption, &volumeSlider, &lengthCaption, &lengthSlider,
             &sequenceCaption })
        strip.addAndMakeVisible(c);
    strip.addChildComponent(randomNotesButton);
    for (size_t i = 0; i < stepKeys.size(); ++i)
    {
        strip.addAndMakeVisible(stepKeys[i]);
        strip.addAndMakeVisible(stepNumbers[i]);
    }
}

void BottomBlock::place(const StripLayout& layout)
{
    velocityRandomButton.setBounds(layout.velocityRandom);
    fxLed.setBounds(layout.fx);
    eqButton.setBounds(layout.eq);
    volumeCaption.setBounds(layout.volumeCaption);
    volumeSlider.setBounds(layout.volume);
    lengthCaption.setBounds(layout.lengthCaption);
    lengthSlider.setBounds(layout.length);
    randomNotesButton.setBounds(layout.randomNotes);
    // A channel whose layout gives this button no room keeps it hidden, even after a relayout.
    randomNotesButton.setVisible(!layout.randomNotes.isEmpty());
    sequenceCaption.setBounds(layout.sequenceCaption);
    for (size_t i = 0; i < stepKeys.size(); ++i)
    {
        stepKeys[i].setBounds(layout.stepKeys[i]);
        stepNumbers[i].setBounds(layout.stepNumbers[i]);
    }
}

void BottomBlock::applySkin(Skin newSkin, juce::Colour captionColour)
{
    skin = newSkin;
    for (auto* caption : { static_cast<juce::Label*>(&volumeCaption), &lengthCaption, &sequenceCaption })
        caption->setColour(juce::Label::textColourId, captionColour);
    // Keys draw themselves from the skin, so each one is told directly.
    for (auto& key : stepKeys)
        key.setSkin(skin);
    shownLength = -1; // the numbers' colours depend on the skin
}

// Keys whose index is below length are in the sequence. Each velocity is clamped to
// StepButton::minimumVelocity through 1, so a smaller value shows as that minimum.
void BottomBlock::showPattern(int length, const std::array<float, 16>& velocities)
{
    for (size_t i = 0; i < stepKeys.size(); ++i)
    {
        stepKeys[i].setInSequence(static_cast<int>(i) < length);
        stepKeys[i].setVelocity(juce::jlimit(StepButton::minimumVelocity, 1.0f, velocities[i]));
    }
    if (length != shownLength)
        colourNumbers(length);
}

// With length 6 in Deep, numbers 1 and 5 are gold, numbers 2 to 4 and 6 are grey at alpha 0.78,
// and numbers 7 to 16 are grey at alpha 0.34.
void BottomBlock::colourNumbers(int length)
{
    shownLength = length;
    const bool wake = skin == Skin::Wake;
    const juce::Colour beat(wake ? 0xff714600 : 0xffc99d45);
    const juce::Colour grey(wake ? 0xff303532 : 0xffa9ad9a);
    for (int i = 0; i < kestrum::numSteps; ++i)
    {
        const bool inPattern = i < length;
        const auto colour = inPattern ? (i % 4 == 0 ? beat : grey.withAlpha(wake ? 0.88f : 0.78f))
                                      : grey.withAlpha(wake ? 0.36f : 0.34f);
        stepNumbers[static_cast<size_t>(i)].setColour(juce::Label::textColourId, colour);
    }
}

// Exactly one key is lit when step is a valid index; -1 or any out-of-range value clears them all.
void BottomBlock::setCurrentStep(int step)
{
    for (int i = 0; i < kestrum::numSteps; ++i)
        stepKeys[static_cast<size_t>(i)].setCurrentStep(i == step);
}

} // namespace druvex
