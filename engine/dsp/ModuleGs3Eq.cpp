/*
 * Runs a sample through three equaliser bands, each one or two biquad sections designed by Kik9Eq,
 * then crossfades from the dry input to the filtered result with a ramp, so switching on or off
 * fades. Each band caches its design and redesigns only when the limited frequency, gain, Q or
 * shape moves past a small tolerance. process() checks every band on each sample, and
 * processInRun() checks once after beginRun(). processRunInPlace() does the same while the
 * crossfade moves; once it rests, it copies the active sections' coefficients and state into a
 * fixed-size loop and writes the state back.
 */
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
    // Crossfade length in samples: at 44.1 kHz, 220 for the S-curve and 132 for the straight line.
    mix.reset(static_cast<int>(std::floor(sampleRate * (useSmoothCurve ? 0.005 : 0.003))));
    // The crossfade starts at dry, and the first process() call sets its target from the settings.
    mix.setCurrentAndTargetValue(0.0f);
}

void ModuleGs3Eq::reset() noexcept
{
    for (auto& band : bands)
    {
        band.first.reset();
        band.second.reset();
        // These are values no limited design can match, and with designed false the next call
        // redesigns regardless.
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
    // A moving crossfade, or one resting at the wrong end, still changes state on a zero input, so
    // the module is not quiet.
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
            // A disabled band is emptied and marked undesigned, so re-enabling it starts from
            // silence with a fresh design.
            band.first.reset();
            band.second.reset();
            band.designed = false;
        }
    }

    float m = mix.getNextValue();
    if (useSmoothCurve)
        m = m * m * (3.0f - 2.0f * m);

    // At m = 0 this is the clamped dry input, though the bands kept filtering.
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
            // Stored for the run, since processInRun() does not call designBand.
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
    // Only the first sample of a run designs, and beginRun() rearms this.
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

void ModuleGs3Eq::processRunInPlace(float* samples, int count, const Settings& s) noexcept
{
    if (! runPrepared)
    {
        prepareRun(s);
        runPrepared = true;
    }
    // While the crossfade moves, m differs from sample to sample, so the per-sample path is used.
    if (mix.isSmoothing())
    {
        for (int k = 0; k < count; ++k)
            samples[k] = processInRun(samples[k], s);
        return;
    }

    std::array<TransposedBiquad*, 2 * numBands> sections {};
    int numSections = 0;
    const auto add = [&sections, &numSections](TransposedBiquad& section) {
        // Sections that report passesThrough() are left out of the loop.
        if (! section.passesThrough())
            sections[static_cast<size_t>(numSections++)] = &section;
    };
    for (size_t i = 0; i < bands.size(); ++i)
    {
        if (! s.bandEnabled[i])
            continue;
        add(bands[i].first);
        if (runsSecondSection[i])
            add(bands[i].second);
    }

    // At rest the crossfade gives its target on every sample, as processInRun() would read it.
    float m = mix.getNextValue();
    if (useSmoothCurve)
        m = m * m * (3.0f - 2.0f * m);

    // The count of sections fixed at compile time lets every state live in a register.
    switch (numSections)
    {
        // At most 2 × numBands = 6 sections exist, so the default case covers the largest count.
        case 0: filterRun<0>(samples, count, sections.data(), m); break;
        case 1: filterRun<1>(samples, count, sections.data(), m); break;
        case 2: filterRun<2>(samples, count, sections.data(), m); break;
        case 3: filterRun<3>(samples, count, sections.data(), m); break;
        case 4: filterRun<4>(samples, count, sections.data(), m); break;
        case 5: filterRun<5>(samples, count, sections.data(), m); break;
        default: filterRun<6>(samples, count, sections.data(), m); break;
    }
}

template <int numSections>
void ModuleGs3Eq::filterRun(float* samples, int count, TransposedBiquad* const* sections, float m) noexcept
{
    // The same operations in the same order as TransposedBiquad::processSample.
    std::array<std::array<float, 5>, static_cast<size_t>(numSections) + 1> c {};
    std::array<float, static_cast<size_t>(numSections) + 1> s0 {};
    std::array<float, static_cast<size_t>(numSections) + 1> s1 {};
    for (size_t j = 0; j < static_cast<size_t>(numSections); ++j)
    {
        // The loop uses the coefficients as b0, b1, b2, a1, a2, with a0 at 1 as setCoefficients
        // was given.
        c[j] = sections[j]->getCoefficients();
        s0[j] = sections[j]->getState()[0];
        s1[j] = sections[j]->getState()[1];
    }
    for (int k = 0; k < count; ++k)
    {
        const float x = samples[k];
        float y = x;
        for (size_t j = 0; j < static_cast<size_t>(numSections); ++j)
        {
            const float in = y;
            y = (c[j][0] * in) + s0[j];
            s0[j] = (c[j][1] * in) - (c[j][3] * y) + s1[j];
            s1[j] = (c[j][2] * in) - (c[j][4] * y);
        }
        // m is fixed for the whole run because the crossfade rests.
        samples[k] = std::clamp(x + m * (y - x), -2.0f, 2.0f);
    }
    for (size_t j = 0; j < static_cast<size_t>(numSections); ++j)
        sections[j]->stateForRun() = { s0[j], s1[j] };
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
    // Top frequency is 20 kHz at 44.1 kHz (0.49 × 44100 = 21609), and about 15680 Hz at 32 kHz.
    const float maxFrequency = static_cast<float>(std::min(0.49 * sampleRate, 20000.0));
    const float f = frequency < 20.0f ? 20.0f : std::min(frequency, maxFrequency);
    const auto s = Kik9Eq::limitShape(shape);
    const float Q = std::clamp(q, 0.05f, 12.0f);
    const float G = std::clamp(gainDb, -14.0f, 14.0f);

    // The tolerances avoid a redesign on tiny drifts: a frequency moving by 0.005 Hz keeps the old
    // coefficients.
    if (! band.designed || std::abs(f - band.lastFrequency) > 0.01f || std::abs(G - band.lastGainDb) > 0.001f
        || std::abs(Q - band.lastQ) > 0.001f || s != band.lastShape)
    {
        const auto design = Kik9Eq::designBand(sampleRate, f, Q, G, s);
        const auto& s1 = design.section1;
        const auto& s2 = design.section2;
        band.first.setCoefficients(s1.b0, s1.b1, s1.b2, 1.0f, s1.a1, s1.a2);
        band.second.setCoefficients(s2.b0, s2.b1, s2.b2, 1.0f, s2.a1, s2.a2);
        // An unused second section is emptied, so it holds no stale state.
        if (! design.hasSecondSection)
            band.second.reset();

        band.lastFrequency = f;
        band.lastGainDb = G;
        band.lastQ = Q;
        band.lastShape = s;
        band.designed = true;
    }
    // Whether the second section runs comes from the shape alone and is decided on every call,
    // redesign or not.
    return s == Kik9Eq::TiltShelf || s == Kik9Eq::FlatTilt;
}

} // namespace kestrum
