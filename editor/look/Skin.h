#pragma once

#include <juce_core/juce_core.h>

namespace druvex
{

// The interface skin. Stored as the text "Deep" or "Wake" so presets and settings stay readable.
enum class Skin
{
    Deep = 0,
    Wake = 1
};

inline juce::String skinName(Skin skin)
{
    return skin == Skin::Wake ? "Wake" : "Deep";
}

// Anything but "Wake" (any letter case) is Deep: an unknown or damaged value must still give a
// usable interface.
inline Skin skinFromName(const juce::String& name)
{
    return name.trim().equalsIgnoreCase("Wake") ? Skin::Wake : Skin::Deep;
}

} // namespace druvex
