/*
 * Connects the application's menu bar to the standalone window and the editor it shows. One
 * InstalledMenu, held in a function-local static, pairs the host that answers the menu's questions
 * with the StandaloneMenu model built on it. installDruvexStandaloneMenu creates it on first use
 * and attaches it to each editor's window. releaseDruvexStandaloneMenu detaches it from every
 * window before destroying it. The host reaches the editor through a safe pointer to the last
 * installed one, and reaches the settings through the holder singleton.
 */
#include "app/DruvexStandaloneMenuHost.h"

#include "app/AudioMidiSettingsDialog.h"
#include "app/DruvexStandaloneApp.h"
#include "app/DruvexStandaloneWindow.h"
#include "app/ModuleWindowCommands.h"
#include "app/StandaloneMenu.h"
#include "app/StandaloneSettings.h"
#include "editor/PluginEditor.h"

namespace druvex
{

namespace
{
constexpr int menuBarHeight = 24;

// The safe pointer turns null when its editor is deleted, so getDruvexStandaloneEditor never
// returns a deleted one.
juce::Component::SafePointer<Kestrum8AudioProcessorEditor> druvexStandaloneEditor;

Kestrum8AudioProcessor* processorOf(juce::StandaloneFilterWindow* window)
{
    if (window == nullptr || window->getPluginHolder() == nullptr)
        return nullptr;
    return dynamic_cast<Kestrum8AudioProcessor*>(window->getPluginHolder()->processor.get());
}

juce::PropertySet* standaloneSettings()
{
    if (auto* holder = juce::StandalonePluginHolder::getInstance())
        return holder->settings.get();
    return nullptr;
}

class ApplicationMenuHost final : public StandaloneMenuHost
{
public:
    Kestrum8AudioProcessorEditor* findEditor() override { return getDruvexStandaloneEditor(); }
    juce::PropertySet* findSettings() override { return standaloneSettings(); }

    void showMainWindow() override { showDruvexStandaloneWindows(); }

    bool isChannelWindowShowing(int channel) override { return isModuleWindowShowing(findEditor(), channel); }
    void showChannelWindow(int channel) override { showModuleWindow(findEditor(), channel); }

    // The active document window is asked to close as its close button would, so the main window
    // runs its own onCloseButton handling.
    void closeActiveWindow() override
    {
        auto* window = dynamic_cast<juce::DocumentWindow*>(juce::TopLevelWindow::getActiveTopLevelWindow());
#if !JUCE_MAC
        // Here the bar lives in the main window, so a choice from it concerns that window even
        // when the system has made no window active (as after the settings dialog closes).
        if (window == nullptr)
            window = findStandaloneMainWindow();
#endif
        if (window != nullptr)
            window->closeButtonPressed();
    }

    // With a Kestrum8 processor, the custom dialog opens on the holder's device manager and
    // settings; otherwise the holder's stock audio settings dialog is used.
    void openAudioMidiSettings() override
    {
        auto* window = findStandaloneMainWindow();
        if (auto* processor = processorOf(window))
        {
            auto* holder = window->getPluginHolder();
            showAudioMidiSettingsDialog(holder->deviceManager, *processor, holder->settings.get(), window);
        }
        else if (auto* holder = juce::StandalonePluginHolder::getInstance())
        {
            holder->showAudioSettingsDialog();
        }
    }
};

// model is declared after host, so it is built on a host that already exists and is destroyed
// before it.
struct InstalledMenu
{
    ApplicationMenuHost host;
    StandaloneMenu model { host };
};

std::unique_ptr<InstalledMenu>& installedMenu()
{
    static std::unique_ptr<InstalledMenu> menu;
    return menu;
}

// The bar's model is compared with the installed one, so a window with another menu bar or none is
// left alone.
bool showsInstalledMenu(juce::DocumentWindow& window)
{
    auto* bar = dynamic_cast<juce::MenuBarComponent*>(window.getMenuBarComponent());
    return bar != nullptr && installedMenu() != nullptr && bar->getModel() == &installedMenu()->model;
}
} // namespace

Kestrum8AudioProcessorEditor* getDruvexStandaloneEditor()
{
    // The last installed editor while it lives; otherwise the main window's active editor, which
    // is null if that editor is not a Kestrum8AudioProcessorEditor.
    if (druvexStandaloneEditor != nullptr)
        return druvexStandaloneEditor.getComponent();
    if (auto* processor = processorOf(findStandaloneMainWindow()))
        return dynamic_cast<Kestrum8AudioProcessorEditor*>(processor->getActiveEditor());
    return nullptr;
}

void installDruvexStandaloneMenu(juce::AudioProcessorEditor& editor)
{
    auto& menu = installedMenu();
    // Created for the first editor; later editors reuse the same host and model.
    if (menu == nullptr)
        menu = std::make_unique<InstalledMenu>();

    auto* ours = dynamic_cast<Kestrum8AudioProcessorEditor*>(&editor);
    druvexStandaloneEditor = ours;
    if (ours != nullptr)
    {
        ours->setSkin(readInterfaceSkin(standaloneSettings()));
        // The menu offers the skins now, so the header's skin button can go.
        ours->setSkinMenuAvailable(true);
    }

    if (auto* window = dynamic_cast<juce::DocumentWindow*>(editor.getTopLevelComponent()))
    {
        // The check keeps a repeated call for the same window from setting the bar again and
        // resizing the editor twice.
        if (!showsInstalledMenu(*window))
        {
            const auto editorSize = editor.getBounds();
            window->setMenuBar(&menu->model, menuBarHeight);
            // The bar takes its height from the content; giving the editor its size back makes
            // the window grow instead of the editor shrinking.
            editor.setSize(editorSize.getWidth(), editorSize.getHeight());
        }
    }
    // The model is told its items changed on every call, so the menu is rebuilt against the editor
    // just installed.
    menu->model.menuItemsChanged();
}

void releaseDruvexStandaloneMenu()
{
    // Every window showing this model loses its bar before the model is destroyed, so no bar keeps
    // a pointer to it.
    for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows(); ++i)
        if (auto* window = dynamic_cast<juce::DocumentWindow*>(juce::TopLevelWindow::getTopLevelWindow(i)))
            if (showsInstalledMenu(*window))
                window->setMenuBar(nullptr);
    installedMenu().reset();
}

} // namespace druvex
