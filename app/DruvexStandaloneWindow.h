#pragma once

#include <juce_audio_utils/juce_audio_utils.h>

// The plug-in entry point the holder uses to create the processor.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

#include <functional>

namespace druvex
{

// The main window. What closing it does is the application's choice (onCloseButton); the
// processor's state is saved first either way.
class DruvexStandaloneWindow : public juce::StandaloneFilterWindow
{
public:
    using juce::StandaloneFilterWindow::StandaloneFilterWindow;
    ~DruvexStandaloneWindow() override { onCloseButton = nullptr; }

    void closeButtonPressed() override
    {
        if (auto* holder = getPluginHolder())
            holder->savePluginState();
        if (onCloseButton)
            onCloseButton();
    }

    std::function<void()> onCloseButton;
};

// The application's main window: the active top-level window when it is one, else the first
// top-level window that is; null when there is none.
juce::StandaloneFilterWindow* findStandaloneMainWindow();

} // namespace druvex
