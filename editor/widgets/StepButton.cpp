/*
 * Draws a step key in one of two skins and holds the flags that decide its look. Each setter
 * stores a value only when it differs and then calls changed, which counts the request and
 * repaints. paintButton maps the velocity to 0 … 1 and fades keys outside the sequence to a third
 * of their alpha. It then hands both values to paintWake or paintDeep.
 */
#include "editor/widgets/StepButton.h"

#include <algorithm>
#include <cmath>

namespace druvex
{

void StepButton::changed()
{
    ++repaintRequests;
    repaint();
}

void StepButton::setCurrentStep(bool isCurrentStep)
{
    if (isCurrentStep != currentStep)
    {
        currentStep = isCurrentStep;
        changed();
    }
}

void StepButton::setInSequence(bool isInSequence)
{
    if (isInSequence != inSequence)
    {
        inSequence = isInSequence;
        changed();
    }
}

void StepButton::setVelocity(float newVelocity)
{
    // A velocity that is not finite counts as full. Changes under 0.001 are ignored, so a stream
    // of repeated values costs no repaint.
    newVelocity = std::isfinite(newVelocity) ? juce::jlimit(minimumVelocity, 1.0f, newVelocity) : 1.0f;

    if (std::abs(newVelocity - velocity) >= 0.001f)
    {
        velocity = newVelocity;
        changed();
    }
}

void StepButton::setSkin(Skin newSkin)
{
    if (newSkin != skin)
    {
        skin = newSkin;
        changed();
    }
}

void StepButton::paintButton(juce::Graphics& g, bool highlighted, bool down)
{
    const auto W = static_cast<float>(getWidth() - 2);
    const auto H = static_cast<float>(getHeight() - 2);
    const auto a = inSequence ? 1.0f : 0.33f;
    // v is 0 at minimumVelocity and 1 at full, so a velocity halfway between them gives 0.5.
    const auto v = juce::jlimit(0.0f, 1.0f, (velocity - minimumVelocity) / (1.0f - minimumVelocity));

    if (skin == Skin::Wake)
        paintWake(g, W, H, a, v, highlighted, down);
    else
        paintDeep(g, W, H, a, v, highlighted, down);
}

// Deep: a flat key with a velocity bar standing on its bottom edge.
void StepButton::paintDeep(juce::Graphics& g, float W, float H, float a, float v, bool highlighted, bool down)
{
    const bool on = getToggleState();

    g.setColour(juce::Colour(on ? 0xff511811 : 0xff10120f).withAlpha(a));
    g.fillRoundedRectangle(1.0f, 1.0f, W, H, 3.0f);

    if (on)
    {
        // The bar stands on the key's bottom edge and never drops below 2 pixels. For example, a
        // key with H 20 and v 0.5 gets a 7-pixel bar whose top is at 11.
        const auto hb = std::max((H - 6.0f) * v, 2.0f);
        // Higher velocities shift the bar toward the pale colour, reaching 72 % of the way at
        // full.
        const auto barColour = juce::Colour(0xffc45b43).interpolatedWith(juce::Colour(0xffffd38c), v * 0.72f);
        g.setColour(barColour.withAlpha(a * (down ? 0.95f : 0.82f)));
        g.fillRoundedRectangle(4.0f, H - 2.0f - hb, W - 6.0f, hb, 2.0f);

        g.setColour(juce::Colour(0xffffd38c).withAlpha(a * (0.12f + 0.28f * v)));
        // The 1-pixel line on the bar's top is rounded to a whole pixel, so it stays crisp
        // whatever the bar's height.
        g.fillRect(4.0f, std::round(H - 2.0f - hb), W - 6.0f, 1.0f);
    }

    g.setColour(inSequence ? juce::Colour(0xffffffff) : juce::Colour(0xff3c4038).withAlpha(0.58f));
    // The outline is white inside the sequence and 2 pixels wide on the current step.
    g.drawRoundedRectangle(1.0f, 1.0f, W, H, 3.0f, currentStep ? 2.0f : 1.0f);

    if (highlighted || down)
    {
        g.setColour(juce::Colour(down ? 0x73f1e8d0 : 0x40f1e8d0));
        g.drawRoundedRectangle(3.0f, 3.0f, W - 4.0f, H - 4.0f, 2.0f, 1.0f);
    }
}

// Wake: a lit key whose red brightens with the velocity.
void StepButton::paintWake(juce::Graphics& g, float W, float H, float a, float v, bool highlighted, bool down)
{
    const bool on = getToggleState();
    const juce::Rectangle<float> body(1.0f, 1.0f, W, H);
    const auto centreX = W / 2.0f + 1.0f;

    const auto fillBody = [&](juce::Colour top, juce::Colour bottom) {
        g.setGradientFill(juce::ColourGradient(top.withAlpha(a), centreX, 1.0f, bottom.withAlpha(a), centreX, H + 1.0f,
                                               false));
        g.fillRoundedRectangle(body, 4.0f);
    };

    if (on)
    {
        const auto base = juce::Colour(0xff711c15).interpolatedWith(juce::Colour(0xffef7159), 0.36f + 0.64f * v);

        g.setColour(base.withAlpha(a * (0.13f + 0.13f * v)));
        // A soft glow reaches 2 pixels beyond the body, stronger at higher velocity.
        g.fillRoundedRectangle(-1.0f, -1.0f, W + 4.0f, H + 4.0f, 6.0f);

        fillBody(base.brighter(0.12f), base.darker(0.42f));

        // The highlight strip leaves at least 3 pixels, or 18 % of the width, at each side, and is
        // at most 2.5 pixels high.
        const auto s = std::max(W * 0.18f, 3.0f);
        g.setColour(juce::Colour(0xffffd9b8).withAlpha(a * (0.24f + 0.36f * v)));
        g.fillRoundedRectangle(s + 1.0f, 4.0f, std::max(W - 2.0f * s, 0.0f), std::max(std::min(H * 0.16f, 2.5f), 0.0f),
                               2.0f);
    }
    else
    {
        fillBody(juce::Colour(0xff20231f), juce::Colour(0xff090b09));
    }

    juce::Colour outline(0x7a777b75);
    // Inside the sequence the outline is amber for the current step, red for an active one and
    // dark grey otherwise. Outside it the outline is a translucent grey.
    if (inSequence)
        outline = juce::Colour(currentStep ? 0xffefbd55 : on ? 0xffd86a57 : 0xff4d524c);

    g.setColour(outline);
    g.drawRoundedRectangle(body, 4.0f, currentStep ? 2.0f : 1.2f);

    if (highlighted || down)
    {
        g.setColour(juce::Colour(down ? 0x7affe4c6 : 0x47ffe4c6));
        g.drawRoundedRectangle(3.0f, 3.0f, W - 4.0f, H - 4.0f, 3.0f, 1.0f);
    }
}

} // namespace druvex
