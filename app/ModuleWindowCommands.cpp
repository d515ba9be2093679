/*
 * Finds a channel's module window so that the View menu can tick it and bring it back. When there
 * is an editor, the lookup goes through it. When there is none, every top-level window is searched
 * for the title that moduleWindowTitle builds, so that lookup finds only windows named by that
 * function.
 */
#include "app/ModuleWindowCommands.h"

#include "editor/PluginEditor.h"
#include "params/ParameterIDs.h"

namespace druvex
{

namespace
{
void bringBack(juce::Component& window)
{
    // The window is made visible before it is raised, so a hidden window comes back into view
    // instead of only moving up the stacking order.
    window.setVisible(true);
    window.toFront(true);
}
} // namespace

juce::String moduleWindowTitle(int channel)
{
    return juce::String("DRUVEX - ") + kestrum::getChannelDescriptor(channel).shortName;
}

bool isModuleWindowShowing(Kestrum8AudioProcessorEditor* editor, int channel)
{
    if (editor == nullptr)
        return false;
    auto* window = editor->getFloatingWindow(channel);
    return window != nullptr && window->isVisible();
}

void showModuleWindow(Kestrum8AudioProcessorEditor* editor, int channel)
{
    // Out-of-range channels are dropped before any lookup, in both the editor path and the title
    // search.
    if (channel < 0 || channel >= kestrum::numChannels)
        return;
    if (editor != nullptr)
    {
        if (auto* window = editor->getFloatingWindow(channel))
            bringBack(*window);
        // With an editor, a channel that has no floating window stops here; the title search is
        // only for the no-editor case.
        return;
    }
    const auto title = moduleWindowTitle(channel);
    // The first top-level window whose name equals the title wins.
    for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows(); ++i)
    {
        if (auto* window = juce::TopLevelWindow::getTopLevelWindow(i); window != nullptr && window->getName() == title)
        {
            bringBack(*window);
            return;
        }
    }
}

} // namespace druvex
