#pragma once

#include <juce_core/juce_core.h>

class Kestrum8AudioProcessorEditor;

namespace druvex
{

// What the menu bar acts on. The application answers from its windows and settings file; tests
// answer with stand-ins, so the menu is tested without windows.
class StandaloneMenuHost
{
public:
    virtual ~StandaloneMenuHost() = default;

    // The editor in the main window, or null.
    virtual Kestrum8AudioProcessorEditor* findEditor() = 0;
    // The application's settings file, or null.
    virtual juce::PropertySet* findSettings() = 0;

    virtual void showMainWindow() = 0;
    virtual void closeActiveWindow() = 0;
    virtual void openAudioMidiSettings() = 0;

    // Modules shown in windows of their own.
    virtual bool isChannelWindowShowing(int channel) = 0;
    virtual void showChannelWindow(int channel) = 0;
};

} // namespace druvex
