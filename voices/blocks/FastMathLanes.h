#pragma once

// Forms of std::max / std::clamp and a tanh over a run for loops over small arrays, bit for bit
// the same as the originals for every input, NaN included. g++ threads a comparison against a
// constant into control flow (each side of a clamp then folds on its own), and a loop with
// control flow in it is not vectorised; a choice made with a bit mask stays a choice between
// values, so a loop of these becomes SSE2 code.

#include "voices/blocks/FastMath.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace kestrum::dsp::lanes
{

using fastmath::select;

// dsp::fastExp and dsp::fastTanh with their choices made by bit masks.
inline float fastExp(float x) noexcept
{
    return fastmath::expWith(x, select);
}

inline float fastTanh(float x) noexcept
{
    return fastmath::tanhWith(x, select);
}

// std::max(a, b): a < b ? b : a.
inline float max(float a, float b) noexcept { return select(a < b, b, a); }

// std::clamp(v, lo, hi): v < lo ? lo : (hi < v ? hi : v).
inline float clamp(float v, float lo, float hi) noexcept { return select(v < lo, lo, select(hi < v, hi, v)); }

// dsp::fastTanh of each of `count` values in place. Where every value of the run is below the
// point at which fastTanh switches from its polynomial to its exponential form (0.625), or none is,
// only that form is worked out: a quiet tail, where the signal stays small for seconds, then costs
// a third of the general case. The same bits either way.
inline void fastTanhRun(float* x, int count) noexcept
{
    uint32_t anySmall = 0, anyLarge = 0;
    for (int i = 0; i < count; ++i)
    {
        const bool small = std::fabs(x[i]) < 0.625f; // a NaN counts as large, as in fastTanh
        anySmall |= static_cast<uint32_t>(small);
        anyLarge |= static_cast<uint32_t>(! small);
    }

    if (anyLarge == 0)
    {
        for (int i = 0; i < count; ++i)
        {
            const float a = std::fabs(x[i]);
            const float z = a * a;
            float p = -5.70498872745e-3f;
            p = p * z + 2.06390887954e-2f;
            p = p * z - 5.37397155531e-2f;
            p = p * z + 1.33314422036e-1f;
            p = p * z - 3.33332819422e-1f;
            x[i] = std::copysign(a + a * z * p, x[i]);
        }
    }
    else if (anySmall == 0)
    {
        for (int i = 0; i < count; ++i)
        {
            const float a0 = std::fabs(x[i]);
            const float a = select(a0 > 9.5f, 9.5f, a0);
            x[i] = std::copysign(1.0f - 2.0f / (fastExp(2.0f * a) + 1.0f), x[i]);
        }
    }
    else
    {
        for (int i = 0; i < count; ++i)
            x[i] = fastTanh(x[i]);
    }
}

// out[i] = dsp::fastTanh(in[i]) for `count` values; in and out may be the same array.
inline void fastTanhRun(const float* in, float* out, int count) noexcept
{
    if (in != out)
        std::copy_n(in, count, out);
    fastTanhRun(out, count);
}

} // namespace kestrum::dsp::lanes
