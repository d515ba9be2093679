#pragma once

// The tape-style drive shared by both hats: a little low end and DC folded back in before a
// normalised tanh, a touch of even-order bend, then a gentle top roll-off. The amount crossfades
// from the untouched input (0) to the fully driven signal (1), so at 0 the stage is transparent
// while its filters keep running and a later turn of the knob starts from settled states.

#include "voices/blocks/DspBlocks.h"
#include "voices/blocks/FastMath.h"
#include "voices/blocks/FastMathLanes.h"

#include <cmath>
#include <cstdint>

namespace kestrum
{

struct HatDriveStage
{
    float lp85 = 0.0f;
    float avg = 0.0f;
    float lpHi = 0.0f;

    // Set by prepare(); kept across reset().
    float lowPole = 0.0f;
    float topCoefficient = 1.0f;

    // tanh of the last drive factor.
    float lastK = 0.0f;
    float normaliser = 0.0f;

    void prepare(float sampleRate) noexcept
    {
        lowPole = std::exp(-dsp::twoPi * 85.0f / sampleRate);
        topCoefficient = 1.0f - std::exp(-dsp::twoPi * 11800.0f / sampleRate);
    }

    void reset() noexcept { lp85 = avg = lpHi = 0.0f; }

    float process(float h, float drive) noexcept
    {
        const float x = (1.0f + 1.35f * drive) * h;
        lp85 = lowPole * lp85 + (1.0f - lowPole) * x;
        avg = 0.9965f * avg + 0.0035f * x;

        const float s = x + (0.025f + 0.058f * drive) * lp85 + (0.022f + 0.066f * drive) * avg;
        const float k = 1.05f + 1.65f * drive;
        if (k != lastK)
        {
            // The normaliser moves only with the knob.
            lastK = k;
            normaliser = dsp::fastTanh(k);
        }
        const float y = dsp::fastTanh(k * s) / normaliser;
        const float y2 = y - (0.004f + 0.022f * drive) * y * y;
        lpHi += topCoefficient * (y2 - lpHi);

        return h + drive * ((0.98f - 0.04f * drive) * lpHi - h);
    }

    // The longest run processRun takes.
    static constexpr int maxRun = 64;

    // process() over `n` (at most maxRun) samples in place with one amount, the same arithmetic
    // sample for sample: the three filters run as tight recursions and the saturator as a plain
    // loop over the run, which the compiler vectorises. From sample `restFrom` on each memory
    // below the rest level is ended after its sample, as a voice settling towards rest does
    // sample by sample, and `silent[i]` is cleared for each of those samples after which a
    // memory is left.
    void processRun(float* h, int n, float drive, int restFrom, uint8_t* silent) noexcept
    {
        float x[maxRun];
        float s[maxRun];
        const float inputGain = 1.0f + 1.35f * drive;
        for (int i = 0; i < n; ++i)
            x[i] = inputGain * h[i];

        const float lowWeight = 0.025f + 0.058f * drive;
        const float averageWeight = 0.022f + 0.066f * drive;
        const float lowInput = 1.0f - lowPole;
        float low = lp85;
        float average = avg;
        for (int i = 0; i < n; ++i)
        {
            low = lowPole * low + lowInput * x[i];
            average = 0.9965f * average + 0.0035f * x[i];
            s[i] = x[i] + lowWeight * low + averageWeight * average;
            if (i >= restFrom)
            {
                dsp::endDecay(low);
                dsp::endDecay(average);
                if (low != 0.0f || average != 0.0f)
                    silent[i] = 0;
            }
        }
        lp85 = low;
        avg = average;

        const float k = 1.05f + 1.65f * drive;
        if (k != lastK)
        {
            lastK = k;
            normaliser = dsp::fastTanh(k);
        }
        const float n2 = normaliser;
        const float bend = 0.004f + 0.022f * drive;
        for (int i = 0; i < n; ++i)
            s[i] = k * s[i];
        dsp::lanes::fastTanhRun(s, n);
        for (int i = 0; i < n; ++i)
        {
            const float y = s[i] / n2;
            s[i] = y - bend * y * y;
        }

        float top = lpHi;
        for (int i = 0; i < n; ++i)
        {
            top += topCoefficient * (s[i] - top);
            s[i] = top;
            if (i >= restFrom)
            {
                dsp::endDecay(top);
                if (top != 0.0f)
                    silent[i] = 0;
            }
        }
        lpHi = top;

        const float topGain = 0.98f - 0.04f * drive;
        for (int i = 0; i < n; ++i)
            h[i] = h[i] + drive * (topGain * s[i] - h[i]);
    }
};

} // namespace kestrum
