#include "editor/widgets/TempoValueLabel.h"

#include <cmath>

namespace druvex
{

// Finished typing needs no hook of ours: the framework calls onTextChange right after
// textWasEdited() on both ways out of the editor, so calling it there too would set the value twice.

void TempoValueLabel::mouseDown(const juce::MouseEvent& e)
{
    dragStartY = e.position.y;
    lastDragSteps = 0;
    wasDragged = false;

    if (onDragStart != nullptr)
        onDragStart();
}

void TempoValueLabel::mouseDrag(const juce::MouseEvent& e)
{
    // std::lround, not juce::roundToInt: half a step (2 pixels) must already count as one, and
    // roundToInt rounds halves to even.
    const auto steps = static_cast<int>(std::lround((dragStartY - e.position.y) * 0.25f));
    if (steps == lastDragSteps)
        return;

    wasDragged = true;
    hideEditor(true);
    lastDragSteps = steps;

    if (onDragSteps != nullptr)
        onDragSteps(steps);
}

void TempoValueLabel::mouseUp(const juce::MouseEvent&)
{
    if (!wasDragged && isEnabled())
        showEditor();
}

} // namespace druvex
