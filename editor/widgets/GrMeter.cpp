#include "editor/widgets/GrMeter.h"

#include "editor/look/Fonts.h"

#include <algorithm>
#include <cmath>

namespace druvex
{

namespace
{

juce::Colour segmentColour(int index)
{
    if (index < 8)
        return juce::Colour(0xff66c96f);
    if (index < 13)
        return juce::Colour(0xffffd34f);
    return juce::Colour(0xffc45b43);
}

} // namespace

void GrMeter::setLevel(float newLevel)
{
    level = std::isfinite(newLevel) ? juce::jlimit(0.0f, 1.0f, newLevel) : 0.0f;
    repaint();
}

int GrMeter::litSegmentCount(float level)
{
    if (!(level >= 0.02f))
        return 0;

    return juce::jlimit(0, segmentCount, static_cast<int>(std::ceil(level * static_cast<float>(segmentCount))));
}

void GrMeter::paint(juce::Graphics& g)
{
    const auto W = static_cast<float>(std::max(getWidth() - 2, 0));
    const auto H = static_cast<float>(std::max(getHeight() - 2, 0));

    g.setColour(juce::Colour(0xff10120f));
    g.fillRoundedRectangle(1.0f, 1.0f, W, H, 3.0f);
    g.setColour(juce::Colour(0xff464c3c));
    g.drawRoundedRectangle(1.0f, 1.0f, W, H, 3.0f, 1.0f);

    const auto lw = std::min(W, 30.0f);
    g.setColour(juce::Colour(0xffa9ad9a));
    g.setFont(monoFontOptions(10.5f, true));
    g.drawFittedText("GR", juce::Rectangle<int>(1, 1, juce::roundToInt(lw), juce::roundToInt(H)),
                     juce::Justification::centred, 1);

    // Below about 66 pixels of width the caption and the fifteen 2-pixel gaps leave no room and the
    // width goes to zero or below: a negative rectangle still fills, mirrored to the left of its
    // place, and a lit segment's outline is 2 pixels wide even at zero width, so the meter would
    // show a smear of slivers. Such a meter shows its caption alone.
    const auto sw = std::max((std::max(W - lw - 4.0f, 0.0f) - 30.0f) / static_cast<float>(segmentCount), 0.0f);
    if (sw <= 0.0f)
        return;

    const auto sh = std::max(H - 10.0f, 0.0f);
    const auto lit = litSegmentCount(level);

    for (int i = 0; i < segmentCount; ++i)
    {
        const auto sx = lw + 3.0f + static_cast<float>(i) * (sw + 2.0f);

        if (i < lit)
        {
            const auto colour = segmentColour(i);
            g.setColour(colour);
            g.fillRoundedRectangle(sx, 6.0f, sw, sh, 1.4f);
            g.setColour(colour.withAlpha(static_cast<juce::uint8>(0x59)));
            g.drawRoundedRectangle(sx - 1.0f, 5.0f, sw + 2.0f, sh + 2.0f, 1.8f, 1.0f);
        }
        else
        {
            g.setColour(juce::Colour(0xff1c201d));
            g.fillRoundedRectangle(sx, 6.0f, sw, sh, 1.4f);
        }
    }
}

} // namespace druvex
