/*
 * Draws and edits the clock delay as a bar growing left or right from the centre of a dark trough.
 * Presses and drags map the pointer's x to whole milliseconds through valueAt and pass the result
 * to change(). change() repaints and fires onChange only when the value moves. Mouse-up and double
 * click fire onCommit. setValue clamps and repaints without reporting, so the owner can show an
 * engine value without it coming back as a change.
 */
#include "app/MidiClockDelayBar.h"

#include <cmath>

namespace druvex
{

namespace
{
const juce::Colour trough(0xff090a09);
const juce::Colour barRed(0xffc45b43);
const juce::Colour tickShade(0x3d000000);
const juce::Colour centreLine(0x3dffffff);
const juce::Colour rim(0xc7c8bca1);
const juce::Colour label(0xebffffff);
constexpr float endInset = 2.5f; // the pointer reaches -50 and +50 this far inside the ends
} // namespace

MidiClockDelayBar::MidiClockDelayBar()
{
    setMouseCursor(juce::MouseCursor::LeftRightResizeCursor);
    setTooltip("Delay all outgoing MIDI Start, Stop and Clock messages to align external gear");
}

void MidiClockDelayBar::setValue(float milliseconds)
{
    // NaN or infinite input shows 0; other values round to whole milliseconds and clamp, so 7.6
    // gives 8 and 80 gives 50.
    const int clamped = std::isfinite(milliseconds) ? juce::jlimit(-limitMs, limitMs, juce::roundToInt(milliseconds)) : 0;
    if (clamped != value)
    {
        value = clamped;
        repaint();
    }
}

std::optional<int> MidiClockDelayBar::valueAt(float x, int width)
{
    // Width 105 gives a span of 100: x 2.5 maps to -50, x 52.5 to 0 and x 102.5 to +50. Any x left
    // of 2.5 gives -50, and any t above 1 gives +50.
    const float span = juce::jmax(static_cast<float>(width) - 2.0f * endInset, 0.0f);
    // At widths of 5 or less there is nothing to point at, and the value stays as it was.
    if (span <= 0.0f)
        return std::nullopt;
    const float t = (x - endInset) / span;
    if (t < 0.0f)
        return -limitMs;
    const auto v = static_cast<int>(std::lround((2.0f * juce::jmin(t, 1.0f) - 1.0f) * limitMs));
    return juce::jlimit(-limitMs, limitMs, v);
}

juce::String MidiClockDelayBar::textFor(int milliseconds)
{
    return (milliseconds > 0 ? "+" : "") + juce::String(milliseconds) + " MS";
}

void MidiClockDelayBar::change(int newValue)
{
    // Equal values return early, so a drag that stays within one millisecond sends no repeated
    // onChange.
    if (newValue == value)
        return;
    value = newValue;
    repaint();
    if (onChange)
        onChange(static_cast<float>(value));
}

void MidiClockDelayBar::followPointer(float x)
{
    if (const auto v = valueAt(x, getWidth()))
        change(*v);
}

void MidiClockDelayBar::mouseDown(const juce::MouseEvent& e)
{
    followPointer(e.position.x);
}

void MidiClockDelayBar::mouseDrag(const juce::MouseEvent& e)
{
    followPointer(e.position.x);
}

void MidiClockDelayBar::mouseUp(const juce::MouseEvent&)
{
    if (onCommit)
        onCommit();
}

void MidiClockDelayBar::mouseDoubleClick(const juce::MouseEvent&)
{
    // The double click's first click has already set the pointer's value through mouseDown; this
    // resets it to 0 and commits.
    change(0);
    if (onCommit)
        onCommit();
}

void MidiClockDelayBar::paint(juce::Graphics& g)
{
    const float w = static_cast<float>(juce::jmax(getWidth() - 1, 0));
    const float h = static_cast<float>(juce::jmax(getHeight() - 7, 0));
    const juce::Rectangle<float> inner(0.5f, 3.5f, w, h);

    g.setColour(trough);
    g.fillRoundedRectangle(inner, 3.0f);

    // halfSpan is (width - 5) / 2, the same half span valueAt uses. For width 105 the centre is
    // 52.5, and +50 draws a 50-pixel bar ending at 102.5, where the pointer set it.
    const float halfSpan = (w - 4.0f) / 2.0f;
    const float centreX = halfSpan + endInset;
    const float length = std::abs(static_cast<float>(value)) * halfSpan / static_cast<float>(limitMs);
    if (length > 0.0f)
    {
        const auto bar = value > 0 ? juce::Rectangle<float>(centreX, inner.getY(), length, h)
                                   : juce::Rectangle<float>(centreX - length, inner.getY(), length, h);
        g.setGradientFill(juce::ColourGradient(barRed.brighter(0.25f), 0.0f, bar.getY(), barRed.darker(0.35f), 0.0f,
                                               bar.getBottom(), false));
        g.fillRect(bar);

        g.setColour(tickShade);
        // Tick marks every 7 pixels from x 9.5 are drawn only where they fall inside the bar.
        for (float x = 9.5f; x < bar.getRight(); x += 7.0f)
            if (x > bar.getX())
                g.fillRect(x, bar.getY(), 1.0f, bar.getHeight());
    }

    g.setColour(centreLine);
    g.fillRect(centreX, inner.getY(), 1.0f, h);

    g.setColour(rim);
    g.drawRoundedRectangle(inner, 3.0f, 1.0f);

    g.setColour(label);
    g.setFont(juce::Font(11.5f, juce::Font::bold));
    g.drawText(textFor(value), inner.reduced(5.0f), juce::Justification::centred, false);
}

} // namespace druvex
