/*
 * Builds each menu on demand from the host, so ticks reflect the editor and windows at the moment
 * the menu opens. Chosen item IDs go back to host calls. The fixed commands are matched first, and
 * any other ID is read as a channel offset from firstChannel. Choosing a skin updates both the
 * editor and the settings file, then asks the menu bar to rebuild so the ticks follow.
 */
#include "app/StandaloneMenu.h"

#include "app/StandaloneSettings.h"
#include "editor/PluginEditor.h"
#include "params/ChannelRoles.h"
#include "params/ParameterIDs.h"

namespace druvex
{

StandaloneMenu::StandaloneMenu(StandaloneMenuHost& menuHost) : host(menuHost) {}

juce::StringArray StandaloneMenu::getMenuBarNames()
{
    return { "View", "Window", "Skins", "Audio/MIDI" };
}

juce::String StandaloneMenu::closeWindowShortcutText()
{
#if JUCE_MAC
    return juce::String::fromUTF8("\xe2\x8c\x98W");
#else
    return "Ctrl+W";
#endif
}

juce::PopupMenu StandaloneMenu::getMenuForIndex(int topLevelMenuIndex, const juce::String&)
{
    juce::PopupMenu menu;
    switch (topLevelMenuIndex)
    {
    case 0:
        menu.addItem(menuCommand::showTransport, "Show DRUVEX Transport");
        menu.addSeparator();
        // One item per channel, with ID firstChannel + c (channel 2 is 1102), ticked while the
        // host reports that channel's window as showing.
        for (int c = 0; c < kestrum::numChannels; ++c)
            menu.addItem(menuCommand::firstChannel + c, kestrum::getChannelDescriptor(c).shortName, true,
                         host.isChannelWindowShowing(c));
        break;
    case 1:
    {
        juce::PopupMenu::Item close("Close Window");
        close.itemID = menuCommand::closeWindow;
        close.shortcutKeyDescription = closeWindowShortcutText();
        menu.addItem(std::move(close));
        break;
    }
    case 2:
    {
        auto* editor = host.findEditor();
        // Without an editor, Deep is the one ticked.
        const bool wake = editor != nullptr && editor->getSkin() == Skin::Wake;
        menu.addItem(menuCommand::skinDeep, "Deep", true, !wake);
        menu.addItem(menuCommand::skinWake, "Wake", true, wake);
        break;
    }
    case 3:
        menu.addItem(menuCommand::audioMidiSettings, "Audio/MIDI Settings...");
        break;
    default:
        break;
    }
    return menu;
}

void StandaloneMenu::menuItemSelected(int menuItemID, int)
{
    switch (menuItemID)
    {
    case menuCommand::showTransport:
        host.showMainWindow();
        return;
    case menuCommand::closeWindow:
        host.closeActiveWindow();
        return;
    case menuCommand::skinDeep:
    case menuCommand::skinWake:
        chooseSkin(menuItemID);
        return;
    case menuCommand::audioMidiSettings:
        host.openAudioMidiSettings();
        return;
    default:
        break;
    }

    // Any unmatched ID is treated as a channel offset: 1102 gives channel 2. IDs below 1100 give a
    // negative channel, and IDs from 1100 + numChannels up fall past the end; both are ignored.
    const int channel = menuItemID - menuCommand::firstChannel;
    if (channel >= 0 && channel < kestrum::numChannels)
        host.showChannelWindow(channel);
}

void StandaloneMenu::chooseSkin(int menuItemID)
{
    // Every ID other than skinWake maps to Deep.
    const auto skin = menuItemID == menuCommand::skinWake ? Skin::Wake : Skin::Deep;
    if (auto* editor = host.findEditor())
        editor->setSkin(skin);
    // The settings file is written even when no editor exists, so the choice holds for the next
    // editor or start.
    if (auto* settings = host.findSettings())
        writeInterfaceSkin(*settings, skin);
    // Tells the menu bar its items changed, so the Skins ticks are rebuilt with the new choice.
    menuItemsChanged();
}

} // namespace druvex
