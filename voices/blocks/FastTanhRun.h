#pragma once

// dsp::fastTanh over a run of samples, bit for bit the same values, in a form g++ vectorises.
// Called one sample at a time inside a loop, fastTanh keeps the loop scalar: the compiler folds
// the clamps into branches and keeps the division of the large-argument half behind one. Here
// the clamp is a pass of its own, fastExp's own clamp is left out (its argument, at most 19, is
// already inside it; a NaN passes either way) and the two halves are chosen by bit masks.

#include "voices/blocks/FastMath.h"

#include <cmath>
#include <cstdint>

namespace kestrum::dsp
{

// The longest run fastTanhRun takes.
constexpr int fastTanhRunMax = 64;

namespace fastmath
{
// fastExp without its clamp, for arguments within [-87, 88] or NaN.
inline float expWithinRange(float x) noexcept
{
    constexpr float roundingShift = 12582912.0f;
    const float shifted = x * 1.44269504088896341f + roundingShift;
    const float n = shifted - roundingShift;
    const float r = (x - n * 0.693359375f) + n * 2.12194440e-4f;
    float p = 1.9875691500e-4f;
    p = p * r + 1.3981999507e-3f;
    p = p * r + 8.3334519073e-3f;
    p = p * r + 4.1665795894e-2f;
    p = p * r + 1.6666665459e-1f;
    p = p * r + 5.0000001201e-1f;
    const float er = 1.0f + r + r * r * p;
    const uint32_t scaleBits = (bitsOf(shifted) - bitsOf(roundingShift) + 127u) << 23;
    return er * floatOf(scaleBits);
}
} // namespace fastmath

// y[i] = fastTanh(y[i]) for 0 <= i < n <= fastTanhRunMax.
inline void fastTanhRun(float* y, int n) noexcept
{
    float a[fastTanhRunMax];
    for (int i = 0; i < n; ++i)
    {
        const float a0 = std::fabs(y[i]);
        a[i] = a0 > 9.5f ? 9.5f : a0;
    }
    for (int i = 0; i < n; ++i)
    {
        const float v = a[i];
        const float z = v * v;
        float p = -5.70498872745e-3f;
        p = p * z + 2.06390887954e-2f;
        p = p * z - 5.37397155531e-2f;
        p = p * z + 1.33314422036e-1f;
        p = p * z - 3.33332819422e-1f;
        const float small = v + v * z * p;
        const float large = 1.0f - 2.0f / (fastmath::expWithinRange(2.0f * v) + 1.0f);
        const uint32_t useSmall = v < 0.625f ? 0xffffffffu : 0u;
        const uint32_t t = (fastmath::bitsOf(small) & useSmall) | (fastmath::bitsOf(large) & ~useSmall);
        y[i] = std::copysign(fastmath::floatOf(t), y[i]);
    }
}

} // namespace kestrum::dsp
