#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace druvex
{

// The tempo's slider: a drag moves it in whole beats per minute and keeps the fraction it had
// when the drag began (120.5 drags to 121.5, 122.5, ...); typed values keep their decimals.
class WholeStepTempoSlider : public juce::Slider
{
public:
    double snapValue(double attemptedValue, DragMode dragMode) override;
    void mouseDown(const juce::MouseEvent& e) override;

    // The fractional part of the value when the current drag began.
    double getDragFraction() const noexcept { return dragFraction; }

private:
    double dragFraction = 0.0;
};

} // namespace druvex
