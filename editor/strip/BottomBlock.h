#pragma once

#include "editor/look/Skin.h"
#include "editor/strip/StripControls.h"
#include "editor/strip/StripLayout.h"
#include "editor/widgets/ControlLabel.h"
#include "editor/widgets/LedButton.h"
#include "editor/widgets/StepButton.h"
#include "editor/widgets/UserGestureButton.h"

#include <array>

namespace druvex
{

// The strip's bottom: V RAN, FX, EQ, volume, pattern length (and RND NOTES on the bass), and the
// sixteen step keys with their numbers.
class BottomBlock
{
public:
    BottomBlock(juce::AudioProcessorValueTreeState& state, int channel);

    void addTo(juce::Component& strip);
    void place(const StripLayout& layout);
    void applySkin(Skin skin, juce::Colour captionColour);

    // The pattern as the timer reads it: keys past the length dim, each key shows its velocity,
    // and the numbers of keys in the pattern mark every fourth step. Repaints only what changed.
    void showPattern(int length, const std::array<float, 16>& velocities);
    // -1 lights no key.
    void setCurrentStep(int step);

    UserGestureButton<juce::TextButton> velocityRandomButton { "V RAN" };
    LedButton fxLed { "FX" };
    juce::TextButton eqButton { "EQ" }, randomNotesButton { "RND NOTES" };
    juce::Slider volumeSlider, lengthSlider;
    ControlLabel volumeCaption;
    juce::Label lengthCaption, sequenceCaption;
    std::array<UserGestureButton<StepButton>, 16> stepKeys;
    std::array<ControlLabel, 16> stepNumbers;

private:
    void colourNumbers(int length);

    Skin skin = Skin::Deep;
    int shownLength = -1;
    std::unique_ptr<strip::ButtonAttachment> velocityRandomAttachment, fxAttachment;
    std::unique_ptr<strip::SliderAttachment> volumeAttachment, lengthAttachment;
    std::array<std::unique_ptr<strip::ButtonAttachment>, 16> stepAttachments;
};

// The pattern length the keys show for the raw SeqLength value: whole steps, 1 to 16.
int patternLengthFrom(float rawLength) noexcept;

} // namespace druvex
