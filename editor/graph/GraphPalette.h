#pragma once

#include "editor/look/Skin.h"

#include <juce_graphics/juce_graphics.h>

namespace druvex
{

// The equaliser graph's colours in each skin. The button fills and outlines are the background
// and the accent darkened or brightened, written out so both skins read at a glance.
struct GraphPalette
{
    juce::Colour background, border, text, label, accent, button, active, activeOutline, dotOutline, spectrumFill,
        spectrumLine;

    static GraphPalette forSkin(Skin skin) noexcept
    {
        if (skin == Skin::Wake)
            return { juce::Colour(0xffd4d8d7), juce::Colour(0xff8a7040), juce::Colour(0xff10130f),
                     juce::Colour(0xff303532), juce::Colour(0xffe14732), juce::Colour(0xffa5a8a7),
                     juce::Colour(0xffbe3c2a), juce::Colour(0xffe56351), juce::Colour(0xff888b8a),
                     juce::Colour(0x4c187f97), juce::Colour(0xc7187f97) };
        return { juce::Colour(0xff171a16), juce::Colour(0xff464c3c), juce::Colour(0xfff1e8d0),
                 juce::Colour(0xffa9ad9a), juce::Colour(0xffc45b43), juce::Colour(0xff111411),
                 juce::Colour(0xffa64d38), juce::Colour(0xffcd745f), juce::Colour(0xff0e100e),
                 juce::Colour(0x4c27b5d1), juce::Colour(0xc727b5d1) };
    }
};

// The selected band's width bar: the kick red in both skins, faded while the equaliser is muted.
constexpr juce::uint32 widthBarColour = 0xdbc45b43;
constexpr juce::uint32 widthBarMutedColour = 0x47c45b43;

} // namespace druvex
