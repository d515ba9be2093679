#include "voices/kick/TapeCompressor.h"
#include "voices/blocks/FastMath.h"

#include "voices/kick/ChainMath.h"

#include <algorithm>
#include <cmath>

namespace kestrum
{

void TapeCompressor::prepare(double newSampleRate) noexcept
{
    const float sr = static_cast<float>(std::max(newSampleRate, 1.0));
    coefficient2600 = chain::onePoleCoefficient(2600.0f, sr);
    coefficient9000 = chain::onePoleCoefficient(9000.0f, sr);
    coefficient85 = chain::onePoleCoefficient(85.0f, sr);
    pole5 = chain::dcBlockerPole(5.0f, sr);
    attack = dsp::decayFactor(0.012f, sr);
    release = dsp::decayFactor(0.11f, sr);
    reset();
}

void TapeCompressor::endDecays() noexcept
{
    auto& s = state;
    for (float* v : { &s.reductionDb, &s.low2600, &s.low9000, &s.low85, &s.dcPrevious, &s.dcBlocked })
        dsp::endDecay(*v);
}

float TapeCompressor::process(float x, float amount) noexcept
{
    const float a = std::clamp(amount, 0.0f, 1.0f);
    if (a <= 0.0001f)
    {
        state = {};
        return x;
    }

    setAmount(a);
    float sample = x;
    processStages(&sample, 1, a);
    return sample;
}

void TapeCompressor::processRun(float* samples, int count, float amount) noexcept
{
    const float a = std::clamp(amount, 0.0f, 1.0f);
    if (a <= 0.0001f)
    {
        state = {};
        return;
    }
    setAmount(a);
    for (int done = 0; done < count; done += maxStageLength)
        processStages(samples + done, std::min(count - done, maxStageLength), a);
}

void TapeCompressor::setAmount(float a) noexcept
{
    if (a == cachedAmount)
        return;
    cachedAmount = a;
    cachedThreshold = -36.0f * std::pow(a, 1.25f);
    cachedDrive = 1.0f + 2.2f * a + 0.8f * a * a;
    cachedRest = dsp::fastTanh(0.05f * a * cachedDrive);
    cachedOutputGain = std::pow(10.0f, 4.5f * a * a / 20.0f);
}

void TapeCompressor::processStages(float* x, int count, float a) noexcept
{
    // Each stage that needs no memory runs over the whole stretch as one branch-free loop; the
    // smoothing and the filters carry their state from sample to sample in between.
    auto& s = state;
    const float threshold = cachedThreshold;
    // The level, the knee and the gain through the bounded fast log and exp: their errors of a few
    // 1e-7 reach the output only as a gain that far off, and the smoothing of the reduction does
    // not let them build up.
    constexpr float decibelsPerNeper = 8.68588963806503655f; // 20 / ln 10
    constexpr float nepersPerDecibel = 0.115129254649702284f; // ln 10 / 20
    float work[maxStageLength];

    for (int k = 0; k < count; ++k)
    {
        const float levelDb = decibelsPerNeper * dsp::fastLog(std::max(std::abs(x[k]), 0.000001f));
        const float o = levelDb - (threshold - 5.0f);
        const float over = o <= 0.0f ? 0.0f : (o >= 10.0f ? levelDb - threshold : o * o / 20.0f);
        work[k] = -over * (1.0f - 1.0f / (1.55f + 3.45f * (1.0f - dsp::fastExp(-over / 10.0f))));
    }

    for (int k = 0; k < count; ++k)
    {
        const float target = work[k];
        const float e = target < s.reductionDb ? attack : release;
        s.reductionDb = e * s.reductionDb + (1.0f - e) * target;
        work[k] = s.reductionDb;
    }

    // Only part of the reduction is applied, plus up to 2.4 dB of make-up.
    for (int k = 0; k < count; ++k)
        x[k] = x[k] * dsp::fastExp((work[k] * (0.42f - 0.08f * a) + 2.4f * a) * nepersPerDecibel);

    // Saturation of an emphasised signal, with its resting offset and slope divided out so that
    // small signals keep their level.
    for (int k = 0; k < count; ++k)
    {
        const float h = x[k];
        s.low2600 += coefficient2600 * (h - s.low2600);
        x[k] = h + 0.28f * a * (h - s.low2600);
    }
    const float m = cachedDrive;
    const float rest = cachedRest;
    for (int k = 0; k < count; ++k)
    {
        const float h2 = x[k];
        const float t = dsp::fastTanh(m * (0.05f * a + h2));
        x[k] = h2 + a * (0.38f + 0.62f * a) * ((t - rest) / (m * std::max(1.0f - rest * rest, 0.1f)) - h2);
    }

    for (int k = 0; k < count; ++k)
    {
        const float t = x[k];
        s.low9000 += coefficient9000 * (t - s.low9000);
        const float w2 = t + (0.16f * a + 0.26f * a * a) * (s.low9000 - t);
        s.low85 += coefficient85 * (w2 - s.low85);
        const float w3 = w2 + 0.075f * a * a * s.low85;

        const float r = w3 - s.dcPrevious + pole5 * s.dcBlocked;
        s.dcPrevious = w3;
        s.dcBlocked = r;
        x[k] = r * cachedOutputGain;
    }
}

} // namespace kestrum
