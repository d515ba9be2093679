/*
 * Checks the delay bar that sets the MIDI clock offset in whole milliseconds from -50 to +50. The
 * tests cover the static mapping from pointer x to a value and the text shown for a value. They
 * also cover how press, drag, release and double click reach the onChange and onCommit callbacks,
 * how setValue tidies the shown value, and which side of the centre the bar paints.
 */
#include "app/MidiClockDelayBar.h"
#include "tests/editor/look/PixelProbe.h"

#include <gtest/gtest.h>

namespace kestrum::test
{

using druvex::MidiClockDelayBar;

TEST(MidiClockDelayBar, ThePointerPositionGivesTheValue)
{
    struct Case
    {
        float x;
        int width;
        std::optional<int> value;
    };
    // On a 105-pixel bar the cases step one millisecond per pixel, from -50 at x 2.5 to +50 at x
    // 102.5. So 27.5 lies 25 pixels right of the left end and gives -25, and 55.5 gives 3. Points
    // past either end clamp. Bars 5 or 0 pixels wide give no value, while a bar 6 pixels wide
    // already gives one.
    const std::vector<Case> cases {
        { 2.5f, 105, -50 },  { 52.5f, 105, 0 },    { 102.5f, 105, 50 }, { 0.0f, 105, -50 }, { -40.0f, 105, -50 },
        { 104.0f, 105, 50 }, { 400.0f, 105, 50 },  { 27.5f, 105, -25 }, { 55.5f, 105, 3 },  { 49.5f, 105, -3 },
        { 3.0f, 5, std::nullopt }, { 0.0f, 0, std::nullopt }, { 1.0f, 6, -50 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(MidiClockDelayBar::valueAt(c.x, c.width), c.value) << "x " << c.x << " on a bar " << c.width << " wide";
}

TEST(MidiClockDelayBar, TextShowsTheSignOfNonZeroValues)
{
    // Positive values carry a plus sign and negative ones a minus; zero has neither.
    const std::vector<std::pair<int, juce::String>> cases {
        { 7, "+7 MS" }, { -7, "-7 MS" }, { 0, "0 MS" }, { 50, "+50 MS" }, { -50, "-50 MS" },
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(MidiClockDelayBar::textFor(value), text);
}

struct DelayBarFixture : ::testing::Test
{
    DelayBarFixture()
    {
        bar.setSize(105, 30);
        // Every reported value is collected in order, so a test can check which values were
        // reported and that repeats were skipped.
        bar.onChange = [this](float v) { changes.push_back(v); };
        bar.onCommit = [this] { ++commits; };
    }

    // Events are sent at y 15, the vertical middle of the 30-pixel bar, so only x decides the
    // value.
    void press(float x)
    {
        const auto at = juce::Point<float>(x, 15.0f);
        bar.mouseDown(mouseEventAt(bar, at, at));
    }
    void drag(float x, float from)
    {
        bar.mouseDrag(mouseEventAt(bar, { x, 15.0f }, { from, 15.0f }, true));
    }
    void release(float x)
    {
        const auto at = juce::Point<float>(x, 15.0f);
        bar.mouseUp(mouseEventAt(bar, at, at));
    }
    void doubleClick(float x)
    {
        const auto at = juce::Point<float>(x, 15.0f);
        bar.mouseDoubleClick(mouseEventAt(bar, at, at));
    }

    MidiClockDelayBar bar;
    std::vector<float> changes;
    int commits = 0;
};

TEST_F(DelayBarFixture, ClickAndDragReportEachNewValueAndLettingGoCommits)
{
    press(102.5f);
    drag(102.6f, 102.5f); // still +50: nothing new to report
    drag(52.5f, 102.5f);
    drag(2.5f, 102.5f);
    EXPECT_EQ(changes, (std::vector<float> { 50.0f, 0.0f, -50.0f }));
    EXPECT_EQ(commits, 0) << "nothing is stored while the pointer is down";
    release(2.5f);
    EXPECT_EQ(commits, 1);
    // The released value stays on the bar after the commit.
    EXPECT_EQ(bar.getValue(), -50);
}

TEST_F(DelayBarFixture, DoubleClickReturnsToZeroAndCommits)
{
    bar.setValue(23.0f);
    doubleClick(90.0f);
    EXPECT_EQ(bar.getValue(), 0);
    // From 23 the double click reports exactly one change, to 0, and commits it.
    EXPECT_EQ(changes, (std::vector<float> { 0.0f }));
    EXPECT_EQ(commits, 1);

    doubleClick(10.0f); // already 0: only the commit
    EXPECT_EQ(changes.size(), 1u);
    EXPECT_EQ(commits, 2);
}

TEST_F(DelayBarFixture, ShownValuesAreWholeAndInRangeAndNotReported)
{
    // setValue rounds to the nearest whole millisecond (-3.6 gives -4, 12.4 gives 12), clamps to
    // ±50 and turns NaN into 0. None of these values goes through onChange.
    const std::vector<std::pair<float, int>> cases {
        { 80.0f, 50 }, { -3.6f, -4 }, { -80.0f, -50 }, { std::numeric_limits<float>::quiet_NaN(), 0 }, { 12.4f, 12 },
    };
    for (const auto& [shown, value] : cases)
    {
        bar.setValue(shown);
        EXPECT_EQ(bar.getValue(), value) << shown;
    }
    EXPECT_TRUE(changes.empty());
}

TEST_F(DelayBarFixture, BarGrowsFromTheCentreTowardsTheValuesSide)
{
    // At 205 pixels wide, the sample columns 25 and 180 fall well to either side of the centre.
    bar.setSize(205, 30);
    auto redAt = [this](int x) {
        const auto image = bar.createComponentSnapshot(bar.getLocalBounds(), true, 1.0f);
        const auto pixel = image.getPixelAt(x, 8);
        // A pixel counts as red when its red channel exceeds green by more than 40. The pixel is
        // read at row 8 of a fresh snapshot taken after each setValue.
        return pixel.getRed() > pixel.getGreen() + 40;
    };
    bar.setValue(50.0f);
    EXPECT_TRUE(redAt(180));
    EXPECT_FALSE(redAt(25));
    bar.setValue(-50.0f);
    EXPECT_TRUE(redAt(25));
    EXPECT_FALSE(redAt(180));
    // At 0 neither side is filled.
    bar.setValue(0.0f);
    EXPECT_FALSE(redAt(25));
    EXPECT_FALSE(redAt(180));
}

} // namespace kestrum::test
