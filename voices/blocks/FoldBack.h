#pragma once

#include "voices/blocks/FastMath.h"
#include "voices/blocks/FastMathLanes.h"

#include <cmath>

namespace kestrum::synth
{

// Wave folder: the boosted signal is mirrored at a threshold that drops as the amount rises, then
// softly clipped and blended back in by the same amount. An amount of 0 passes x through exactly.
// The number of reflections is bounded so that a very hot input cannot stall the audio thread;
// whatever is left outside the threshold is caught by the tanh.
inline float foldBack(float x, float amount) noexcept
{
    if (!(amount > 0.0f))
        return x;

    const float threshold = 0.92f - 0.64f * amount;
    float y = (1.0f + 6.5f * amount) * x;
    for (int i = 0; i < 8 && std::abs(y) > threshold; ++i)
        y = y > threshold ? 2.0f * threshold - y : -2.0f * threshold - y;

    return x + amount * (dsp::fastTanh((0.86f + 1.2f * amount) * y) - x);
}

// foldBack over `count` samples in place, bit for bit the same. The reflections are made without
// the early exit: once |y| is inside the threshold a further pass leaves it as it is, so the
// loop has no branch and vectorises.
inline void foldBackRun(float* x, int count, float amount) noexcept
{
    if (!(amount > 0.0f))
        return;

    const float threshold = 0.92f - 0.64f * amount;
    const float drive = 1.0f + 6.5f * amount;
    const float soften = 0.86f + 1.2f * amount;
    for (int i = 0; i < count; ++i)
    {
        float y = drive * x[i];
        for (int j = 0; j < 8; ++j)
        {
            const float reflected = dsp::lanes::select(y > threshold, 2.0f * threshold - y, -2.0f * threshold - y);
            y = dsp::lanes::select(std::abs(y) > threshold, reflected, y);
        }
        x[i] = x[i] + amount * (dsp::lanes::fastTanh(soften * y) - x[i]);
    }
}

} // namespace kestrum::synth
