// Prints the parameters of the processor state that the standalone application saved in its
// settings file ("filterState"), one "ID=VALUE" line each, or only the named ones:
//
//     druvex-state ~/.DRUVEX/DRUVEX.settings [ID...]
//
// End-to-end tests use it to see what a user's clicks left behind. Exit status 1 with one line
// on stderr when the file, the key or the state block cannot be read; 2 for a named parameter
// that the state does not hold.

#include "engine/PluginProcessor.h"

#include <iostream>

namespace
{
int fail(const juce::String& message)
{
    std::cerr << "druvex-state: " << message << "\n";
    return 1;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        std::cerr << "usage: druvex-state SETTINGS_FILE [ID...]\n";
        return 2;
    }
    juce::ScopedJuceInitialiser_GUI gui;

    const juce::File file(juce::File::getCurrentWorkingDirectory().getChildFile(argv[1]));
    if (!file.existsAsFile())
        return fail("no file " + file.getFullPathName());

    juce::PropertiesFile::Options options;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.doNotSave = true;
    juce::PropertiesFile settings(file, options);
    const auto encoded = settings.getValue("filterState");
    if (encoded.isEmpty())
        return fail("the settings hold no saved state");

    juce::MemoryBlock block;
    if (!block.fromBase64Encoding(encoded))
        return fail("the saved state is not readable");

    Kestrum8AudioProcessor processor;
    const auto state = processor.readPresetState(block.getData(), static_cast<int>(block.getSize()));
    if (!state.isValid())
        return fail("the saved state is not a DRUVEX state");

    juce::StringPairArray values;
    for (const auto& child : state)
        if (child.hasProperty("id"))
            values.set(child["id"].toString(), child["value"].toString());

    if (argc == 2)
    {
        for (const auto& id : values.getAllKeys())
            std::cout << id << "=" << values[id] << "\n";
        return 0;
    }
    for (int i = 2; i < argc; ++i)
    {
        const juce::String id(argv[i]);
        if (!values.containsKey(id))
        {
            std::cerr << "druvex-state: the state holds no " << id << "\n";
            return 2;
        }
        std::cout << id << "=" << values[id] << "\n";
    }
    return 0;
}
