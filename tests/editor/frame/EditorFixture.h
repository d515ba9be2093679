#pragma once

#include "editor/PluginEditor.h"
#include "tests/engine/PresetTestSupport.h"
#include "tests/support/ProcessorFixture.h"

#include <gtest/gtest.h>

namespace kestrum::test
{

using namespace druvex;

// A processor (as a plug-in, or as the standalone application) with its own preset folder, and
// its editor, laid out at the design size without a window.
struct EditorFixture
{
    explicit EditorFixture(bool standalone = false) : processor(makeProcessor(standalone))
    {
        processor->presets.baseDirectory = presets.folder;
        editor = std::make_unique<Kestrum8AudioProcessorEditor>(*processor);
    }
    ~EditorFixture()
    {
        editor.reset();
        processor.reset();
    }

    float value(const juce::String& id) const
    {
        auto* parameter = processor->parameters.getParameter(id);
        return parameter->convertFrom0to1(parameter->getValue());
    }
    Kestrum8AudioProcessorEditor::Controls& controls() { return editor->getControls(); }

    // Delivers what the editor posted to the message loop (asynchronous clicks, for instance).
    static void runMessageLoop(int milliseconds = 30)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil(milliseconds);
    }

    TemporaryFolder presets;
    std::unique_ptr<Kestrum8AudioProcessor> processor;
    std::unique_ptr<Kestrum8AudioProcessorEditor> editor;
};

} // namespace kestrum::test
