#include "editor/floating/FloatingModuleWindow.h"

namespace druvex
{

FloatingModuleWindow::FloatingModuleWindow(const juce::String& title, bool onDesktop)
    : juce::DocumentWindow(title, juce::Colour(0xff323839), juce::DocumentWindow::allButtons, onDesktop)
{
}

FloatingModuleWindow::~FloatingModuleWindow()
{
    stopTimer();
    // Whatever happens while the window comes down concerns no one any more.
    onKeyPress = nullptr;
    onKeyStateChange = nullptr;
    onBoundsChange = nullptr;
    onBroughtToFront = nullptr;
}

bool FloatingModuleWindow::keyPressed(const juce::KeyPress& key)
{
    return onKeyPress ? onKeyPress(key) : false;
}

bool FloatingModuleWindow::keyStateChanged(bool isKeyDown)
{
    if (onKeyStateChange)
        onKeyStateChange(isKeyDown);
    return false;
}

void FloatingModuleWindow::resized()
{
    juce::DocumentWindow::resized();
    if (onBoundsChange)
        onBoundsChange(getBounds());
}

void FloatingModuleWindow::moved()
{
    juce::DocumentWindow::moved();
    if (onBoundsChange)
        onBoundsChange(getBounds());
}

void FloatingModuleWindow::broughtToFront()
{
    juce::DocumentWindow::broughtToFront();
    if (onBroughtToFront)
        onBroughtToFront();
}

void FloatingModuleWindow::activeWindowStatusChanged()
{
    juce::DocumentWindow::activeWindowStatusChanged();
    if (isActiveWindow() && onBroughtToFront)
        onBroughtToFront();
}

void FloatingModuleWindow::placeWhenFramed(juce::Rectangle<int> bounds)
{
    placement = bounds;
    setBounds(bounds);
    // The frame usually arrives within a few hundred milliseconds of showing, later on a busy
    // machine; the watch gives up after three seconds.
    placementTicksLeft = 75;
    startTimer(40);
}

void FloatingModuleWindow::timerCallback()
{
    auto* peer = getPeer();
    if (peer == nullptr || --placementTicksLeft <= 0)
    {
        stopTimer();
        return;
    }
    const auto frame = peer->getFrameSizeIfPresent();
    if (!frame || (frame->getTopAndBottom() == 0 && frame->getLeftAndRight() == 0))
        return;
    stopTimer();
    // The framework may not have heard where the window manager put the window, and then
    // believes it is already in place and would send nothing: step aside and back, so the
    // window system hears the position again, now with the frame allowed for.
    setBounds(placement.translated(0, 1));
    setBounds(placement);
}

void FloatingModuleWindow::closeButtonPressed()
{
    setVisible(false);
}

} // namespace druvex
