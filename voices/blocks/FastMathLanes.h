#pragma once

// fastTanh() of FastMath.h in a form that g++ vectorises. Written plainly, g++ threads the clamps
// of fastTanh and fastExp into branches with folded constants and then cannot if-convert the loop
// (with trapping maths on, it will not compute the polynomial on a path that did not need it), so a
// loop of fastTanh over an array stays scalar. Here every choice is a bit mask: the same float
// operations in the same order, hence the same result bit for bit for every input, NaN included.

#include "voices/blocks/FastMath.h"

#include <cmath>
#include <cstdint>

namespace kestrum::dsp
{

inline float fastTanhLanes(float x) noexcept
{
    using fastmath::bitsOf;
    using fastmath::floatOf;

    const uint32_t xBits = bitsOf(x);
    const float a0 = floatOf(xBits & 0x7fffffffu);
    const uint32_t beyond = 0u - static_cast<uint32_t>(a0 > 9.5f);
    const float a = floatOf((bitsOf(a0) & ~beyond) | (bitsOf(9.5f) & beyond));

    const float z = a * a;
    float p = -5.70498872745e-3f;
    p = p * z + 2.06390887954e-2f;
    p = p * z - 5.37397155531e-2f;
    p = p * z + 1.33314422036e-1f;
    p = p * z - 3.33332819422e-1f;
    const float small = a + a * z * p;

    // fastExp(2 a): 2 a is in [0, 19] or NaN, where its clamp to [-87, 88] changes nothing.
    const float twoA = 2.0f * a;
    constexpr float roundingShift = 12582912.0f;
    const float shifted = twoA * 1.44269504088896341f + roundingShift;
    const float n = shifted - roundingShift;
    const float r = (twoA - n * 0.693359375f) + n * 2.12194440e-4f;
    float q = 1.9875691500e-4f;
    q = q * r + 1.3981999507e-3f;
    q = q * r + 8.3334519073e-3f;
    q = q * r + 4.1665795894e-2f;
    q = q * r + 1.6666665459e-1f;
    q = q * r + 5.0000001201e-1f;
    const float er = 1.0f + r + r * r * q;
    const uint32_t scaleBits = (bitsOf(shifted) - bitsOf(roundingShift) + 127u) << 23;
    const float large = 1.0f - 2.0f / (er * floatOf(scaleBits) + 1.0f);

    // Both halves are non-negative (or NaN); the sign is x's, as copysign gives it.
    const uint32_t useSmall = 0u - static_cast<uint32_t>(a < 0.625f);
    const uint32_t t = (bitsOf(small) & useSmall) | (bitsOf(large) & ~useSmall);
    return floatOf((t & 0x7fffffffu) | (xBits & 0x80000000u));
}

// fastTanh(x) for |x| < 0.625, where it is its odd polynomial alone: the same bits.
inline float fastTanhSmall(float x) noexcept
{
    const float a = std::fabs(x);
    const float z = a * a;
    float p = -5.70498872745e-3f;
    p = p * z + 2.06390887954e-2f;
    p = p * z - 5.37397155531e-2f;
    p = p * z + 1.33314422036e-1f;
    p = p * z - 3.33332819422e-1f;
    return std::copysign(a + a * z * p, x);
}

// out[i] = fastTanh(in[i]) for count samples, bit for bit (in and out may be the same array). A
// quiet stretch, every input below 0.625 in magnitude (the tail of a decay), skips the exponential
// form and its division altogether.
inline void fastTanhArray(const float* in, float* out, int count) noexcept
{
    uint32_t anyLarge = 0;
    for (int i = 0; i < count; ++i)
        anyLarge |= static_cast<uint32_t>(! (std::fabs(in[i]) < 0.625f)); // NaN counts as large
    if (anyLarge != 0)
        for (int i = 0; i < count; ++i)
            out[i] = fastTanhLanes(in[i]);
    else
        for (int i = 0; i < count; ++i)
            out[i] = fastTanhSmall(in[i]);
}

} // namespace kestrum::dsp
