#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace druvex
{

// A desktop window holding one module. It knows nothing of the editor: the editor gives it
// callbacks, each of which checks that the editor still exists.
class FloatingModuleWindow : public juce::DocumentWindow,
                             private juce::Timer
{
public:
    // Not on the desktop when `onDesktop` is false: with no display known there is nowhere to
    // put a native window, yet the module still floats and docks as usual.
    FloatingModuleWindow(const juce::String& title, bool onDesktop);
    ~FloatingModuleWindow() override;

    bool keyPressed(const juce::KeyPress&) override;
    bool keyStateChanged(bool isKeyDown) override;
    void resized() override;
    void moved() override;
    void broughtToFront() override;
    void activeWindowStatusChanged() override;
    // Closing only hides the window: the module stays floating until everything is docked.
    void closeButtonPressed() override;

    // Puts the window at `bounds` and keeps it there until the window manager has framed it.
    // Until the frame is known, a move places the frame where the window itself was meant to
    // be, so a window brought back would land a title bar lower than it was left.
    void placeWhenFramed(juce::Rectangle<int> bounds);

    std::function<bool(const juce::KeyPress&)> onKeyPress;
    std::function<bool(bool)> onKeyStateChange;
    std::function<void(juce::Rectangle<int>)> onBoundsChange;
    std::function<void()> onBroughtToFront;

private:
    void timerCallback() override;

    juce::Rectangle<int> placement;
    int placementTicksLeft = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(FloatingModuleWindow)
};

} // namespace druvex
