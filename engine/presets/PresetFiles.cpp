/*
 * Maps preset names to files in three folders under a base directory, searched as current,
 * previous, then legacy. Lookup tries the exact legal file name with the current extension, then
 * with the older extensions, then scans each folder's listing for a name that matches ignoring
 * case. Listing gathers each readable name once. A file counts only when the caller's reader
 * accepts it, so an unreadable file under a matching name is passed over and the search goes on.
 * Saving always targets the current folder and extension.
 */
#include "engine/presets/PresetFiles.h"

namespace kestrum
{

namespace
{
// Sorted files directly in the folder (no subfolders) ending in the extension; a missing path or
// one that is not a folder gives an empty array.
juce::Array<juce::File> filesWithExtension(const juce::File& directory, const char* extension)
{
    if (!directory.isDirectory())
        return {};
    auto files = directory.findChildFiles(juce::File::findFiles, false, presetWildcard(extension));
    files.sort(); // a stable order whatever the file system returns
    return files;
}

juce::String presetNameOf(const juce::File& file)
{
    return file.getFileNameWithoutExtension().trim();
}
} // namespace

juce::String presetWildcard(const char* extension)
{
    return "*" + juce::String(extension);
}

juce::File getCurrentPresetDirectory(const juce::File& base)
{
    return base.getChildFile("Application Support").getChildFile("DRUVEX").getChildFile("Presets");
}

juce::File getPreviousDruvexPresetDirectory(const juce::File& base)
{
    return base.getChildFile("DRUVEX").getChildFile("Presets");
}

juce::File getLegacyPresetDirectory(const juce::File& base)
{
    return base.getChildFile("TEV DRUMS").getChildFile("Presets");
}

std::array<juce::File, 3> getPresetDirectories(const juce::File& base)
{
    return { getCurrentPresetDirectory(base), getPreviousDruvexPresetDirectory(base), getLegacyPresetDirectory(base) };
}

juce::File findPresetFile(const juce::String& presetName, const juce::File& base, const PresetReader& reads)
{
    const auto name = presetName.trim();
    if (name.isEmpty())
        return {};

    // When nothing legal is left of the name, the lookup uses the same fallback name that saving
    // does.
    auto fileName = juce::File::createLegalFileName(name);
    if (fileName.isEmpty())
        fileName = "User Preset";

    const auto directories = getPresetDirectories(base);
    auto tryFile = [&](const juce::File& file) { return file.existsAsFile() && reads(file); };

    // Every folder is tried here before any older extension, so a current-extension file in the
    // legacy folder wins over an older-extension file in the current folder.
    for (const auto& directory : directories)
    {
        const auto file = directory.getChildFile(fileName + presetExtensions[0]);
        if (tryFile(file))
            return file;
    }
    for (const auto& directory : directories)
        for (size_t e = 1; e < presetExtensions.size(); ++e)
        {
            const auto file = directory.getChildFile(fileName + presetExtensions[e]);
            if (tryFile(file))
                return file;
        }

    // Names that differ in case or surrounding blanks from their file.
    for (const auto& directory : directories)
        for (const auto* extension : presetExtensions)
            for (const auto& file : filesWithExtension(directory, extension))
                if (presetNameOf(file).equalsIgnoreCase(name) && reads(file))
                    return file;
    return {};
}

juce::StringArray findPresetNames(const juce::File& base, const PresetReader& reads)
{
    juce::StringArray names;
    for (const auto& directory : getPresetDirectories(base))
        for (const auto* extension : presetExtensions)
            for (const auto& file : filesWithExtension(directory, extension))
            {
                const auto name = presetNameOf(file);
                // The reader runs only for names not yet listed, so a later file whose name was
                // already taken is never opened.
                if (name.isNotEmpty() && !names.contains(name, true) && reads(file))
                    names.add(name);
            }
    return names;
}

juce::File presetFileForSaving(const juce::String& presetName, const juce::File& base)
{
    // Trimming after legalising drops blanks that the legal name leaves at either end.
    auto fileName = juce::File::createLegalFileName(presetName.trim()).trim();
    if (fileName.isEmpty())
        fileName = "User Preset";
    return getCurrentPresetDirectory(base).getChildFile(fileName + presetExtensions[0]);
}

} // namespace kestrum
