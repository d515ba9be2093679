/*
 * Draws the editor's controls in one desk style: faders, selector pills, pill switches, knobs,
 * combo boxes and text. It puts the embedded monospaced face wherever a font asks for the default
 * sans-serif. Several draw calls choose a variant by comparing the component's ID with fixed IDs,
 * so a control only gets that look once its ID is set. The skin member changes the module slider's
 * thumb and the module knob's ring on the Wake skin. drawLinearSlider routes each linear slider to
 * one of three drawing methods.
 */
#include "editor/look/DeskLookAndFeel.h"

#include "editor/look/Fonts.h"

#include <algorithm>
#include <cmath>

namespace druvex
{

namespace
{

// Shared colours: gold is the default accent, and teal marks a switch that is on and the filled
// part of faders.
const juce::Colour gold { 0xffc99d45 };
const juce::Colour teal { 0xff5b9aaa };
const juce::Colour cream { 0xfff1e8d0 };
const juce::Colour panel { 0xff10120f };
const juce::Colour rim { 0xff464c3c };
const juce::Colour slot { 0xff0b0c0a };
const juce::Colour track { 0xff0f100d };
const juce::Colour tick { 0xff34382f };
const juce::Colour thumb { 0xffe8dfc4 };
const juce::Colour thumbEdge { 0xff11130f };
const juce::Colour grip { 0xff9f987f };
const juce::Colour knobEdge { 0xcc080908 };
const juce::Colour darkTrack { 0xff090a09 };

// Used throughout to choose a drawing variant by component ID.
bool hasId(const juce::Component& component, const char* id)
{
    return component.getComponentID() == id;
}

void fillRounded(juce::Graphics& g, juce::Colour colour, float x, float y, float w, float h, float r)
{
    g.setColour(colour);
    g.fillRoundedRectangle(x, y, w, h, r);
}

void outlineRounded(juce::Graphics& g, juce::Colour colour, float x, float y, float w, float h, float r,
                    float thickness)
{
    g.setColour(colour);
    g.drawRoundedRectangle(x, y, w, h, r, thickness);
}

void fillCircle(juce::Graphics& g, juce::Colour colour, float cx, float cy, float radius)
{
    g.setColour(colour);
    g.fillEllipse(cx - radius, cy - radius, radius * 2.0f, radius * 2.0f);
}

void outlineCircle(juce::Graphics& g, juce::Colour colour, float cx, float cy, float radius, float thickness)
{
    g.setColour(colour);
    g.drawEllipse(cx - radius, cy - radius, radius * 2.0f, radius * 2.0f, thickness);
}

// A downward triangle 10 px wide and 6 px tall, from cy − 2 to cy + 4.
void fillArrow(juce::Graphics& g, juce::Colour colour, float cx, float cy)
{
    juce::Path arrow;
    arrow.addTriangle(cx - 5.0f, cy - 2.0f, cx + 5.0f, cy - 2.0f, cx, cy + 4.0f);
    g.setColour(colour);
    g.fillPath(arrow);
}

} // namespace

// Making the embedded monospaced face the default sans-serif means that text left on the default
// font resolves through getTypefaceForFont to that face.
DeskLookAndFeel::DeskLookAndFeel()
{
    setColour(juce::Slider::thumbColourId, gold);
    setColour(juce::Slider::rotarySliderFillColourId, gold);
    setColour(juce::Slider::rotarySliderOutlineColourId, juce::Colour(0xff0e0f0d));
    setColour(juce::Slider::trackColourId, gold);
    setColour(juce::Label::textColourId, cream);
    setColour(juce::Label::backgroundColourId, juce::Colour(0x00000000));

    setDefaultSansSerifTypeface(monoTypeface(false));
}

// The default sans-serif name, or the monospaced face's own name, gives the monospaced face in the
// font's weight. The title face's name gives the title face. Any other name goes to the framework.
juce::Typeface::Ptr DeskLookAndFeel::getTypefaceForFont(const juce::Font& font)
{
    const auto name = font.getTypefaceName();

    if (name == juce::Font::getDefaultSansSerifFontName() || name == monoTypeface(false)->getName())
        return monoTypeface(font.isBold());

    if (name == titleTypeface()->getName())
        return titleTypeface();

    return LookAndFeel_V4::getTypefaceForFont(font);
}

juce::Font DeskLookAndFeel::getTextButtonFont(juce::TextButton&, int buttonHeight)
{
    // Scales with height, 0.42 × height clamped to 8–15: a 24 px button gets 10.08, and 40 px or
    // more gets 15.
    return monoFontOptions(juce::jlimit(8.0f, 15.0f, static_cast<float>(buttonHeight) * 0.42f), true);
}

void DeskLookAndFeel::drawToggleButton(juce::Graphics& g, juce::ToggleButton& button, bool highlighted, bool down)
{
    // A toggle with the mode-switch ID is drawn as a pill switch instead of a tick box.
    if (hasId(button, componentIds::modeSliderSwitch))
    {
        drawPillSwitch(g, button, highlighted, down);
        return;
    }

    // The framework's tick box and text, but its text would be set in a system face.
    const auto fontSize = juce::jmin(15.0f, static_cast<float>(button.getHeight()) * 0.75f);
    const auto tickWidth = fontSize * 1.1f;

    // The tick box is centred vertically, 4 px from the left edge. The text starts 10 px right of
    // the tick box and may wrap to at most 10 lines.
    drawTickBox(g, button, 4.0f, (static_cast<float>(button.getHeight()) - tickWidth) * 0.5f, tickWidth, tickWidth,
                button.getToggleState(), button.isEnabled(), highlighted, down);

    g.setColour(button.findColour(juce::ToggleButton::textColourId));
    g.setFont(monoFontOptions(fontSize, false));

    // Disabled buttons get half-opacity text.
    if (!button.isEnabled())
        g.setOpacity(0.5f);

    g.drawFittedText(button.getButtonText(),
                     button.getLocalBounds().withTrimmedLeft(juce::roundToInt(tickWidth) + 10).withTrimmedRight(2),
                     juce::Justification::centredLeft, 10);
}

void DeskLookAndFeel::drawPillSwitch(juce::Graphics& g, juce::ToggleButton& button, bool highlighted, bool down)
{
    // The track is inset 1 px at the sides and 3 px at top and bottom, and the knob is 4 px
    // shorter than the track. For a 40 × 20 switch: d = 38, e = 14 and k = 10. The knob sits at x
    // = 3 when off and at x = 27 when on, inside the track's 1 to 39.
    const auto d = static_cast<float>(std::max(button.getWidth() - 2, 0));
    const auto e = static_cast<float>(std::max(button.getHeight() - 6, 0));
    const bool on = button.getToggleState();

    // The outer glow appears only when the switch is on.
    if (on)
        fillRounded(g, juce::Colour(0x385b9aaa), -1.0f, 1.0f, d + 4.0f, e + 4.0f, 0.55f * e);

    const auto trackColour = on ? juce::Colour(0xff385f68) : darkTrack;
    const auto accent = on ? teal : gold;

    fillRounded(g, down ? trackColour.withMultipliedBrightness(0.78f) : trackColour, 1.0f, 3.0f, d, e, e / 2.0f);

    const auto outline = highlighted ? accent.brighter(0.18f) : accent.withAlpha(static_cast<juce::uint8>(on ? 0xe6 : 0x9e));
    outlineRounded(g, outline, 1.0f, 3.0f, d, e, e / 2.0f, 1.0f);

    const auto k = e - 4.0f;
    // Too short for a knob: only the track and outline are drawn.
    if (k <= 0.0f)
        return;

    const auto knobX = on ? d - 1.0f - k : 3.0f;
    const juce::Rectangle<float> knob(knobX, 5.0f, k, k);
    g.setColour(down ? accent.withMultipliedBrightness(0.8f) : accent);
    g.fillEllipse(knob);
    g.setColour(knobEdge);
    g.drawEllipse(knob, 1.0f);
}

juce::Font DeskLookAndFeel::getPopupMenuFont()
{
    return monoFontOptions(12.0f, true);
}

void DeskLookAndFeel::drawComboBox(juce::Graphics& g, int width, int height, bool down, int buttonX, int buttonY,
                                   int buttonW, int buttonH, juce::ComboBox& box)
{
    const auto cx = static_cast<float>(buttonX) + static_cast<float>(buttonW) / 2.0f;
    const auto cy = static_cast<float>(buttonY) + static_cast<float>(buttonH) / 2.0f;

    // The module output menu draws only its arrow, with no box behind it.
    if (hasId(box, componentIds::moduleOutputMenu))
    {
        fillArrow(g, juce::Colour(down ? 0xf2d2ad64 : 0xf2c99d45), cx, cy);
        return;
    }

    const auto w = static_cast<float>(width), h = static_cast<float>(height);
    fillRounded(g, panel, 0.0f, 0.0f, w, h, 4.0f);
    // The box outline turns gold while the box is pressed.
    outlineRounded(g, down ? gold : rim, 0.5f, 0.5f, w - 1.0f, h - 1.0f, 4.0f, 1.0f);
    fillRounded(g, juce::Colour(0xff171916), static_cast<float>(buttonX + 2), static_cast<float>(buttonY + 3),
                static_cast<float>(buttonW - 4), static_cast<float>(buttonH - 6), 3.0f);
    fillArrow(g, gold, cx, cy);
}

juce::Font DeskLookAndFeel::getComboBoxFont(juce::ComboBox&)
{
    return monoFontOptions(12.0f, true);
}

void DeskLookAndFeel::positionComboBoxText(juce::ComboBox& box, juce::Label& label)
{
    // The arrow area is a third of the width clamped to 16–30 px, so a 120 px box leaves a 90 px
    // label. Boxes narrower than 80 px get 2 px side borders instead of 5.
    const int arrowWidth = juce::jlimit(16, 30, box.getWidth() / 3);
    label.setBounds(1, 1, std::max(box.getWidth() - arrowWidth, 0), std::max(box.getHeight() - 2, 0));
    label.setBorderSize(box.getWidth() < 80 ? juce::BorderSize<int>(1, 2, 1, 2) : juce::BorderSize<int>(1, 5, 1, 5));
    label.setFont(getComboBoxFont(box));
}

juce::Font DeskLookAndFeel::getLabelFont(juce::Label& label)
{
    // A label left on the framework's default font names the generic sans-serif face, which the
    // framework resolves through the default look-and-feel rather than this one: hand it the
    // embedded face directly so such labels are monospaced wherever this look is installed.
    const auto font = label.getFont();
    if (font.getTypefaceName() != juce::Font::getDefaultSansSerifFontName())
        return font;

    // Keeps the label's height, weight and horizontal scale, and changes only the face.
    return monoFontOptions(font.getHeight(), font.isBold()).withHorizontalScale(font.getHorizontalScale());
}

void DeskLookAndFeel::drawLinearSlider(juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                       float, float, juce::Slider::SliderStyle, juce::Slider& slider)
{
    // Vertical sliders become faders. Horizontal sliders with the waveform ID become selector
    // pills, and other horizontal sliders become horizontal faders.
    if (!slider.isHorizontal())
        drawVerticalFader(g, x, y, width, height, sliderPos);
    else if (hasId(slider, componentIds::waveformSlider))
        drawSelectorPill(g, x, y, width, height, slider);
    else
        drawHorizontalFader(g, x, y, width, height, sliderPos, slider);
}

void DeskLookAndFeel::drawVerticalFader(juce::Graphics& g, int x, int y, int width, int height, float sliderPos)
{
    const auto fx = static_cast<float>(x), fy = static_cast<float>(y);
    const auto cx = fx + static_cast<float>(width) / 2.0f;
    const auto top = fy + 7.0f;
    // The track runs from y + 7 over height − 14. The lit part goes from the thumb down to the
    // bottom, so it grows as sliderPos moves up.
    const auto len = static_cast<float>(height) - 14.0f;

    fillRounded(g, slot, cx - 6.0f, fy + 6.0f, 12.0f, std::max(len + 2.0f, 0.0f), 3.0f);
    outlineRounded(g, juce::Colour(0xbf464c3c), cx - 6.0f, fy + 6.0f, 12.0f, std::max(len + 2.0f, 0.0f), 3.0f, 1.0f);

    fillRounded(g, track, cx - 3.0f, top, 6.0f, len, 2.0f);
    fillRounded(g, juce::Colour(0xf25b9aaa), cx - 3.0f, sliderPos, 6.0f, std::max(top + len - sliderPos, 0.0f), 2.0f);

    g.setColour(tick);
    // Six tick marks at sevenths of the track, on both sides of the slot.
    for (int i = 1; i <= 6; ++i)
    {
        const auto ty = std::round(top + len * static_cast<float>(i) / 7.0f);
        g.fillRect(cx - 10.0f, ty, 4.0f, 1.0f);
        g.fillRect(cx + 6.0f, ty, 4.0f, 1.0f);
    }

    // The thumb is the width minus 18, capped at 38: a 50 px slider gets a 32 px thumb. At 18 px
    // or narrower no thumb is drawn, and grip lines need a thumb wider than 14.
    const auto q = std::min(static_cast<float>(width) - 18.0f, 38.0f);
    if (q <= 0.0f)
        return;

    fillRounded(g, thumb, cx - q / 2.0f, sliderPos - 8.0f, q, 16.0f, 3.0f);
    outlineRounded(g, thumbEdge, cx - q / 2.0f, sliderPos - 8.0f, q, 16.0f, 3.0f, 1.0f);

    if (q > 14.0f)
    {
        g.setColour(grip);
        const auto left = cx - q / 2.0f + 7.0f, right = cx + q / 2.0f - 7.0f;
        for (const auto offset : { -4.0f, 0.0f, 4.0f })
            g.fillRect(left, std::round(sliderPos + offset), right - left, 1.0f);
    }
}

void DeskLookAndFeel::drawHorizontalFader(juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                          juce::Slider& slider)
{
    const auto fx = static_cast<float>(x), fy = static_cast<float>(y);
    const auto cy = fy + static_cast<float>(height) / 2.0f;
    const auto left = fx + 9.0f;
    const auto len = static_cast<float>(width) - 18.0f;

    fillRounded(g, slot, fx + 8.0f, cy - 6.0f, std::max(len + 2.0f, 0.0f), 12.0f, 3.0f);
    outlineRounded(g, juce::Colour(0xbf464c3c), fx + 8.0f, cy - 6.0f, std::max(len + 2.0f, 0.0f), 12.0f, 3.0f, 1.0f);

    fillRounded(g, track, left, cy - 3.0f, len, 6.0f, 2.0f);
    // The lit part runs from the track's left end to sliderPos. Its width stays zero when the
    // thumb is at or left of that end.
    fillRounded(g, juce::Colour(0xf25b9aaa), std::min(sliderPos, left), cy - 3.0f, std::max(sliderPos - left, 0.0f),
                6.0f, 2.0f);

    g.setColour(tick);
    for (int i = 1; i <= 6; ++i)
    {
        const auto tx = std::round(left + len * static_cast<float>(i) / 7.0f);
        g.fillRect(tx, cy - 10.0f, 1.0f, 4.0f);
        g.fillRect(tx, cy + 6.0f, 1.0f, 4.0f);
    }

    // Only the module slider on the Wake skin gets the dark thumb, and its centre grip line is
    // brighter than the two side ones.
    const bool darkThumb = skin == Skin::Wake && hasId(slider, componentIds::moduleSlider);
    fillRounded(g, darkThumb ? juce::Colour(0xff111311) : thumb, sliderPos - 9.0f, cy - 16.0f, 18.0f, 32.0f, 3.0f);
    outlineRounded(g, darkThumb ? juce::Colour(0xff3b403b) : thumbEdge, sliderPos - 9.0f, cy - 16.0f, 18.0f, 32.0f,
                   3.0f, 1.0f);

    const juce::Colour sideGrip = darkThumb ? juce::Colour(0x7affffff) : grip;
    const juce::Colour centreGrip = darkThumb ? juce::Colour(0xf5ffffff) : grip;
    const std::pair<float, juce::Colour> grips[] = { { -5.0f, sideGrip }, { 0.0f, centreGrip }, { 5.0f, sideGrip } };
    for (const auto& [offset, colour] : grips)
    {
        g.setColour(colour);
        g.fillRect(std::round(sliderPos + offset), cy - 9.0f, 1.0f, 18.0f);
    }
}

void DeskLookAndFeel::drawSelectorPill(juce::Graphics& g, int x, int y, int width, int height, juce::Slider& slider)
{
    // The position comes from the value, not from sliderPos: the pill's knob travel is inset from
    // the slider's own track, so the framework's pixel position would not land on the dots.
    const auto range = std::max(slider.getMaximum() - slider.getMinimum(), 0.001);
    const auto p = static_cast<float>(juce::jlimit(0.0, 1.0, (slider.getValue() - slider.getMinimum()) / range));
    // The accent blends from gold at the minimum to teal at the maximum.
    const auto accent = gold.interpolatedWith(teal, p);

    const auto W = static_cast<float>(std::max(width - 2, 0));
    const auto H = static_cast<float>(std::max(height - 6, 0));
    const auto X = static_cast<float>(x) + 1.0f;
    const auto Y = static_cast<float>(y) + 3.0f;

    juce::Colour body = darkTrack;
    // The glow and tinted body appear only above the minimum; at the minimum the pill is plain
    // dark.
    if (p > 0.0f)
    {
        fillRounded(g, accent.withAlpha(static_cast<juce::uint8>(0x2e)), X - 2.0f, Y - 2.0f, W + 4.0f, H + 4.0f, 0.55f * H);
        body = accent.darker(0.62f);
    }

    fillRounded(g, body, X, Y, W, H, H / 2.0f);
    outlineRounded(g, accent.withAlpha(static_cast<juce::uint8>(0xc7)), X, Y, W, H, H / 2.0f, 1.0f);

    // The knob's diameter is the pill's height less 4. Its centre travels from a to b, keeping a 2
    // px margin, and the three dots mark both ends and the middle. A slider from 0 to 2 set to 1
    // gives p = 0.5, which puts the knob on the middle dot.
    const auto k = H - 4.0f;
    const auto a = X + 2.0f + k / 2.0f;
    const auto b = X + W - 2.0f - k / 2.0f;
    const auto midY = Y + H / 2.0f;

    g.setColour(accent.withAlpha(static_cast<juce::uint8>(0x73)));
    for (const auto dotX : { a, (a + b) / 2.0f, b })
        g.fillEllipse(dotX - 1.25f, midY - 1.25f, 2.5f, 2.5f);

    if (k <= 0.0f)
        return;

    const auto knobX = a + (b - a) * p;
    fillCircle(g, accent, knobX, midY, k / 2.0f);
    outlineCircle(g, knobEdge, knobX, midY, k / 2.0f, 1.0f);
}

void DeskLookAndFeel::drawRotarySlider(juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                       float startAngle, float endAngle, juce::Slider& slider)
{
    const auto w = static_cast<float>(std::max(width - 6, 0));
    const auto h = static_cast<float>(std::max(height - 6, 0));
    const auto cx = static_cast<float>(x) + 3.0f + w / 2.0f;
    const auto cy = static_cast<float>(y) + 3.0f + h / 2.0f;
    // Radius is half the smaller side after a 3 px inset. The angle moves linearly from startAngle
    // to endAngle as sliderPos goes from 0 to 1.
    const auto r = std::min(w, h) / 2.0f;
    const auto angle = startAngle + sliderPos * (endAngle - startAngle);
    const auto fill = slider.findColour(juce::Slider::rotarySliderFillColourId);

    fillCircle(g, panel, cx, cy, r);
    outlineCircle(g, rim, cx, cy, r, 1.0f);

    // The module knob on the Wake skin gets a full ring in the fill colour that does not follow
    // the value. Other knobs get an arc from the start angle to the current angle, 2 px outside
    // the rim.
    if (skin == Skin::Wake && hasId(slider, componentIds::moduleKnob))
    {
        fillCircle(g, fill, cx, cy, r + 2.0f);
        if (r > 1.0f)
        {
            fillCircle(g, panel, cx, cy, r - 1.0f);
            outlineCircle(g, rim, cx, cy, r - 1.0f, 0.8f);
        }
    }
    else
    {
        juce::Path arc;
        arc.addCentredArc(cx, cy, r + 2.0f, r + 2.0f, 0.0f, startAngle, angle, true);
        g.setColour(fill);
        g.strokePath(arc, juce::PathStrokeType(2.2f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }

    juce::Path pointer;
    // The pointer is built pointing straight up from the origin, running from 5 px inside the rim
    // inward for 0.68 × r. It is then rotated by the angle and moved to the knob's centre.
    pointer.addRoundedRectangle(-1.2f, 5.0f - r, 2.4f, 0.68f * r, 1.2f);
    g.setColour(cream);
    g.fillPath(pointer, juce::AffineTransform::rotation(angle).translated(cx, cy));
}

juce::Label* DeskLookAndFeel::createSliderTextBox(juce::Slider& slider)
{
    // Keeps the framework's text box but sets it in the monospaced face at 12.5, centred.
    auto* label = LookAndFeel_V4::createSliderTextBox(slider);
    label->setFont(monoFontOptions(12.5f, false));
    label->setJustificationType(juce::Justification::centred);
    return label;
}

} // namespace druvex
