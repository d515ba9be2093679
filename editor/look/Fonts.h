#pragma once

#include <juce_graphics/juce_graphics.h>

namespace druvex
{

// The editor's two faces, embedded in the binary so the interface looks the same on every
// machine whatever fonts it has installed: a monospaced face for every label and value, and a
// geometric sans for titles.
juce::Font monoFontOptions(float height, bool bold);
juce::Font titleFontOptions(float height);

// The embedded typefaces themselves, for the look-and-feel's default-font lookups.
juce::Typeface::Ptr monoTypeface(bool bold);
juce::Typeface::Ptr titleTypeface();

} // namespace druvex
