// The vectorisable fastTanh must be fastTanh bit for bit, or a voice that renders its saturators
// over arrays would no longer match its own sample-by-sample render.

#include "voices/blocks/FastMathLanes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace kestrum::test
{
namespace
{

uint32_t bitsOf(float x)
{
    uint32_t u;
    std::memcpy(&u, &x, sizeof u);
    return u;
}

float floatFromBits(uint32_t u)
{
    float x;
    std::memcpy(&x, &u, sizeof x);
    return x;
}

void expectSameBits(float x)
{
    const float expected = dsp::fastTanh(x);
    const float actual = dsp::fastTanhLanes(x);
    if (std::isnan(expected))
        ASSERT_TRUE(std::isnan(actual)) << x;
    else
        ASSERT_EQ(bitsOf(actual), bitsOf(expected)) << "x = " << x << " (bits " << std::hex << bitsOf(x) << ")";
}

TEST(FastMathLanes, TanhIsFastTanhBitForBitAcrossTheFloatRange)
{
    // Every 997th bit pattern: each sign and exponent, normal, subnormal, infinite and NaN.
    for (uint64_t u = 0; u <= 0xffffffffull; u += 997)
        expectSameBits(floatFromBits(static_cast<uint32_t>(u)));

    // Where the clamp and the switch between the polynomial and the exponential form fall, a few
    // floats either side, and the special values.
    const float inf = std::numeric_limits<float>::infinity();
    for (float edge : { 0.625f, 9.5f, 0.0f, std::numeric_limits<float>::min(), 1.0f })
    {
        for (float sign : { 1.0f, -1.0f })
        {
            float x = sign * edge;
            for (int i = 0; i < 8; ++i)
                x = std::nextafter(x, -inf);
            for (int i = 0; i < 16; ++i, x = std::nextafter(x, inf))
                expectSameBits(x);
        }
    }
    for (float x : { -0.0f, inf, -inf, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::max(),
                     -std::numeric_limits<float>::max(), std::numeric_limits<float>::denorm_min() })
        expectSameBits(x);
}

} // namespace
} // namespace kestrum::test
