/*
 * Builds the settings content at a starting size and hands it to a resizable dialog launched
 * asynchronously. The content is released into the launch options, which own it from then on. The
 * returned pointer is the launched window.
 */
#include "app/AudioMidiSettingsDialog.h"

#include "app/AudioMidiSettingsComponent.h"

namespace druvex
{

juce::DialogWindow* showAudioMidiSettingsDialog(juce::AudioDeviceManager& deviceManager,
                                                Kestrum8AudioProcessor& processor, juce::PropertySet* settings,
                                                juce::Component* mainWindow, MidiOutputLister listOutputs)
{
    auto content = std::make_unique<DruvexAudioMidiSettingsComponent>(deviceManager, processor, settings,
                                                                      std::move(listOutputs));
    // The size is set before launch because the dialog takes its size from its content.
    content->setSize(540, 740);

    juce::DialogWindow::LaunchOptions options;
    options.content.setOwned(content.release());
    options.dialogTitle = "Audio/MIDI Settings";
    options.dialogBackgroundColour =
        juce::LookAndFeel::getDefaultLookAndFeel().findColour(juce::ResizableWindow::backgroundColourId);
    options.escapeKeyTriggersCloseButton = true;
    options.useNativeTitleBar = true;
    options.resizable = true;
    options.componentToCentreAround = mainWindow;
    return options.launchAsync();
}

} // namespace druvex
