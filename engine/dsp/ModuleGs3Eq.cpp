#include "engine/dsp/ModuleGs3Eq.h"

#include "voices/blocks/Kik9Eq.h"

#include <algorithm>
#include <cmath>

namespace kestrum
{

ModuleGs3Eq::ModuleGs3Eq(bool smoothCurve) noexcept : useSmoothCurve(smoothCurve)
{
}

void ModuleGs3Eq::prepare(double newSampleRate) noexcept
{
    sampleRate = std::max(newSampleRate, 1.0);
    reset();
    mix.reset(static_cast<int>(std::floor(sampleRate * (useSmoothCurve ? 0.005 : 0.003))));
    mix.setCurrentAndTargetValue(0.0f);
}

void ModuleGs3Eq::reset() noexcept
{
    for (auto& band : bands)
    {
        band.first.reset();
        band.second.reset();
        band.lastFrequency = -1.0f;
        band.lastGainDb = 1000.0f;
        band.lastQ = -1.0f;
        band.lastShape = -1;
        band.designed = false;
    }
}

void ModuleGs3Eq::endDecays() noexcept
{
    for (auto& band : bands)
    {
        band.first.endDecay();
        band.second.endDecay();
    }
}

bool ModuleGs3Eq::isQuiet(bool active) const noexcept
{
    if (mix.isSmoothing() || mix.getTargetValue() != (active ? 1.0f : 0.0f))
        return false;
    for (const auto& band : bands)
        if (! band.first.isSilent() || ! band.second.isSilent())
            return false;
    return true;
}

float ModuleGs3Eq::process(float x, const Settings& s) noexcept
{
    return process(x, s.isActive(), s.bandEnabled, s.frequency, s.gainDb, s.q, s.shape);
}

float ModuleGs3Eq::process(float x, bool active, const std::array<bool, numBands>& bandEnabled,
                           const std::array<float, numBands>& frequency, const std::array<float, numBands>& gainDb,
                           const std::array<float, numBands>& q, const std::array<int, numBands>& shape) noexcept
{
    mix.setTargetValue(active ? 1.0f : 0.0f);

    // The bands run while the equaliser is off, so that switching it on fades into settled filters.
    float y = x;
    for (size_t i = 0; i < bands.size(); ++i)
    {
        auto& band = bands[i];
        if (bandEnabled[i])
        {
            y = processBand(band, y, frequency[i], gainDb[i], q[i], shape[i]);
        }
        else if (band.designed)
        {
            band.first.reset();
            band.second.reset();
            band.designed = false;
        }
    }

    float m = mix.getNextValue();
    if (useSmoothCurve)
        m = m * m * (3.0f - 2.0f * m);

    return std::clamp(x + m * (y - x), -2.0f, 2.0f);
}

void ModuleGs3Eq::prepareRun(const Settings& s) noexcept
{
    mix.setTargetValue(s.isActive() ? 1.0f : 0.0f);
    for (size_t i = 0; i < bands.size(); ++i)
    {
        auto& band = bands[i];
        if (s.bandEnabled[i])
        {
            runsSecondSection[i] = designBand(band, s.frequency[i], s.gainDb[i], s.q[i], s.shape[i]);
        }
        else if (band.designed)
        {
            band.first.reset();
            band.second.reset();
            band.designed = false;
        }
    }
}

float ModuleGs3Eq::processInRun(float x, const Settings& s) noexcept
{
    if (! runPrepared)
    {
        prepareRun(s);
        runPrepared = true;
    }

    float y = x;
    for (size_t i = 0; i < bands.size(); ++i)
    {
        if (! s.bandEnabled[i])
            continue;
        y = bands[i].first.processSample(y);
        if (runsSecondSection[i])
            y = bands[i].second.processSample(y);
    }

    float m = mix.getNextValue();
    if (useSmoothCurve)
        m = m * m * (3.0f - 2.0f * m);

    return std::clamp(x + m * (y - x), -2.0f, 2.0f);
}

float ModuleGs3Eq::processBand(Band& band, float y, float frequency, float gainDb, float q, int shape) noexcept
{
    const bool second = designBand(band, frequency, gainDb, q, shape);
    y = band.first.processSample(y);
    if (second)
        y = band.second.processSample(y);
    return y;
}

bool ModuleGs3Eq::designBand(Band& band, float frequency, float gainDb, float q, int shape) noexcept
{
    const float maxFrequency = static_cast<float>(std::min(0.49 * sampleRate, 20000.0));
    const float f = frequency < 20.0f ? 20.0f : std::min(frequency, maxFrequency);
    const auto s = Kik9Eq::limitShape(shape);
    const float Q = std::clamp(q, 0.05f, 12.0f);
    const float G = std::clamp(gainDb, -14.0f, 14.0f);

    if (! band.designed || std::abs(f - band.lastFrequency) > 0.01f || std::abs(G - band.lastGainDb) > 0.001f
        || std::abs(Q - band.lastQ) > 0.001f || s != band.lastShape)
    {
        const auto design = Kik9Eq::designBand(sampleRate, f, Q, G, s);
        const auto& s1 = design.section1;
        const auto& s2 = design.section2;
        band.first.setCoefficients(s1.b0, s1.b1, s1.b2, 1.0f, s1.a1, s1.a2);
        band.second.setCoefficients(s2.b0, s2.b1, s2.b2, 1.0f, s2.a1, s2.a2);
        if (! design.hasSecondSection)
            band.second.reset();

        band.lastFrequency = f;
        band.lastGainDb = G;
        band.lastQ = Q;
        band.lastShape = s;
        band.designed = true;
    }
    return s == Kik9Eq::TiltShelf || s == Kik9Eq::FlatTilt;
}

} // namespace kestrum
