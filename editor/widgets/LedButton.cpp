/*
 * Draws a toggle button with a round lamp in one of three looks, chosen by paintButton from the
 * dot-only and fills-button flags. Each setter stores a value only when it differs, then calls
 * changed, which counts the request and repaints. Glow brightens the lit colour toward cream and
 * widens its halo. Clicking toggles the state, and the state decides whether the lamp is lit or
 * shows its off colour.
 */
#include "editor/widgets/LedButton.h"

#include "editor/look/Fonts.h"

#include <algorithm>
#include <cmath>

namespace druvex
{

namespace
{

const juce::Colour ledEdge { 0xff090a08 };

// A lamp with a halo `grow` pixels wider on every side.
void fillLamp(juce::Graphics& g, juce::Rectangle<float> lamp, juce::Colour lit, float grow, float haloAlpha)
{
    g.setColour(lit.withAlpha(juce::jlimit(0.0f, 1.0f, haloAlpha)));
    g.fillEllipse(lamp.expanded(grow));
    g.setColour(lit);
    g.fillEllipse(lamp);
}

} // namespace

LedButton::LedButton(const juce::String& buttonText) : juce::ToggleButton(buttonText)
{
    setClickingTogglesState(true);
}

void LedButton::changed()
{
    ++repaintRequests;
    repaint();
}

void LedButton::setLedColour(juce::Colour colour)
{
    if (colour != ledColour)
    {
        ledColour = colour;
        changed();
    }
}

void LedButton::setOffColour(juce::Colour colour)
{
    if (colour != offColour)
    {
        offColour = colour;
        changed();
    }
}

void LedButton::setGlow(float newGlow)
{
    newGlow = std::isfinite(newGlow) ? juce::jlimit(0.0f, 1.0f, newGlow) : 0.0f;

    // A fading glow must still come to rest at exactly 0 (or 1), even from less than 0.01 away.
    const bool landsOnEnd = (newGlow == 0.0f || newGlow == 1.0f) && newGlow != glow;
    if (std::abs(newGlow - glow) >= 0.01f || landsOnEnd)
    {
        glow = newGlow;
        changed();
    }
}

void LedButton::setLedFillsButton(bool shouldFill)
{
    if (shouldFill != ledFillsButton)
    {
        ledFillsButton = shouldFill;
        changed();
    }
}

void LedButton::setDotOnly(bool shouldBeDotOnly)
{
    if (shouldBeDotOnly != dotOnly)
    {
        dotOnly = shouldBeDotOnly;
        changed();
    }
}

void LedButton::paintButton(juce::Graphics& g, bool highlighted, bool down)
{
    // d and e are the size inside the 1-pixel border. A full glow moves the lit colour 42 % of the
    // way toward cream.
    const auto d = static_cast<float>(std::max(getWidth() - 2, 0));
    const auto e = static_cast<float>(std::max(getHeight() - 2, 0));
    const bool on = getToggleState();
    const auto lit = ledColour.interpolatedWith(juce::Colour(0xfff1e8d0), glow * 0.42f);

    if (dotOnly)
    {
        paintDot(g, d, e, on, lit, highlighted);
        return;
    }

    g.setColour(juce::Colour(down ? 0xff080908 : highlighted ? 0xff181a15 : 0xff10120f));
    g.fillRoundedRectangle(1.0f, 1.0f, d, e, 3.0f);
    const auto rimRgb = on ? ledColour : juce::Colour(0xff464c3c);
    // The rim takes the LED colour when on and is fainter while the button is disabled.
    g.setColour(rimRgb.withAlpha(static_cast<juce::uint8>(isEnabled() ? 0xeb : 0x59)));
    g.drawRoundedRectangle(1.0f, 1.0f, d, e, 3.0f, 1.0f);

    if (ledFillsButton)
        paintFilled(g, d, e, on, lit, highlighted);
    else
        paintWithText(g, d, e, on, lit);
}

void LedButton::paintDot(juce::Graphics& g, float d, float e, bool on, juce::Colour lit, bool highlighted)
{
    // The dot is the smaller side less 6, never under 4, and is centred. Its halo grows from 2
    // pixels at alpha 0.24 with no glow to 4 pixels at 0.54 at full glow.
    const auto f = std::max(std::min(d, e) - 6.0f, 4.0f);
    const auto lamp = juce::Rectangle<float>(f, f).withCentre({ d / 2.0f + 1.0f, e / 2.0f + 1.0f });

    if (on)
    {
        fillLamp(g, lamp, lit, glow * 2.0f + 2.0f, glow * 0.3f + 0.24f);
    }
    else
    {
        g.setColour(offColour);
        g.fillEllipse(lamp);
    }

    g.setColour(ledEdge);
    g.drawEllipse(lamp, highlighted ? 1.8f : 1.1f);
}

void LedButton::paintWithText(juce::Graphics& g, float d, float e, bool on, juce::Colour lit)
{
    // The lamp is at most 14 pixels, placed 6 from the left, and is skipped when the button is 8
    // pixels high or less. The text starts 11 pixels past it.
    const auto m = std::min(e - 6.0f, 14.0f);
    if (m > 0.0f)
    {
        const juce::Rectangle<float> lamp(6.0f, e / 2.0f + 1.0f - m / 2.0f, m, m);
        if (on)
        {
            fillLamp(g, lamp, lit, glow * 2.0f + 3.0f, glow * 0.26f + 0.22f);
        }
        else
        {
            g.setColour(offColour);
            g.fillEllipse(lamp);
        }

        g.setColour(ledEdge);
        g.drawEllipse(lamp, 1.0f);
    }

    const auto textX = std::max(m, 0.0f) + 11.0f;
    g.setColour(juce::Colour(on ? 0xfff1e8d0 : 0xffa9ad9a).withAlpha(static_cast<juce::uint8>(isEnabled() ? 0xff : 0x73)));
    // The font scales with height within 7 … 11.5; a 24-pixel button gives e 22, a 14-pixel lamp
    // and a 9.24 font.
    g.setFont(monoFontOptions(juce::jlimit(7.0f, 11.5f, e * 0.42f), true));
    g.drawFittedText(getButtonText(),
                     juce::Rectangle<float>(textX, 1.0f, std::max(d - textX, 0.0f), e).toNearestInt(),
                     juce::Justification::centredLeft, 2, 0.72f);
}

void LedButton::paintFilled(juce::Graphics& g, float d, float e, bool on, juce::Colour lit, bool highlighted)
{
    // The lamp fills the button 3 pixels inside its border.
    const juce::Rectangle<float> lamp(4.0f, 4.0f, std::max(d - 6.0f, 0.0f), std::max(e - 6.0f, 0.0f));

    if (on)
    {
        fillLamp(g, lamp, lit, glow * 2.0f + 2.0f, glow * 0.3f + 0.24f);
    }
    else
    {
        // Off shows the LED colour darkened, not the off colour used by the other two looks.
        g.setColour(ledColour.darker(0.72f));
        g.fillEllipse(lamp);
    }

    g.setColour(ledEdge);
    g.drawEllipse(lamp, highlighted ? 1.8f : 1.1f);
}

} // namespace druvex
