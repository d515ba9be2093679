#include "app/DruvexStandaloneApp.h"

#include "app/DruvexStandaloneMenuHost.h"
#include "app/MidiOutputDevices.h"
#include "app/OutputRoutingSnapshot.h"
#include "app/StandaloneSettings.h"
#include "engine/PluginProcessor.h"

#include <atomic>
#include <csignal>

namespace druvex
{

namespace
{
std::atomic<bool> quitSignalled { false };

juce::AudioDeviceManager* findMainWindowDeviceManager()
{
    if (auto* window = findStandaloneMainWindow())
        if (auto* holder = window->getPluginHolder())
            return &holder->deviceManager;
    return nullptr;
}

Kestrum8AudioProcessor* processorOf(DruvexStandaloneWindow* window)
{
    if (window == nullptr || window->getPluginHolder() == nullptr)
        return nullptr;
    return dynamic_cast<Kestrum8AudioProcessor*>(window->getPluginHolder()->processor.get());
}

void prepareDevices(juce::StandalonePluginHolder& holder)
{
    // Some systems list one device twice; keep only the first enabled input of each name so
    // every note does not arrive twice.
    auto& devices = holder.deviceManager;
    juce::StringArray seenNames;
    for (const auto& input : juce::MidiInput::getAvailableDevices())
    {
        if (!devices.isMidiInputDeviceEnabled(input.identifier))
            continue;
        if (seenNames.contains(input.name))
            devices.setMidiInputDeviceEnabled(input.identifier, false);
        else
            seenNames.add(input.name);
    }

    if (auto* processor = dynamic_cast<Kestrum8AudioProcessor*>(holder.processor.get()))
        if (auto* device = devices.getCurrentAudioDevice())
            processor->rebuildOutputChannelMap(device);
}

extern "C" void onQuitSignal(int)
{
    quitSignalled.store(true);
}
} // namespace

DruvexStandaloneApp::QuitSignalWatcher::QuitSignalWatcher()
{
    std::signal(SIGTERM, onQuitSignal);
    std::signal(SIGINT, onQuitSignal);
    startTimer(100);
}

void DruvexStandaloneApp::QuitSignalWatcher::timerCallback()
{
    if (quitSignalled.exchange(false))
        if (auto* app = juce::JUCEApplicationBase::getInstance())
            app->systemRequestedQuit();
}

DruvexStandaloneApp::DruvexStandaloneApp()
{
    juce::PropertiesFile::Options options;
    options.applicationName = "DRUVEX";
    options.filenameSuffix = ".settings";
    options.folderName = "";
    options.osxLibrarySubFolder = "Application Support";
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.millisecondsBeforeSaving = 3000;
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = false;
    options.doNotSave = false;
    options.processLock = nullptr;
    appProperties.setStorageParameters(options);
}

void DruvexStandaloneApp::initialise(const juce::String&)
{
    Kestrum8AudioProcessor::standaloneEditorSetup = [](juce::AudioProcessorEditor& editor) {
        prepareStandaloneWindow(editor);
    };
    OutputRoutingSnapshot::findStandaloneDeviceManager = [] { return findMainWindowDeviceManager(); };

    const auto background = juce::LookAndFeel::getDefaultLookAndFeel().findColour(
        juce::ResizableWindow::backgroundColourId);

    // The holder (inside the window) creates the processor, restores the devices from
    // "audioSetup", hands "filterState" to the processor and starts the audio.
    mainWindow = std::make_unique<DruvexStandaloneWindow>(getApplicationName(), background,
                                                          appProperties.getUserSettings(), false, juce::String(),
                                                          nullptr, juce::Array<juce::StandalonePluginHolder::PluginInOuts>(), false);

    // The MIDI outputs and clock delay of the last run; the outputs present now open at once.
    if (auto* processor = processorOf(mainWindow.get()))
        if (auto* settings = appProperties.getUserSettings())
            restoreMidiClockSettings(*settings, *processor, identifiersOf(systemMidiOutputs()));

#if JUCE_MAC
    // The menu bar stays at the top of the screen while the window is hidden, and its View menu
    // brings the window back; audio keeps running meanwhile.
    juce::Component::SafePointer<DruvexStandaloneWindow> window(mainWindow.get());
    mainWindow->onCloseButton = [window] {
        if (window != nullptr)
            window->setVisible(false);
    };
#else
    // Here the menu bar lives in this window. Hidden, it would leave the audio playing with
    // nothing on screen to bring it back or stop it, so closing the window quits (the state has
    // been saved by then), as applications on these desktops do.
    mainWindow->onCloseButton = [] {
        if (auto* app = juce::JUCEApplicationBase::getInstance())
            app->systemRequestedQuit();
    };
#endif
    mainWindow->setVisible(true);
}

void DruvexStandaloneApp::shutdown()
{
    // Whatever delay is in force now (a preset may have brought its own) is the one the next
    // launch starts with.
    if (auto* processor = processorOf(mainWindow.get()))
        if (auto* settings = appProperties.getUserSettings())
            storeMidiClockSettings(*settings, *processor);
    releaseDruvexStandaloneMenu();
    mainWindow = nullptr;
    Kestrum8AudioProcessor::standaloneEditorSetup = nullptr;
    OutputRoutingSnapshot::findStandaloneDeviceManager = nullptr;
    appProperties.saveIfNeeded();
}

void DruvexStandaloneApp::systemRequestedQuit()
{
    if (mainWindow != nullptr)
        if (auto* holder = mainWindow->getPluginHolder())
            holder->savePluginState();

    if (juce::ModalComponentManager::getInstance()->cancelAllModalComponents())
    {
        juce::Timer::callAfterDelay(100, [] {
            if (auto* app = juce::JUCEApplicationBase::getInstance())
                app->systemRequestedQuit();
        });
        return;
    }

    quit();
}

void DruvexStandaloneApp::anotherInstanceStarted(const juce::String&)
{
    if (mainWindow != nullptr)
    {
        mainWindow->setVisible(true);
        mainWindow->toFront(true);
    }
}

void showDruvexStandaloneWindows()
{
    juce::MessageManager::callAsync([] {
        if (auto* app = juce::JUCEApplicationBase::getInstance())
            app->anotherInstanceStarted({});
    });
}

void prepareStandaloneWindow(juce::AudioProcessorEditor& editor)
{
    auto* window = dynamic_cast<juce::DocumentWindow*>(editor.getTopLevelComponent());
    if (window == nullptr)
        return;

    // The menu bar first: it makes the window taller, and the switch to the native title bar
    // below creates the window anew, at its final size. Resized after the switch, the window
    // showed an unpainted band at the bottom until something repainted it.
    installDruvexStandaloneMenu(editor);

    window->setTitleBarButtonsRequired(juce::DocumentWindow::allButtons, true);
    window->setUsingNativeTitleBar(true);

    if (auto* filterWindow = dynamic_cast<juce::StandaloneFilterWindow*>(window))
        if (auto* holder = filterWindow->getPluginHolder())
            prepareDevices(*holder);
}

} // namespace druvex

JUCE_CREATE_APPLICATION_DEFINE(druvex::DruvexStandaloneApp)
