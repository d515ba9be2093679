#include "editor/PluginEditor.h"
#include "engine/PluginProcessor.h"

// Entry point the plug-in wrappers and the standalone holder use to create the processor. The
// engine knows no editor; the plug-in installs its own here before the first processor exists.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    if (!Kestrum8AudioProcessor::editorFactory)
        Kestrum8AudioProcessor::editorFactory = [](Kestrum8AudioProcessor& processor) -> juce::AudioProcessorEditor* {
            return new Kestrum8AudioProcessorEditor(processor);
        };
    return new Kestrum8AudioProcessor();
}
