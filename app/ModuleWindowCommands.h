#pragma once

#include <juce_core/juce_core.h>

class Kestrum8AudioProcessorEditor;

namespace druvex
{

// The View menu's channel items. A channel's item is ticked while its module window exists and
// is showing; choosing it brings that window back into view and to the front.
bool isModuleWindowShowing(Kestrum8AudioProcessorEditor* editor, int channel);

// With an editor, a docked channel has no window and nothing happens. Without one (the editor
// closed while its windows outlive it in a host, say), the window is found by its title.
void showModuleWindow(Kestrum8AudioProcessorEditor* editor, int channel);

// "DRUVEX - KICK" and so on: how a module window is titled.
juce::String moduleWindowTitle(int channel);

} // namespace druvex
