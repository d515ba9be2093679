#pragma once

#include "app/StandaloneMenuHost.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace druvex
{

// Item identifiers of the application's menus.
namespace menuCommand
{
constexpr int showTransport = 1000;
constexpr int audioMidiSettings = 1001;
constexpr int closeWindow = 1002;
constexpr int skinDeep = 1003;
constexpr int skinWake = 1004;
constexpr int firstChannel = 1100; // one item per channel, in channel order
} // namespace menuCommand

// The menu bar of the standalone application: View, Window, Skins and Audio/MIDI. Ticks are
// worked out each time a menu opens, from whichever editor is in the main window then.
class StandaloneMenu : public juce::MenuBarModel
{
public:
    explicit StandaloneMenu(StandaloneMenuHost& host);

    juce::StringArray getMenuBarNames() override;
    juce::PopupMenu getMenuForIndex(int topLevelMenuIndex, const juce::String& menuName) override;
    void menuItemSelected(int menuItemID, int topLevelMenuIndex) override;

    // The close command's shortcut as this platform writes it.
    static juce::String closeWindowShortcutText();

private:
    void chooseSkin(int menuItemID);

    StandaloneMenuHost& host;
};

} // namespace druvex
