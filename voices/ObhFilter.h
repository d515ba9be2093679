#pragma once

#include "voices/blocks/DspBlocks.h"
#include "voices/blocks/FastMath.h"

#include <algorithm>
#include <cmath>

namespace kestrum::synth
{

// The chord synthesiser's "OBH" filter: a trapezoidal state-variable filter whose response morphs
// from low-pass (tone 0) through notch (tone 0.5) to high-pass (tone 1). The FM knob has no
// modulator to drive in this mode, so it sets the resonance and the drive instead.
struct ObhFilter
{
    float s1 = 0.0f;
    float s2 = 0.0f;

    // What the cut-off and the FM knob make of the filter; constant while they are.
    struct Design
    {
        float k = 0.0f;
        float a1 = 0.0f;
        float a2 = 0.0f;
        float a3 = 0.0f;
    };

    static Design design(float cutoff, float fm, float sampleRate, float inverseSampleRate) noexcept
    {
        const float fs = std::min(std::max(cutoff, 24.0f), 0.44f * sampleRate);
        const float g = std::tan(dsp::pi * fs * inverseSampleRate);
        Design d;
        d.k = 2.0f - 1.92f * fm;
        d.a1 = 1.0f / (1.0f + g * (g + d.k));
        d.a2 = g * d.a1;
        d.a3 = g * d.a2;
        return d;
    }

    float process(float x, const Design& d, float fm, float tone) noexcept
    {
        return outputStage(step(inputStage(x, fm), d, tone), fm);
    }

    // process() in its three parts, for a caller that runs the saturations on their own over
    // many samples: the input saturation, the filter itself (the only part with state), and the
    // output saturation of its morphed response.
    static float inputStage(float x, float fm) noexcept { return dsp::fastTanh((1.0f + 0.2f * fm) * x); }

    float step(float in, const Design& d, float tone) noexcept
    {
        const float e = in - s2;
        const float w1 = d.a1 * s1 + d.a2 * e;
        const float w2 = s2 + d.a2 * s1 + d.a3 * e;
        s1 = 2.0f * w1 - s1;
        s2 = 2.0f * w2 - s2;
        const float low = w2;
        const float high = in - d.k * w1 - w2;
        const float notch = low + high;
        return tone < 0.5f ? low + 2.0f * tone * (notch - low) : notch + 2.0f * (tone - 0.5f) * (high - notch);
    }

    static float outputStage(float morph, float fm) noexcept { return dsp::fastTanh((1.0f + 0.34f * fm) * morph); }

    float process(float x, float cutoff, float fm, float tone, float sampleRate, float inverseSampleRate) noexcept
    {
        return process(x, design(cutoff, fm, sampleRate, inverseSampleRate), fm, tone);
    }

    void clear() noexcept { s1 = s2 = 0.0f; }
};

} // namespace kestrum::synth
