/*
 * Checks the size and placement helpers behind floating and docking. These are the editor size to
 * dock back to from a remembered width, and whether a size may be remembered for that. They also
 * include the resize limits of a module window and the transform that fits a 332 by 444 strip into
 * its window.
 */
#include "editor/floating/FloatingGeometry.h"

#include <gtest/gtest.h>

#include <vector>

namespace druvex::floating
{

TEST(FloatingGeometry, DockingGivesBackTheRememberedWidthAtTheCanvasProportions)
{
    struct Case
    {
        int remembered;
        juce::Point<int> expected;
    };
    // Height is width times 1050 over 1380, rounded, with the width held between 900 and 2760.
    const std::vector<Case> cases {
        { 1000, { 1000, 761 } }, // 1000 x 1050 / 1380 = 760.87
        { 1380, { 1380, 1050 } },
        { 900, { 900, 685 } },    // 684.8 rounds up to the minimum exactly
        { 700, { 900, 685 } },    // narrower than the editor may be
        { 4000, { 2760, 2100 } }, // wider than it may be
    };
    for (const auto& c : cases)
        EXPECT_EQ(dockedEditorSize(c.remembered), c.expected) << c.remembered;
}

TEST(FloatingGeometry, OnlyADockedSizeIsRememberedForDocking)
{
    EXPECT_TRUE(isRememberedDockedSize(900, 685));
    EXPECT_FALSE(isRememberedDockedSize(1380, 126)) << "the header-only size would dock into a sliver";
    // A width of 899 is below the 900 the editor may be.
    EXPECT_FALSE(isRememberedDockedSize(899, 1000));
}

TEST(FloatingGeometry, AModuleWindowResizesFromHalfToThreeTimesItsStripKeepingItsShape)
{
    // A 332 by 444 strip gets 300 by 360 up to 1400 by 1600 rather than half and three times its
    // size, so those act as floors. A 1001 by 1200 strip gets exactly 500 by 600 and 3003 by 3600.
    const auto strip = moduleWindowLimits(332, 444);
    EXPECT_EQ(strip.minWidth, 300);
    EXPECT_EQ(strip.minHeight, 360);
    EXPECT_EQ(strip.maxWidth, 1400);
    EXPECT_EQ(strip.maxHeight, 1600);
    EXPECT_DOUBLE_EQ(strip.aspectRatio, 332.0 / 444.0);

    const auto large = moduleWindowLimits(1001, 1200);
    EXPECT_EQ(large.minWidth, 500) << "halves are whole pixels";
    EXPECT_EQ(large.minHeight, 600);
    EXPECT_EQ(large.maxWidth, 3003);
    EXPECT_EQ(large.maxHeight, 3600);

    EXPECT_DOUBLE_EQ(moduleWindowLimits(332, 0).aspectRatio, 332.0) << "a zero height must not divide by zero";
}

TEST(FloatingGeometry, TheStripIsScaledUniformlyAndCentredInItsWindow)
{
    struct Case
    {
        int width, height;
        float scale, x, y;
    };
    // The scale is the smaller of the two size ratios, and the leftover space is split evenly. At
    // 664 by 444 the scale is 1, and (664 - 332) / 2 gives x 166. At 0 by 0 the scale stops at
    // 0.01, so x is (0 - 3.32) / 2, or -1.66.
    const std::vector<Case> cases {
        { 332, 444, 1.0f, 0.0f, 0.0f },
        { 664, 888, 2.0f, 0.0f, 0.0f },
        { 664, 444, 1.0f, 166.0f, 0.0f }, // twice as wide only: centred sideways
        { 332, 888, 1.0f, 0.0f, 222.0f },
        { 0, 0, 0.01f, -1.66f, -2.22f },  // never a degenerate transform
    };
    for (const auto& c : cases)
    {
        const auto t = fitStripTransform(c.width, c.height, 332, 444);
        EXPECT_FLOAT_EQ(t.mat00, c.scale) << c.width << " x " << c.height;
        EXPECT_FLOAT_EQ(t.mat11, c.scale) << c.width << " x " << c.height;
        EXPECT_NEAR(t.mat02, c.x, 1e-4) << c.width << " x " << c.height;
        EXPECT_NEAR(t.mat12, c.y, 1e-4) << c.width << " x " << c.height;
    }
}

} // namespace druvex::floating
