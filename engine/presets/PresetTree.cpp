#include "engine/presets/PresetTree.h"

#include "engine/presets/PresetScan.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <unordered_map>

namespace kestrum
{

namespace
{
constexpr uint32_t stateBlockMagic = 0x21324356; // "VC2!" read as a little-endian number
constexpr size_t stateBlockHeaderSize = 8;

const juce::Identifier idProperty { "id" };

uint32_t readLittleEndian32(const uint8_t* bytes) noexcept
{
    return static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8)
         | (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}

// Decodes text without reading past `size`: UTF-8 when it is valid (a leading byte-order mark
// dropped), otherwise whatever the framework makes of it (UTF-16 after its mark, else a
// single-byte code page), so damaged bytes still give a string, which then fails to parse.
juce::String decodeText(const uint8_t* bytes, size_t size)
{
    size = std::min<size_t>(size, static_cast<size_t>(std::numeric_limits<int>::max()));
    if (size >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF)
    {
        bytes += 3;
        size -= 3;
    }
    if (size == 0)
        return {};
    // Decoded here rather than by the framework's general decoder, which reads one byte past
    // text that is only byte-order marks.
    const auto* text = reinterpret_cast<const char*>(bytes);
    if (juce::CharPointer_UTF8::isValidString(text, static_cast<int>(size)))
        return juce::String::fromUTF8(text, static_cast<int>(size));
    // The framework reads UTF-16 in place two bytes at a time, which needs an even address:
    // a copy has one (after the mark above the text may not).
    const juce::MemoryBlock aligned(bytes, size);
    return juce::String::createStringFromData(aligned.getData(), static_cast<int>(aligned.getSize()));
}

juce::ValueTree treeFromXml(const juce::String& text, const juce::Identifier& stateType)
{
    // The parser steps over a character by the length its first byte announces, so damaged
    // text ending in a cut-short sequence makes it step past the terminator. Trailing spaces
    // (harmless after the root element) give such a step somewhere to land.
    const auto xml = juce::parseXML(text + "    ");
    if (xml == nullptr || !xml->getTagName().equalsIgnoreCase(stateType.toString()))
        return {};
    return juce::ValueTree::fromXml(*xml);
}

// Checks the shape of the text before the parser sees it, so hostile input costs a single pass.
ParameterTreeRead treeFromBytes(const uint8_t* bytes, size_t size, const juce::Identifier& stateType)
{
    const auto* text = reinterpret_cast<const char*>(bytes);
    if (const auto problem = scanPresetShape(text, size); problem != PresetProblem::none)
        return { {}, problem };
    auto tree = treeFromXml(decodeText(bytes, size), stateType);
    if (!tree.isValid())
        return { {}, PresetProblem::notAPreset };
    return { tree, PresetProblem::none };
}

} // namespace

ParameterTreeRead readParameterTreeChecked(const void* data, size_t sizeInBytes, const juce::Identifier& stateType,
                                           bool acceptPlainXml)
{
    if (data == nullptr || sizeInBytes == 0)
        return { {}, PresetProblem::notAPreset };
    if (sizeInBytes > static_cast<size_t>(maximumPresetBytes))
        return { {}, PresetProblem::tooLarge };

    const auto* bytes = static_cast<const uint8_t*>(data);

    if (sizeInBytes >= 4 && readLittleEndian32(bytes) == stateBlockMagic)
    {
        if (sizeInBytes <= stateBlockHeaderSize)
            return { {}, PresetProblem::badBlockHeader };
        const auto declared = static_cast<size_t>(readLittleEndian32(bytes + 4));
        if (declared == 0)
            return { {}, PresetProblem::badBlockHeader };
        // A length field beyond the block is read up to the block's end: hosts have been seen
        // to store the block padded or cut, and the text itself tells whether it is whole.
        const auto length = std::min(declared, sizeInBytes - stateBlockHeaderSize);
        return treeFromBytes(bytes + stateBlockHeaderSize, length, stateType);
    }

    if (!acceptPlainXml)
        return { {}, PresetProblem::notAPreset };
    return treeFromBytes(bytes, sizeInBytes, stateType);
}

juce::ValueTree readParameterTree(const void* data, size_t sizeInBytes, const juce::Identifier& stateType,
                                  bool acceptPlainXml)
{
    return readParameterTreeChecked(data, sizeInBytes, stateType, acceptPlainXml).tree;
}

juce::MemoryBlock writeStateBlock(const juce::ValueTree& tree)
{
    juce::MemoryBlock block;
    if (auto xml = tree.createXml())
        juce::AudioProcessor::copyXmlToBinary(*xml, block);
    return block;
}

juce::ValueTree mergePresetState(const juce::ValueTree& base, const juce::ValueTree& overlay)
{
    auto result = base.createCopy();
    if (!result.isValid())
        return result;

    // First child per id: presets list each parameter once, but a damaged one may repeat ids.
    std::unordered_map<juce::String, int> childIndex;
    childIndex.reserve(static_cast<size_t>(result.getNumChildren()));
    for (int i = result.getNumChildren(); --i >= 0;)
        childIndex[result.getChild(i).getProperty(idProperty).toString()] = i;

    for (const auto& overlayChild : overlay)
    {
        const auto id = overlayChild.getProperty(idProperty).toString();
        if (id.isEmpty())
            continue;
        const auto found = childIndex.find(id);
        if (found != childIndex.end())
            result.getChild(found->second).copyPropertiesFrom(overlayChild, nullptr);
    }
    return result;
}

void preserveParameterState(juce::ValueTree& target, const juce::ValueTree& source, const juce::String& parameterID)
{
    for (const auto& sourceChild : source)
    {
        if (sourceChild.getProperty(idProperty).toString() != parameterID)
            continue;
        auto targetChild = target.getChildWithProperty(idProperty, parameterID);
        if (targetChild.isValid())
        {
            targetChild.copyPropertiesFrom(sourceChild, nullptr);
            return;
        }
    }
}

} // namespace kestrum
