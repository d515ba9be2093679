// The vectorisable fastTanh must be fastTanh bit for bit, or a voice that renders its saturators
// over arrays would no longer match its own sample-by-sample render.

#include "voices/blocks/FastMathLanes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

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

TEST(FastMathLanes, SmallTanhIsFastTanhBitForBitBelowTheSwitch)
{
    // Every 997th bit pattern below 0.625 in magnitude, both signs, and the last floats before it.
    const uint32_t switchBits = bitsOf(0.625f);
    for (uint32_t u = 0; u < switchBits; u += 997)
    {
        for (float sign : { 1.0f, -1.0f })
        {
            const float x = sign * floatFromBits(u);
            ASSERT_EQ(bitsOf(dsp::fastTanhSmall(x)), bitsOf(dsp::fastTanh(x))) << x;
        }
    }
    for (uint32_t u = switchBits - 64; u < switchBits; ++u)
        ASSERT_EQ(bitsOf(dsp::fastTanhSmall(floatFromBits(u))), bitsOf(dsp::fastTanh(floatFromBits(u))));
}

TEST(FastMathLanes, TanhOfAnArrayIsFastTanhOfEachSample)
{
    // A quiet array takes the polynomial alone; one loud or broken sample anywhere in it must send
    // the whole array the general way. Lengths around the vector width, in place and not.
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (int count : { 1, 3, 4, 5, 63, 64 })
    {
        for (float odd : { 0.3f, 0.625f, -0.62499997f, -2.0f, 12.0f, inf, nan })
        {
            for (int at : { 0, count - 1, count / 2 })
            {
                std::vector<float> in(static_cast<size_t>(count));
                for (int i = 0; i < count; ++i)
                    in[static_cast<size_t>(i)] = 0.6f * std::sin(0.7f * static_cast<float>(i)) * (i % 2 ? 1.0f : -1.0f);
                in[static_cast<size_t>(at)] = odd;
                std::vector<float> out(in.size());
                dsp::fastTanhArray(in.data(), out.data(), count);
                std::vector<float> inPlace = in;
                dsp::fastTanhArray(inPlace.data(), inPlace.data(), count);
                for (size_t i = 0; i < in.size(); ++i)
                {
                    const float expected = dsp::fastTanh(in[i]);
                    if (std::isnan(expected))
                    {
                        ASSERT_TRUE(std::isnan(out[i]) && std::isnan(inPlace[i]));
                        continue;
                    }
                    ASSERT_EQ(bitsOf(out[i]), bitsOf(expected)) << count << " " << odd << " " << i;
                    ASSERT_EQ(bitsOf(inPlace[i]), bitsOf(expected)) << count << " " << odd << " " << i;
                }
            }
        }
    }
}

} // namespace
} // namespace kestrum::test
