#include "editor/widgets/WholeStepTempoSlider.h"

#include <cmath>

namespace druvex
{

double WholeStepTempoSlider::snapValue(double attemptedValue, DragMode dragMode)
{
    if (dragMode == notDragging)
        return attemptedValue;

    // Whole steps are counted from the fraction, not from zero: rounding the attempted value
    // itself would move 120.5 to 121.5 on a mere click, as the framework's mouse-down already
    // asks for the unchanged value. The clamp keeps the fraction at both ends of the range.
    const auto lowest = std::ceil(getMinimum() - dragFraction);
    const auto highest = std::floor(getMaximum() - dragFraction);
    if (highest < lowest)
        return attemptedValue; // a range narrower than one step holds no other value with this fraction
    return dragFraction + juce::jlimit(lowest, highest, std::round(attemptedValue - dragFraction));
}

void WholeStepTempoSlider::mouseDown(const juce::MouseEvent& e)
{
    const auto value = getValue();
    dragFraction = value - std::floor(value);
    Slider::mouseDown(e);
}

} // namespace druvex
