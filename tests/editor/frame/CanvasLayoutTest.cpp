/*
 * Checks the pure layout arithmetic behind the editor frame: the uniform scale and offset that fit
 * the 1380 x 1050 design canvas into a window, design rectangles mapped through that transform,
 * the fixed design places of the eight strips, and the resize limits for docked, compact and
 * full-screen modes.
 */
#include "editor/frame/CanvasLayout.h"

#include <gtest/gtest.h>

namespace kestrum::test
{

using namespace druvex;

TEST(CanvasLayout, ScalesTheDesignCanvasUniformlyAndCentresIt)
{
    struct Case
    {
        int width, height;
        bool compact, fullScreen;
        float scale;
        int offsetX, offsetY;
    };
    // Worked rows: at 2000 x 1000 the height binds, scale 1000/1050 ≈ 0.952, the canvas is about
    // 1314 wide, and (2000 - 1314) / 2 = 343. Full screen at 1600 x 1200 uses 1152 of the height
    // starting at 24, and the width left over gives an offset of 43. At 0 x 0 the scale floors at
    // 0.01, and 13.8 / 2 gives -7.
    const Case cases[] = {
        { 1380, 1050, false, false, 1.0f, 0, 0 },
        { 2000, 1000, false, false, 1000.0f / 1050.0f, 343, 0 },      // height-bound: centred sideways
        { 900, 685, false, false, 900.0f / 1380.0f, 0, 0 },           // the smallest window
        { 2760, 2100, false, false, 2.0f, 0, 0 },                     // the largest
        { 1600, 1200, false, true, 1152.0f / 1050.0f, 43, 24 },       // full screen keeps the top free
        { 1380, 126, true, false, 1.0f, 0, 0 },                       // header only
        { 0, 0, false, false, 0.01f, -7, 0 },                         // squeezed to nothing
    };
    for (const auto& c : cases)
    {
        const auto t = computeCanvasTransform(c.width, c.height, c.compact, c.fullScreen);
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        EXPECT_NEAR(t.scale, c.scale, 1.0e-4f);
        EXPECT_EQ(t.offsetX, c.offsetX);
        EXPECT_EQ(t.offsetY, c.offsetY);
    }
}

TEST(CanvasLayout, DesignRectanglesMapThroughTheTransform)
{
    // With scale ≈ 0.952 the button maps to x 579 + 343, width 268 → 255 and height 40 → 38, while
    // y 9 stays 9 after rounding.
    const auto t = computeCanvasTransform(2000, 1000, false, false);
    // The run button at 608, 9, 268 x 40 on the design canvas.
    EXPECT_EQ(t.apply({ 608, 9, 268, 40 }), juce::Rectangle<int>(579 + 343, 9, 255, 38));
    // Strips: channels 0-3 on the top row, 4-7 below.
    EXPECT_EQ(stripDesignBounds(0), juce::Rectangle<int>(14, 140, 332, 444));
    // Columns sit 340 apart (14 to 1034 in three steps), and rows sit 452 apart (140 to 592), a
    // strip's 444 plus 8.
    EXPECT_EQ(stripDesignBounds(3), juce::Rectangle<int>(1034, 140, 332, 444));
    EXPECT_EQ(stripDesignBounds(4), juce::Rectangle<int>(14, 592, 332, 444));
    EXPECT_EQ(stripDesignBounds(7), juce::Rectangle<int>(1034, 592, 332, 444));
}

TEST(CanvasLayout, ResizeLimitsKeepTheAspectRatioOutsideFullScreen)
{
    // Docked limits run from 900 x 685 up to twice the design, with the design's ratio. Compact
    // pins the height to 126 and the width to one value. Full screen allows widths from 1 to 32768
    // with a ratio of 0.
    const auto docked = editorResizeLimits(false, false);
    EXPECT_EQ(docked.minWidth, 900);
    EXPECT_EQ(docked.minHeight, 685);
    EXPECT_EQ(docked.maxWidth, 2760);
    EXPECT_EQ(docked.maxHeight, 2100);
    EXPECT_DOUBLE_EQ(docked.aspectRatio, 1380.0 / 1050.0);

    const auto compact = editorResizeLimits(false, true);
    EXPECT_EQ(compact.minWidth, compact.maxWidth);
    EXPECT_EQ(compact.minHeight, 126);
    EXPECT_EQ(compact.maxHeight, 126);

    const auto fullScreen = editorResizeLimits(true, false);
    EXPECT_EQ(fullScreen.minWidth, 1);
    EXPECT_EQ(fullScreen.maxWidth, 32768);
    EXPECT_DOUBLE_EQ(fullScreen.aspectRatio, 0.0);
}

} // namespace kestrum::test
