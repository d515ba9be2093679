#pragma once

#include "editor/graph/EqParameters.h"

#include <cmath>
#include <vector>

namespace druvex
{

// The equaliser's response as the graph draws it, from the very band designs the audio path
// runs, so the curve cannot drift from the sound.
class ResponseCurve
{
public:
    static constexpr int basePoints = 320;
    // A notch is narrower than the spacing of the base points; each notch band adds nine points
    // around its centre so its dip is drawn.
    static constexpr int maxPoints = basePoints + 3 * 9;

    ResponseCurve() { frequencies.reserve(maxPoints); }

    // Designs the enabled bands at `sampleRate` and chooses the frequencies to draw at.
    void update(const EqBands& bands, double sampleRate);

    const std::vector<float>& getFrequencies() const noexcept { return frequencies; }
    // The chain's gain in dB at `frequency`, floored at -60 dB (also for a zero response).
    float levelDb(double frequency) const noexcept;

private:
    std::array<kestrum::Kik9Eq::BandDesign, 3> designs {};
    std::array<bool, 3> enabled {};
    double rate = 48000.0;
    std::vector<float> frequencies;
};

// The rate to design and analyse at: the engine's when it has one, else the last one it had,
// else 48 kHz. Before the device starts the engine reports no rate at all, and a curve designed
// at a made-up rate of 1 Hz would be wrong on the first paint.
class DisplaySampleRate
{
public:
    static constexpr double fallback = 48000.0;

    double update(double reported) noexcept
    {
        if (reported > 0.0 && std::isfinite(reported))
            lastKnown = reported;
        return get();
    }
    double get() const noexcept { return lastKnown > 0.0 ? lastKnown : fallback; }

private:
    double lastKnown = 0.0;
};

} // namespace druvex
