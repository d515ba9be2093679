#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <utility>

namespace druvex
{

// A button that tells the user's own clicks from state pushed into it. A parameter attachment
// sets the toggle state with a synchronous click notification, so onClick also runs when a
// preset loads, a host automates or undoes: an action that must follow only the user (randomise
// the velocities, make one kick model exclusive, restore a step's notes) goes into onUserClick.
// It runs for a mouse click, the keyboard and accessibility presses, and nothing else, after the
// click has been handled everywhere else (so an attached parameter already holds the new state).
template <typename ButtonBase>
class UserGestureButton : public ButtonBase
{
public:
    using ButtonBase::ButtonBase;

    std::function<void()> onUserClick;

    void mouseDown(const juce::MouseEvent& e) override
    {
        asGesture([&] { ButtonBase::mouseDown(e); });
    }

    void mouseUp(const juce::MouseEvent& e) override
    {
        asGesture([&] { ButtonBase::mouseUp(e); });
    }

    // Keyboard presses and accessibility actions arrive as triggerClick(), a posted command.
    void handleCommandMessage(int commandId) override
    {
        asGesture([&] { ButtonBase::handleCommandMessage(commandId); });
    }

protected:
    using ButtonBase::clicked;
    void clicked(const juce::ModifierKeys& modifiers) override
    {
        ButtonBase::clicked(modifiers);
        clickedByUser = clickedByUser || inGesture;
    }

private:
    template <typename Handle>
    void asGesture(Handle&& handle)
    {
        juce::Component::SafePointer<juce::Component> self(this);
        inGesture = true;
        clickedByUser = false;
        handle();
        if (self == nullptr)
            return;
        inGesture = false;
        if (std::exchange(clickedByUser, false) && onUserClick)
            onUserClick();
    }

    bool inGesture = false;
    bool clickedByUser = false;
};

} // namespace druvex
