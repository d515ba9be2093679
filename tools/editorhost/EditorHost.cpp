// A bare plug-in host for the end-to-end checks: one processor, its editor in a window titled
// "DRUVEX host", and commands read from standard input, one a line:
//
//     close   deletes the editor and its window, as a host does when the user closes it
//     open    creates a new editor for the same processor in a new window
//     quit    ends the program
//
// Hosts close and reopen editors at will while the processor lives on; the standalone
// application never does, so this is how that path is driven on a real display.

#include "editor/PluginEditor.h"

#include <iostream>
#include <memory>
#include <string>
#include <thread>

namespace
{
class EditorWindow : public juce::DocumentWindow
{
public:
    explicit EditorWindow(Kestrum8AudioProcessor& p)
        : juce::DocumentWindow("DRUVEX host", juce::Colours::black, juce::DocumentWindow::allButtons), processor(p)
    {
        setUsingNativeTitleBar(true);
        if (auto* editor = processor.createEditorIfNeeded())
            setContentNonOwned(editor, true);
        setResizable(true, false);
        setTopLeftPosition(20, 20);
        setVisible(true);
    }

    ~EditorWindow() override
    {
        if (auto* editor = processor.getActiveEditor())
        {
            clearContentComponent();
            processor.editorBeingDeleted(editor);
            delete editor;
        }
    }

    void closeButtonPressed() override { juce::MessageManager::getInstance()->stopDispatchLoop(); }

private:
    Kestrum8AudioProcessor& processor;
};
} // namespace

int main()
{
    juce::ScopedJuceInitialiser_GUI gui;
    Kestrum8AudioProcessor::editorFactory = [](Kestrum8AudioProcessor& p) -> juce::AudioProcessorEditor* {
        return new Kestrum8AudioProcessorEditor(p);
    };

    auto processor = std::make_unique<Kestrum8AudioProcessor>();
    std::unique_ptr<EditorWindow> window = std::make_unique<EditorWindow>(*processor);

    std::thread reader([&window, &processor] {
        std::string line;
        while (std::getline(std::cin, line))
        {
            juce::MessageManager::callAsync([&window, &processor, line] {
                if (line == "close")
                    window.reset();
                else if (line == "open" && window == nullptr)
                    window = std::make_unique<EditorWindow>(*processor);
                else if (line == "quit")
                    juce::MessageManager::getInstance()->stopDispatchLoop();
            });
        }
        juce::MessageManager::callAsync([] { juce::MessageManager::getInstance()->stopDispatchLoop(); });
    });
    reader.detach();

    juce::MessageManager::getInstance()->runDispatchLoop();
    window.reset();
    processor.reset();
    Kestrum8AudioProcessor::editorFactory = nullptr;
    juce::DeletedAtShutdown::deleteAll();
    return 0;
}
