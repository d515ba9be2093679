/*
 * Tests LedButton, a toggle button with a lamp. Its setters for glow, colours and layout flags
 * request a repaint only when the stored state changes. The rendered lamp must show on, off and
 * glow in the beside-text, filled and dot layouts. getRepaintRequestCount lets the first test
 * count repaints per setter.
 */
#include "editor/widgets/LedButton.h"

#include "tests/editor/look/PixelProbe.h"

#include <gtest/gtest.h>

#include <functional>

namespace kestrum::test
{

using namespace druvex;
namespace
{

TEST(LedButton, SettersRepaintOnlyOnARealChange)
{
    // Glow moves under 0.01 are dropped without updating the stored glow: after 0.01, a move to
    // 0.015 keeps 0.01. Glow clamps to 1, so 1.5 stores 1 and 0.995 is then too close to change
    // it. The first colour of each pair causes no repaint, which shows it is the button's starting
    // value.
    struct Case
    {
        const char* name;
        std::function<void(LedButton&)> set;
        int repaints;
        float glowAfter;
    };
    // Applied in order to one button, which starts with no glow.
    const Case cases[] = {
        { "glow moved less than 0.01", [](LedButton& b) { b.setGlow(0.005f); }, 0, 0.0f },
        { "glow moved 0.01", [](LedButton& b) { b.setGlow(0.01f); }, 1, 0.01f },
        { "glow moved 0.005", [](LedButton& b) { b.setGlow(0.015f); }, 0, 0.01f },
        { "glow back to exactly 0", [](LedButton& b) { b.setGlow(0.0f); }, 1, 0.0f },
        { "glow above 1", [](LedButton& b) { b.setGlow(1.5f); }, 1, 1.0f },
        { "glow just under 1", [](LedButton& b) { b.setGlow(0.995f); }, 0, 1.0f },
        { "same LED colour", [](LedButton& b) { b.setLedColour(juce::Colour(0xffc45b43)); }, 0, 1.0f },
        { "new LED colour", [](LedButton& b) { b.setLedColour(juce::Colour(0xff5b9aaa)); }, 1, 1.0f },
        { "same off colour", [](LedButton& b) { b.setOffColour(juce::Colour(0xff2e3029)); }, 0, 1.0f },
        { "new off colour", [](LedButton& b) { b.setOffColour(juce::Colour(0xff000000)); }, 1, 1.0f },
        { "LED fills the button", [](LedButton& b) { b.setLedFillsButton(true); }, 1, 1.0f },
        { "LED fills the button again", [](LedButton& b) { b.setLedFillsButton(true); }, 0, 1.0f },
        { "dot only", [](LedButton& b) { b.setDotOnly(true); }, 1, 1.0f },
        { "dot only again", [](LedButton& b) { b.setDotOnly(true); }, 0, 1.0f },
    };

    // One button runs every case in order, so each expected count depends on the state the
    // previous case left.
    LedButton button("SYNC");
    for (const auto& c : cases)
    {
        const auto before = button.getRepaintRequestCount();
        c.set(button);
        EXPECT_EQ(button.getRepaintRequestCount() - before, c.repaints) << c.name;
        EXPECT_FLOAT_EQ(button.getGlow(), c.glowAfter) << c.name;
    }
}

TEST(LedButton, ClickingToggles)
{
    LedButton button("MUTE");
    // A new LedButton toggles on click by default and keeps the text it was made with.
    EXPECT_TRUE(button.getClickingTogglesState());
    EXPECT_EQ(button.getButtonText(), "MUTE");
}

// The three lamp layouts: LED beside text (80 × 24, lamp centred at (13, 12)), LED filling the
// button (80 × 24, centred at (40, 12)) and a bare dot (24 × 24, centred at (12, 12)).
TEST(LedButton, LampShowsTheStateInEachLayout)
{
    const juce::Colour led { 0xffc45b43 }, off { 0xff2e3029 }, body { 0xff10120f };
    // Full glow moves the lamp 42 percent toward a pale colour. An unlit filled lamp is the LED
    // colour darkened by 0.72, not the off colour.
    const auto glowing = led.interpolatedWith(juce::Colour(0xfff1e8d0), 0.42f);
    enum class Layout { text, filled, dot };
    struct Case
    {
        const char* name;
        Layout layout;
        bool on;
        float glow;
        juce::Colour lamp, corner;
    };
    const Case cases[] = {
        { "text, off", Layout::text, false, 0.0f, off, body },
        { "text, on", Layout::text, true, 0.0f, led, body },
        { "text, on, full glow", Layout::text, true, 1.0f, glowing, body },
        { "filled, off", Layout::filled, false, 0.0f, led.darker(0.72f), body },
        { "filled, on", Layout::filled, true, 0.0f, led, body },
        { "dot, off", Layout::dot, false, 0.0f, off, juce::Colour(0x00000000) },
        { "dot, on", Layout::dot, true, 1.0f, glowing, juce::Colour(0x00000000) },
    };

    for (const auto& c : cases)
    {
        LedButton button(c.layout == Layout::text ? "SYNC" : "");
        // Each case sets only one layout flag, and the dot is 24 wide, so its lamp centre is (12,
        // 12).
        button.setLedFillsButton(c.layout == Layout::filled);
        button.setDotOnly(c.layout == Layout::dot);
        button.setSize(c.layout == Layout::dot ? 24 : 80, 24);
        button.setToggleState(c.on, juce::dontSendNotification);
        button.setGlow(c.glow);

        const auto image = renderComponent(button);
        const int lampX = c.layout == Layout::text ? 13 : c.layout == Layout::filled ? 40 : 12;
        // The lamp centre must show the case's colour. The corner must show the body colour, or
        // full transparency for the dot, which draws no body.
        EXPECT_TRUE(pixelNear(image, lampX, 12, c.lamp)) << c.name;
        const int corner = c.layout == Layout::dot ? 2 : 3; // clear of every lamp's halo
        EXPECT_TRUE(pixelNear(image, corner, corner, c.corner)) << c.name << ": body or none";
    }
}

} // namespace
} // namespace kestrum::test
