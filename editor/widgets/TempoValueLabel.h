#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace druvex
{

// A number field that is dragged or typed: dragging vertically counts whole steps, one per
// 4 pixels, upwards positive; a click (or a drag too short to reach a step) opens the text editor
// on release. The label's inherited onTextChange reports finished typing.
class TempoValueLabel : public juce::Label
{
public:
    // Called on every mouse-down, before any step.
    std::function<void()> onDragStart;
    // Called with the total steps since the mouse-down, each time that count changes.
    std::function<void(int)> onDragSteps;

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;

    bool wasDraggedSinceMouseDown() const noexcept { return wasDragged; }

private:
    float dragStartY = 0.0f;
    int lastDragSteps = 0;
    bool wasDragged = false;
};

} // namespace druvex
