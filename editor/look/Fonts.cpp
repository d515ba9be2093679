#include "editor/look/Fonts.h"

#include <DruvexFonts.h>

namespace druvex
{

namespace
{

juce::Typeface::Ptr loadEmbedded(const char* data, int size)
{
    return juce::Typeface::createSystemTypefaceFor(data, static_cast<size_t>(size));
}

} // namespace

// Each face is parsed once and shared: a typeface made from memory is not in the framework's
// typeface cache, so making it per call would parse the font file on every paint.
juce::Typeface::Ptr monoTypeface(bool bold)
{
    static const juce::Typeface::Ptr regularFace =
        loadEmbedded(DruvexFonts::DejaVuSansMono_ttf, DruvexFonts::DejaVuSansMono_ttfSize);
    static const juce::Typeface::Ptr boldFace =
        loadEmbedded(DruvexFonts::DejaVuSansMonoBold_ttf, DruvexFonts::DejaVuSansMonoBold_ttfSize);
    return bold ? boldFace : regularFace;
}

juce::Typeface::Ptr titleTypeface()
{
    static const juce::Typeface::Ptr face =
        loadEmbedded(DruvexFonts::URWGothicDemi_otf, DruvexFonts::URWGothicDemi_otfSize);
    return face;
}

juce::Font monoFontOptions(float height, bool bold)
{
    return juce::Font(monoTypeface(bold)).withHeight(height);
}

juce::Font titleFontOptions(float height)
{
    return juce::Font(titleTypeface()).withHeight(height);
}

} // namespace druvex
