/*
 * Checks GrMeter, a meter with sixteen segments. The static litSegmentCount maps a level to a
 * number of lit segments, and setLevel keeps the stored level within 0..1. Rendered images are
 * probed to check segment colours and that narrow meters draw only the caption.
 */
#include "editor/widgets/GrMeter.h"

#include "tests/editor/look/PixelProbe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>

namespace kestrum::test
{

using namespace druvex;
namespace
{

const juce::Colour green { 0xff66c96f }, amber { 0xffffd34f }, red { 0xffc45b43 }, unlit { 0xff1c201d };

TEST(GrMeter, LitSegmentCount)
{
    // The cases fit rounding level × 16 up, with levels under 0.02 left dark. For example, 0.07 ×
    // 16 = 1.12 lights 2 and 0.51 × 16 = 8.16 lights 9. Negatives, NaN and levels over 1 stay
    // within 0..16.
    const std::pair<float, int> cases[] = {
        { 0.0f, 0 },  { 0.019f, 0 }, { 0.02f, 1 },  { 0.0625f, 1 }, { 0.07f, 2 },
        { 0.5f, 8 },  { 0.51f, 9 },  { 1.0f, 16 },  { 1.5f, 16 },   { -0.5f, 0 },
        { std::numeric_limits<float>::quiet_NaN(), 0 },
    };
    for (const auto& [level, lit] : cases)
        EXPECT_EQ(GrMeter::litSegmentCount(level), lit) << "level " << level;
}

TEST(GrMeter, LevelIsKeptWithinZeroToOne)
{
    // Out-of-range levels clamp to the nearer end, but NaN and infinity both fall to 0 rather than
    // 1.
    const std::pair<float, float> cases[] = {
        { 0.4f, 0.4f }, { -0.2f, 0.0f }, { 3.0f, 1.0f },
        { std::numeric_limits<float>::quiet_NaN(), 0.0f }, { std::numeric_limits<float>::infinity(), 0.0f },
    };
    GrMeter meter;
    for (const auto& [level, kept] : cases)
    {
        meter.setLevel(level);
        EXPECT_FLOAT_EQ(meter.getLevel(), kept) << "level " << level;
    }
}

// At 200 × 24 the sixteen segments are 8.375 pixels wide at a pitch of 10.375 from x = 33.
TEST(GrMeter, SegmentsLightFromTheLeftGreenAmberRed)
{
    struct Case
    {
        float level;
        int lit;
    };
    const Case cases[] = { { 0.019f, 0 }, { 0.02f, 1 }, { 0.6f, 10 }, { 1.0f, 16 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE("level " + std::to_string(c.level));
        GrMeter meter;
        meter.setSize(200, 24);
        meter.setLevel(c.level);
        const auto image = renderComponent(meter);

        for (int i = 0; i < GrMeter::segmentCount; ++i)
        {
            const auto colour = i < 8 ? green : i < 13 ? amber : red;
            // The probe sits at a segment's left edge plus about half its 8.375 width, truncated
            // to a pixel. Segment 15 lands at 33 + 155.625 + 4.19, pixel 192, and row 12 is
            // mid-height of 24. Segments 0-7 are green, 8-12 amber and 13-15 red.
            const auto centreX = static_cast<int>(33.0f + static_cast<float>(i) * 10.375f + 4.19f);
            EXPECT_TRUE(pixelNear(image, centreX, 12, i < c.lit ? colour : unlit)) << "segment " << i;
        }
    }
}

// Narrow meters leave no room for segments once the caption and the gaps are taken: the width
// must not go negative and draw slivers; the caption alone is shown.
TEST(GrMeter, NarrowMeterDrawsNoSegmentSlivers)
{
    // A pixel counts as segment-like when it is not transparent and its summed red, green and blue
    // differences from any lit colour are under 60.
    const auto segmentLike = [](juce::Colour pixel) {
        for (const auto& colour : { green, amber, red })
        {
            const auto distance = std::abs(pixel.getRed() - colour.getRed())
                                  + std::abs(pixel.getGreen() - colour.getGreen())
                                  + std::abs(pixel.getBlue() - colour.getBlue());
            if (pixel.getAlpha() > 0 && distance < 60)
                return true;
        }
        return false;
    };

    for (const int width : { 4, 20, 40, 60, 66 })
    {
        GrMeter meter;
        meter.setSize(width, 24);
        meter.setLevel(1.0f);
        const auto image = renderComponent(meter);

        int segmentPixels = 0, captionPixels = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
            {
                const auto pixel = image.getPixelAt(x, y);
                segmentPixels += segmentLike(pixel) ? 1 : 0;
                captionPixels += pixel.getBrightness() > 0.45f ? 1 : 0;
            }

        EXPECT_EQ(segmentPixels, 0) << "width " << width;
        // Below 20 pixels even the caption may not fit, so only the absence of segments is checked
        // there.
        if (width >= 20)
        {
            EXPECT_GT(captionPixels, 0) << "width " << width << ": the caption is still drawn";
        }
    }
}

} // namespace
} // namespace kestrum::test
