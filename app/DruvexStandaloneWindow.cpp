/*
 * Finds the main window for callers without a pointer to it: the active standalone window if there
 * is one, else the first in the top-level list.
 */
#include "app/DruvexStandaloneWindow.h"

namespace druvex
{

juce::StandaloneFilterWindow* findStandaloneMainWindow()
{
    if (auto* active = dynamic_cast<juce::StandaloneFilterWindow*>(juce::TopLevelWindow::getActiveTopLevelWindow()))
        return active;
    for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows(); ++i)
        if (auto* window = dynamic_cast<juce::StandaloneFilterWindow*>(juce::TopLevelWindow::getTopLevelWindow(i)))
            return window;
    return nullptr;
}

} // namespace druvex
