#pragma once

// The open hat's 12-bit quantiser (quantise12Bit in TwelveBit.h) over a run of samples. The
// library's round is a call that keeps a loop from vectorising, so the quantiser rounds with a
// truncation instead; it gives the same float as quantise12Bit for every input.

#include "voices/blocks/FastMathLanes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace kestrum
{

// std::round (halves away from zero), for |v| below 2^23 by truncation and the left-over
// fraction; larger magnitudes, infinities and NaN are already whole (or NaN) and pass through.
inline float roundHalfAwayFromZero(float v) noexcept
{
    const float a = std::fabs(v);
    const bool small = a < 8388608.0f; // false for NaN
    const float whole = static_cast<float>(static_cast<int32_t>(dsp::lanes::select(small, a, 0.0f)));
    const float up = dsp::lanes::select(a - whole >= 0.5f, 1.0f, 0.0f);
    const float rounded = std::copysign(whole + up, v);
    return dsp::lanes::select(small, rounded, v);
}

// quantise12Bit, the same float for every input.
inline float quantise12BitInline(float u) noexcept
{
    const float limited = dsp::lanes::select(1.0f < u, 1.0f, u); // std::min(u, 1.0f), NaN included
    const float q = roundHalfAwayFromZero(limited * 2047.0f) / 2047.0f;
    return dsp::lanes::select(u < -1.0f, -1.0f, q);
}

// q[i] = quantise12Bit(u[i]) for 0 <= i < n.
inline void quantise12BitRun(const float* u, float* q, int n) noexcept
{
    for (int i = 0; i < n; ++i)
        q[i] = quantise12BitInline(u[i]);
}

} // namespace kestrum
