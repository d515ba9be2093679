#include "editor/strip/StripLayout.h"
#include "tests/editor/frame/EditorFixture.h"

namespace kestrum::test
{

using juce::Rectangle;

namespace
{
StripLayout layoutAt(int width, int height, int channel, bool kickModelsMode = false)
{
    StripLayoutInput input;
    input.width = width;
    input.height = height;
    input.channel = channel;
    input.kinds = controlKindsOf(channel);
    input.kickModelsMode = kickModelsMode;
    return computeStripLayout(input);
}
} // namespace

// The kick's strip at the design size, control by control, as the real components are placed.
// The step numbers are 10 high: the label-height formula (what is left under the keys, at most
// 10) decides, where the design's worked example said 8.
TEST(StripLayout, KickStripAtTheDesignSizeMatchesTheWorkedExample)
{
    EditorFixture f;
    auto& strip = *f.editor->getStrip(kickChannel);
    ASSERT_EQ(strip.getLocalBounds(), Rectangle<int>(0, 0, 332, 444));
    auto& header = strip.getHeader();
    auto& bottom = strip.getBottomBlock();
    auto& module = strip.getModuleControls();

    const struct
    {
        const char* what;
        juce::Component& component;
        Rectangle<int> expected;
    } cases[] = {
        { "overwrite lamp", header.overwriteLed, { 34, 8, 20, 20 } },
        { "overwrite caption", header.overwriteCaption, { 8, 29, 72, 21 } },
        { "undo", header.undoButton, { 81, 8, 42, 18 } },
        { "reset", header.resetButton, { 81, 28, 42, 18 } },
        { "output menu", header.outputMenu, { 124, 8, 116, 19 } },
        { "title", header.title, { 124, 28, 116, 22 } },
        { "mute lamp", header.muteLed, { 251, 8, 20, 20 } },
        { "mute caption", header.muteCaption, { 240, 29, 42, 21 } },
        { "solo lamp", header.soloLed, { 293, 8, 20, 20 } },
        { "solo caption", header.soloCaption, { 282, 29, 42, 21 } },
        { "short name", header.shortName, { 8, 50, 316, 15 } },
        // Three rows of 54 with gaps of 3 from y 68: knobs of 34 in cells of 63 (5 a row) and 52 (6).
        { "TUNE knob", module.slots[0].knob, { 22, 68, 34, 34 } },
        { "TUNE caption", module.slots[0].caption, { 10, 102, 59, 20 } },
        { "ACCENT knob", module.slots[9].knob, { 274, 125, 34, 34 } },
        { "MODEL 2 switch", module.slots[10].toggle, { 22, 187, 24, 24 } },
        { "MODEL 7 caption", module.slots[15].caption, { 270, 216, 48, 20 } },
        // The bottom block from y 311.
        { "V RAN", bottom.velocityRandomButton, { 9, 316, 52, 24 } },
        { "FX", bottom.fxLed, { 66, 315, 40, 26 } },
        { "EQ", bottom.eqButton, { 113, 315, 208, 26 } },
        { "volume caption", bottom.volumeCaption, { 8, 347, 32, 28 } },
        { "volume", bottom.volumeSlider, { 43, 350, 278, 22 } },
        { "LEN", bottom.lengthCaption, { 8, 377, 28, 18 } },
        { "length", bottom.lengthSlider, { 38, 377, 284, 18 } },
        { "SEQ", bottom.sequenceCaption, { 8, 396, 316, 12 } },
        { "key 1", bottom.stepKeys[0], { 8, 409, 16, 17 } },
        { "key 16", bottom.stepKeys[15], { 293, 409, 16, 17 } },
        { "number 1", bottom.stepNumbers[0], { 8, 429, 16, 10 } },
        { "number 16", bottom.stepNumbers[15], { 293, 429, 16, 10 } },
        { "equaliser panel", strip.getEqPanel(), { 6, 59, 320, 245 } },
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.component.getBounds(), c.expected) << c.what;

    for (size_t i = 1; i < bottom.stepKeys.size(); ++i)
        EXPECT_EQ(bottom.stepKeys[i].getX() - bottom.stepKeys[i - 1].getX(), 19) << "key pitch at " << i;
    EXPECT_FALSE(bottom.randomNotesButton.isVisible());
    EXPECT_FALSE(module.driveCircuitLed.isVisible());
}

// Every channel at the design size: the used controls lie inside the strip, above the bottom
// block, and never on top of one another.
TEST(StripLayout, EveryChannelsControlsFitWithoutOverlapping)
{
    for (int channel = 0; channel < numChannels; ++channel)
        for (const bool modelsMode : { false, true })
        {
            if (modelsMode && !isKickChannel(channel))
                continue;
            SCOPED_TRACE(juce::String(channel) + (modelsMode ? " models" : ""));
            const auto layout = layoutAt(332, 444, channel, modelsMode);
            const auto count = getChannelDescriptor(channel).controlCount;
            std::vector<Rectangle<int>> placed;
            for (int k = 0; k < count; ++k)
            {
                const auto control = layout.slotControls[static_cast<size_t>(k)];
                if (modelsMode && k == 9)
                {
                    EXPECT_TRUE(control.isEmpty()) << "ACCENT stays hidden while a model is on";
                    continue;
                }
                ASSERT_FALSE(control.isEmpty()) << "slot " << k;
                EXPECT_GE(control.getY(), 68) << "slot " << k;
                EXPECT_LE(control.getBottom(), layout.bottomArea.getY()) << "slot " << k;
                EXPECT_LE(control.getRight(), 324) << "slot " << k;
                placed.push_back(control);
                placed.push_back(layout.slotCaptions[static_cast<size_t>(k)]);
            }
            if (modelsMode)
                placed.push_back(layout.driveCircuitLed);
            for (size_t i = 0; i < placed.size(); ++i)
                for (size_t j = i + 1; j < placed.size(); ++j)
                    EXPECT_FALSE(placed[i].intersects(placed[j])) << placed[i].toString() << " and " << placed[j].toString();
            // The bottom block is the same on every strip.
            EXPECT_EQ(layout.velocityRandom, Rectangle<int>(9, 316, 52, 24));
            EXPECT_EQ(layout.stepKeys[4], Rectangle<int>(84, 409, 16, 17));
        }
}

TEST(StripLayout, BassBinKeepsRandomNotesAtTheLengthRowsEnd)
{
    const auto layout = layoutAt(332, 444, bassChannel);
    EXPECT_EQ(layout.randomNotes, Rectangle<int>(259, 378, 64, 16));
    EXPECT_EQ(layout.length, Rectangle<int>(38, 377, 218, 18));
    EXPECT_FALSE(layout.length.intersects(layout.randomNotes));
    // Rows of six on a centred grid of 52-pixel cells, 58 high with gaps of 5.
    EXPECT_EQ(layout.slotControls[0], Rectangle<int>(14, 77, 44, 20)); // the octave chooser, full cell width
    EXPECT_EQ(layout.slotCaptions[6].getY() - layout.slotCaptions[0].getY(), 63);
}

TEST(StripLayout, KickModelModeShowsTheDriveCircuitInPlaceOfAccent)
{
    const auto layout = layoutAt(332, 444, kickChannel, true);
    EXPECT_EQ(layout.driveCircuitLed, Rectangle<int>(27, 130, 24, 24));
    EXPECT_EQ(layout.driveCircuitCaption, Rectangle<int>(10, 159, 59, 20));
    EXPECT_TRUE(layout.slotControls[9].isEmpty());
    // NOISE moves one cell right to make room.
    EXPECT_EQ(layout.slotControls[5].getX(), layoutAt(332, 444, kickChannel).slotControls[6].getX());
}

// A strip narrower than its design (a floating window, for instance) puts the output menu on a
// row of its own, and a tiny one still gives no control a negative size.
TEST(StripLayout, NarrowStripsGiveTheOutputMenuItsOwnRow)
{
    const auto wide = layoutAt(332, 444, kickChannel);
    EXPECT_FALSE(wide.narrow);

    const auto narrow = layoutAt(331, 444, kickChannel);
    EXPECT_TRUE(narrow.narrow);
    EXPECT_EQ(narrow.outputMenu, Rectangle<int>(107, 9, 116, 19));
    EXPECT_EQ(narrow.overwriteLed.getY(), 31);
    EXPECT_GE(narrow.title.getY(), narrow.outputMenu.getBottom());

    const auto tiny = layoutAt(20, 30, kickChannel);
    for (const auto& r : tiny.stepKeys)
        EXPECT_GE(r.getWidth() * r.getHeight(), 0);
    EXPECT_GE(tiny.eqPanel.getHeight(), 0);
}

} // namespace kestrum::test
