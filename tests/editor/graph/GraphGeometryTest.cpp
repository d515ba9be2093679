/*
 * Checks the equaliser graph's layout, mappings and hit tests without any editor. It covers the
 * button and plot rectangles at the design size, the log frequency and linear gain mappings with
 * their clamping, a squeezed panel, width-handle spacing, and how the nearest enabled band is
 * picked.
 */
#include "editor/graph/GraphGeometry.h"
#include "editor/graph/GraphHitTests.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace druvex;

// The panel a strip of the design size gives its graph.
const auto design = GraphGeometry::forSize(320, 245);

TEST(GraphGeometry, AtTheDesignSizeThePlotHeaderAndAnalyserButtonSitWhereTheStripExpectsThem)
{
    EXPECT_EQ(design.plot(), juce::Rectangle<float>(32.0f, 57.0f, 256.0f, 127.0f));
    EXPECT_EQ(design.muteButton, juce::Rectangle<float>(257.0f, 7.0f, 50.0f, 18.0f));
    EXPECT_EQ(design.postButton, juce::Rectangle<float>(207.0f, 7.0f, 46.0f, 18.0f));
    EXPECT_EQ(design.resetButton, juce::Rectangle<float>(153.0f, 7.0f, 50.0f, 18.0f));
    EXPECT_EQ(design.analyserButton, juce::Rectangle<int>(78, 218, 164, 18));
}

// The plot spans 20 Hz to 20 kHz, three decades, over 256 px, so the geometric mean 632.456 Hz
// lands halfway at 32 + 128 = 160. Gain runs from 14 dB at y 57 to -14 dB at y 184, which puts 0
// dB at 57 + 127 / 2 = 120.5. Values beyond either end clamp to the edge.
TEST(GraphGeometry, FrequencyIsLogarithmicAndGainLinearAndBothClampAtThePlotEdges)
{
    const struct
    {
        float frequency, x;
    } frequencies[] = { { 20.0f, 32.0f }, { 632.456f, 160.0f }, { 20000.0f, 288.0f }, { 5.0f, 32.0f },
                        { 90000.0f, 288.0f } };
    for (const auto& c : frequencies)
        EXPECT_NEAR(design.frequencyToX(c.frequency), c.x, 0.01f) << c.frequency;

    EXPECT_FLOAT_EQ(design.xToFrequency(0.0f), 20.0f);
    EXPECT_NEAR(design.xToFrequency(160.0f), 632.456f, 0.01f);
    EXPECT_FLOAT_EQ(design.xToFrequency(1000.0f), 20000.0f);

    EXPECT_FLOAT_EQ(design.gainToY(14.0f), 57.0f);
    EXPECT_FLOAT_EQ(design.gainToY(0.0f), 120.5f);
    EXPECT_FLOAT_EQ(design.gainToY(-30.0f), 184.0f);
    EXPECT_FLOAT_EQ(design.yToGain(-100.0f), 14.0f);
    EXPECT_FLOAT_EQ(design.yToGain(500.0f), -14.0f);
}

// A graph squeezed below its margins keeps a layout of empty rectangles, and the pointer still
// maps to finite values: a running drag may deliver positions after the panel has shrunk.
TEST(GraphGeometry, ASqueezedPanelHasEmptyButtonsAnEmptyPlotAndFiniteMappings)
{
    for (const auto size : { juce::Point<int>(0, 0), juce::Point<int>(20, 30), juce::Point<int>(300, 20),
                             juce::Point<int>(40, 300) })
    {
        SCOPED_TRACE(size.toString());
        const auto g = GraphGeometry::forSize(size.x, size.y);
        if (size.x < 24)
        {
            EXPECT_EQ(g.muteButton.getWidth(), 0.0f);
            EXPECT_EQ(g.analyserButton.getWidth(), 0);
        }
        EXPECT_TRUE(g.plotWidth == 0.0f || g.plotHeight == 0.0f);
        for (const float v : { -1.0e6f, 0.0f, 32.0f, 1.0e6f })
        {
            EXPECT_TRUE(std::isfinite(g.xToFrequency(v)));
            EXPECT_TRUE(std::isfinite(g.yToGain(v)));
            EXPECT_FALSE(g.plotContains({ v, v }));
        }
    }
}

// Each handle lies 0.5 / Q octaves from the dot. Q 100 gives the same spread as Q 12, and Q 0 or
// NaN gives 10 octaves.
TEST(GraphGeometry, WidthHandlesSitHalfAnOctaveOverQEitherSide)
{
    EXPECT_FLOAT_EQ(qHandleOctaves(1.0f), 0.5f);
    EXPECT_FLOAT_EQ(qHandleOctaves(100.0f), 0.5f / 12.0f);
    EXPECT_FLOAT_EQ(qHandleOctaves(0.0f), 10.0f);
    EXPECT_FLOAT_EQ(qHandleOctaves(std::nanf("")), 10.0f);
}

// Each entry holds whether the band is on, its dot, and two x positions either side of the dot,
// which the handle tests treat as its width handles. The third band is off.
GraphMarks threeBands()
{
    GraphMarks m;
    m[0] = { true, { 100.0f, 100.0f }, 80.0f, 120.0f };
    m[1] = { true, { 110.0f, 100.0f }, 105.0f, 115.0f };
    m[2] = { false, { 200.0f, 100.0f }, 150.0f, 250.0f };
    return m;
}

TEST(GraphHitTests, DotsAndHandlesFindTheNearestEnabledBandLaterBandsWinningTies)
{
    const auto m = threeBands();
    EXPECT_EQ(findNodeNear(m, { 101.0f, 100.0f }, 15.0f), 0);
    EXPECT_EQ(findNodeNear(m, { 105.0f, 100.0f }, 15.0f), 1); // equidistant: the dot drawn on top
    EXPECT_EQ(findNodeNear(m, { 200.0f, 100.0f }, 15.0f), -1); // band 3 is off
    // (100, 113) is 13 px from band 0's dot and about 16.4 px from band 1's, so both are beyond
    // the 12 px radius.
    EXPECT_EQ(findNodeNear(m, { 100.0f, 113.0f }, 12.0f), -1);

    EXPECT_EQ(findQHandleNear(m, { 79.0f, 100.0f }), 0);
    // This point is 4 px below and 1 px beyond band 1's handle at x 115.
    EXPECT_EQ(findQHandleNear(m, { 116.0f, 104.0f }), 1);
    // Off every handle but beside band 1's dot: the strip where a narrow band's handles lie.
    EXPECT_EQ(findQHandleNear(m, { 60.0f, 95.0f }), 0);
    EXPECT_EQ(findQHandleNear(m, { 60.0f, 130.0f }), -1);
    EXPECT_FALSE(isOverQHandleArea(m, { 230.0f, 100.0f }, 2));
}

} // namespace
