#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>

namespace druvex
{

// The clock delay, -50 to +50 whole milliseconds, as a bar growing from the centre. Clicking or
// dragging sets the value under the pointer, letting go commits it, a double click returns to 0.
class MidiClockDelayBar : public juce::Component, public juce::SettableTooltipClient
{
public:
    static constexpr int limitMs = 50;

    MidiClockDelayBar();

    int getValue() const noexcept { return value; }
    // Shows a value without reporting it (the engine's delay when the dialog opens).
    void setValue(float milliseconds);

    // The value the bar gives at x on a bar of this width; nothing on a bar too narrow to point at.
    static std::optional<int> valueAt(float x, int width);
    // "+7 MS", "-7 MS", "0 MS".
    static juce::String textFor(int milliseconds);

    std::function<void(float)> onChange;
    std::function<void()> onCommit;

    void paint(juce::Graphics&) override;
    void mouseDown(const juce::MouseEvent&) override;
    void mouseDrag(const juce::MouseEvent&) override;
    void mouseUp(const juce::MouseEvent&) override;
    void mouseDoubleClick(const juce::MouseEvent&) override;

private:
    void followPointer(float x);
    void change(int newValue);

    int value = 0;
};

} // namespace druvex
