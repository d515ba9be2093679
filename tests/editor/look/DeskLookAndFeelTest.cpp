/*
 * Checks the desk look-and-feel: its colour table, the embedded mono and title fonts, how font
 * lookups and control text resolve to those faces, and the drawing of ring knobs, pill switches
 * and selector pills. Drawing cases render into transparent off-screen images and probe a few
 * pixels with a small tolerance. Each case therefore pins down geometry and colour at chosen
 * points rather than comparing whole images.
 */
#include "editor/look/DeskLookAndFeel.h"
#include "editor/look/Fonts.h"

#include "tests/editor/look/PixelProbe.h"

#include <gtest/gtest.h>

namespace kestrum::test
{

using namespace druvex;
namespace
{

// These are the reference colours for the pixel probes. transparent is what any unpainted pixel of
// a freshly cleared image reads as.
const juce::Colour gold { 0xffc99d45 };
const juce::Colour teal { 0xff5b9aaa };
const juce::Colour transparent { 0x00000000 };

TEST(DeskLookAndFeel, ColourTableOfTheDesk)
{
    struct Case
    {
        const char* name;
        int colourId;
        juce::uint32 argb;
    };
    // The thumb, knob fill and track share the gold accent, and the label background is fully
    // transparent.
    const Case cases[] = {
        { "slider thumb", juce::Slider::thumbColourId, 0xffc99d45 },
        { "knob fill", juce::Slider::rotarySliderFillColourId, 0xffc99d45 },
        { "knob outline", juce::Slider::rotarySliderOutlineColourId, 0xff0e0f0d },
        { "slider track", juce::Slider::trackColourId, 0xffc99d45 },
        { "label text", juce::Label::textColourId, 0xfff1e8d0 },
        { "label background", juce::Label::backgroundColourId, 0x00000000 },
    };

    DeskLookAndFeel lookAndFeel;
    for (const auto& c : cases)
        EXPECT_EQ(lookAndFeel.findColour(c.colourId), juce::Colour(c.argb)) << c.name;
}

TEST(DeskFonts, MonoFacesAreEmbeddedAndMonospaced)
{
    for (const bool bold : { false, true })
    {
        SCOPED_TRACE(bold ? "bold" : "regular");
        const auto font = monoFontOptions(12.5f, bold);
        ASSERT_NE(monoTypeface(bold), nullptr);
        EXPECT_EQ(font.getTypefacePtr(), monoTypeface(bold));
        EXPECT_FLOAT_EQ(font.getHeight(), 12.5f);
        EXPECT_EQ(font.isBold(), bold);
        EXPECT_GT(font.getStringWidthFloat("W"), 0.0f);
        // An equal advance for a narrow and a wide glyph is the monospace check.
        EXPECT_FLOAT_EQ(font.getStringWidthFloat("i"), font.getStringWidthFloat("W"));
    }
    EXPECT_NE(monoTypeface(false), monoTypeface(true));
}

TEST(DeskFonts, TitleFaceIsEmbeddedAtTheGivenHeight)
{
    for (const float height : { 18.0f, 30.0f })
    {
        const auto font = titleFontOptions(height);
        ASSERT_NE(titleTypeface(), nullptr);
        EXPECT_EQ(font.getTypefacePtr(), titleTypeface());
        EXPECT_FLOAT_EQ(font.getHeight(), height);
        EXPECT_LT(font.getStringWidthFloat("i"), font.getStringWidthFloat("W")) << "a proportional face";
    }
}

// The framework resolves fonts without a typeface of their own through the default
// look-and-feel; these are the lookups that must land on the embedded faces.
TEST(DeskLookAndFeel, TypefaceLookupsLandOnTheEmbeddedFaces)
{
    struct Case
    {
        const char* name;
        juce::Font font;
        juce::Typeface::Ptr expected; // null: neither embedded face
    };
    // Plain default fonts map to the regular mono face and bold ones to the bold face. Restyling
    // an embedded mono font switches to its sibling face. An unknown family still gets some face,
    // just none of the three embedded ones.
    const Case cases[] = {
        { "default font", juce::Font(12.0f), monoTypeface(false) },
        { "default bold font", juce::Font(12.0f, juce::Font::bold), monoTypeface(true) },
        { "embedded mono made bold", monoFontOptions(12.0f, false).boldened(), monoTypeface(true) },
        { "embedded bold made plain", monoFontOptions(12.0f, true).withStyle(juce::Font::plain), monoTypeface(false) },
        { "title face by name", juce::Font(titleTypeface()->getName(), 18.0f, juce::Font::plain), titleTypeface() },
        { "another family", juce::Font("No Such Face Here", 12.0f, juce::Font::plain), nullptr },
    };

    DeskLookAndFeel lookAndFeel;
    for (const auto& c : cases)
    {
        const auto face = lookAndFeel.getTypefaceForFont(c.font);
        ASSERT_NE(face, nullptr) << c.name;
        if (c.expected != nullptr)
            EXPECT_EQ(face, c.expected) << c.name;
        else
            EXPECT_TRUE(face != monoTypeface(false) && face != monoTypeface(true) && face != titleTypeface()) << c.name;
    }
}

TEST(DeskLookAndFeel, TextOfLabelsButtonsMenusAndTextBoxesIsMono)
{
    DeskLookAndFeel lookAndFeel;

    juce::Label plainLabel;
    plainLabel.setFont(juce::Font(15.0f, juce::Font::bold));
    // The label's own size and weight are kept; only the face is swapped.
    const auto plainFont = lookAndFeel.getLabelFont(plainLabel);
    EXPECT_EQ(plainFont.getTypefacePtr(), monoTypeface(true)) << "a label left on the default font";
    EXPECT_FLOAT_EQ(plainFont.getHeight(), 15.0f);

    juce::Label titled;
    titled.setFont(titleFontOptions(18.0f));
    EXPECT_EQ(lookAndFeel.getLabelFont(titled).getTypefacePtr(), titleTypeface()) << "a label with a face of its own";

    juce::ComboBox box;
    for (const auto& font : { lookAndFeel.getPopupMenuFont(), lookAndFeel.getComboBoxFont(box) })
    {
        EXPECT_EQ(font.getTypefacePtr(), monoTypeface(true));
        EXPECT_FLOAT_EQ(font.getHeight(), 12.0f);
    }

    juce::Slider slider;
    // The look-and-feel returns a newly created label, which the unique_ptr owns and deletes.
    std::unique_ptr<juce::Label> textBox(lookAndFeel.createSliderTextBox(slider));
    EXPECT_EQ(textBox->getFont().getTypefacePtr(), monoTypeface(false));
    EXPECT_FLOAT_EQ(textBox->getFont().getHeight(), 12.5f);
    EXPECT_EQ(textBox->getJustificationType(), juce::Justification::centred);

    // Button text scales with the button, within readable limits.
    const std::pair<int, float> buttonHeights[] = { { 10, 8.0f }, { 24, 24 * 0.42f }, { 50, 15.0f } };
    juce::TextButton button;
    for (const auto& [buttonHeight, fontHeight] : buttonHeights)
    {
        const auto font = lookAndFeel.getTextButtonFont(button, buttonHeight);
        EXPECT_EQ(font.getTypefacePtr(), monoTypeface(true));
        EXPECT_FLOAT_EQ(font.getHeight(), fontHeight) << "button height " << buttonHeight;
    }
}

// A 60 × 60 knob: its centre is (30, 30) and its body's radius 27.
TEST(DeskLookAndFeel, RingKnobOnlyForModuleKnobsInWake)
{
    struct Case
    {
        Skin skin;
        const char* id;
        bool ring;
    };
    const Case cases[] = {
        { Skin::Deep, "module-knob", false },
        { Skin::Wake, "module-knob", true },
        { Skin::Deep, "", false },
        { Skin::Wake, "", false },
        { Skin::Wake, "module-slider", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(skinName(c.skin) + " knob with id \"" + c.id + "\"").toStdString());
        // A fresh look-and-feel for each case keeps one case's skin from carrying into the next.
        DeskLookAndFeel lookAndFeel;
        lookAndFeel.skin = c.skin;
        juce::Slider knob(juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
        knob.setLookAndFeel(&lookAndFeel);
        knob.setComponentID(c.id);

        // Rotary angles run clockwise from twelve o'clock. 1.2π to 2.8π covers 288° from the lower
        // left, over the top, to the lower right, leaving a 72° gap centred at the bottom.
        const auto start = juce::MathConstants<float>::pi * 1.2f, end = juce::MathConstants<float>::pi * 2.8f;
        const auto image = renderImage(60, 60, [&](juce::Graphics& g) {
            // A slider position of 1.0 draws the value arc at its full length.
            lookAndFeel.drawRotarySlider(g, 0, 0, 60, 60, 1.0f, start, end, knob);
        });

        // At full value the arc (radius 29) passes the top and leaves a gap at the bottom; the
        // ring (gold from radius 26.4 to 29) is closed all round.
        if (c.ring)
        {
            // These points, 28 px above and 27 px below the centre, fall inside the ring's 26.4 to
            // 29 radius band.
            EXPECT_TRUE(pixelNear(image, 30, 2, gold));
            EXPECT_TRUE(pixelNear(image, 30, 57, gold));
        }
        else
        {
            // y 1 is 29 px above the centre, on the arc. y 58 lies in the bottom gap, which is
            // left transparent.
            EXPECT_TRUE(pixelNear(image, 30, 1, gold));
            EXPECT_TRUE(pixelNear(image, 30, 58, transparent));
        }
        // Detaches the look-and-feel from the slider before either goes out of scope.
        knob.setLookAndFeel(nullptr);
    }
}

// A 60 × 26 pill switch: the knob (diameter 16) is centred at x = 11 when off and x = 49 when on.
TEST(DeskLookAndFeel, PillSwitchShowsItsStateWithKnobAndColour)
{
    struct Case
    {
        const char* id;
        bool on;
        juce::uint32 atLeft, atRight;
    };
    // When off, the knob at x 11 shows gold and x 49 shows the body. When on, the knob at x 49
    // shows teal and x 11 shows the lit body. Without the ID the default toggle is drawn, which
    // leaves both points transparent.
    const Case cases[] = {
        { "mode-slider-switch", false, 0xffc99d45, 0xff090a09 },
        { "mode-slider-switch", true, 0xff385f68, 0xff5b9aaa },
        { "", false, 0x00000000, 0x00000000 }, // a plain toggle's empty tick box and no text
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.id) + (c.on ? " on" : " off"));
        DeskLookAndFeel lookAndFeel;
        juce::ToggleButton button;
        button.setComponentID(c.id);
        button.setSize(60, 26);
        button.setToggleState(c.on, juce::dontSendNotification);

        const auto image = renderImage(60, 26, [&](juce::Graphics& g) {
            lookAndFeel.drawToggleButton(g, button, false, false);
        });
        EXPECT_TRUE(pixelNear(image, 11, 13, juce::Colour(c.atLeft)));
        EXPECT_TRUE(pixelNear(image, 49, 13, juce::Colour(c.atRight)));
    }
}

// A 90 × 26 selector pill: body (1, 3, 88, 20), knob diameter 16 travelling from x = 11 to 79.
TEST(DeskLookAndFeel, SelectorPillFromGoldAtItsMinimumToTealAtItsMaximum)
{
    const auto middle = gold.interpolatedWith(teal, 0.5f);
    struct Case
    {
        double value;
        int knobX;
        juce::Colour knob, body;
        juce::uint8 glowAlpha;
    };
    // A range of 0 to 2 in steps of 1 moves the knob 34 px per step, through x 11, 45 and 79. Its
    // colour blends from gold to teal by the same fraction. The body is that colour darkened by
    // 0.62, except at the minimum, where it takes a fixed colour and no glow shows.
    const Case cases[] = {
        { 0.0, 11, gold, juce::Colour(0xff090a09), 0 },
        { 1.0, 45, middle, middle.darker(0.62f), 0x2e },
        { 2.0, 79, teal, teal.darker(0.62f), 0x2e },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE("value " + std::to_string(c.value));
        DeskLookAndFeel lookAndFeel;
        juce::Slider pill(juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
        pill.setComponentID("waveform-slider");
        pill.setRange(0.0, 2.0, 1.0);
        pill.setValue(c.value, juce::dontSendNotification);

        const auto image = renderImage(90, 26, [&](juce::Graphics& g) {
            lookAndFeel.drawLinearSlider(g, 0, 0, 90, 26, 0.0f, 0.0f, 0.0f, juce::Slider::LinearHorizontal, pill);
        });
        EXPECT_TRUE(pixelNear(image, c.knobX, 13, c.knob));
        // Probes the body on the side away from the knob: x 62 when the knob is at the left,
        // otherwise x 28.
        EXPECT_TRUE(pixelNear(image, c.knobX == 11 ? 62 : 28, 13, c.body));
        // y 1 is above the body's top edge at 3, where only the glow can paint.
        EXPECT_NEAR(image.getPixelAt(45, 1).getAlpha(), c.glowAlpha, 3) << "glow above the body";
    }
}

} // namespace
} // namespace kestrum::test
