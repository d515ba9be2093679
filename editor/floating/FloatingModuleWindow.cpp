#include "editor/floating/FloatingModuleWindow.h"

namespace druvex
{

FloatingModuleWindow::FloatingModuleWindow(const juce::String& title, bool onDesktop)
    : juce::DocumentWindow(title, juce::Colour(0xff323839), juce::DocumentWindow::allButtons, onDesktop)
{
}

FloatingModuleWindow::~FloatingModuleWindow()
{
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

void FloatingModuleWindow::closeButtonPressed()
{
    setVisible(false);
}

} // namespace druvex
