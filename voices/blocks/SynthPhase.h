#pragma once

#include "voices/blocks/DspBlocks.h"

#include <cmath>
#include <cstdint>

namespace kestrum::synth
{

// Brings an oscillator phase back into [0, 2 pi). Repeated steps rather than fmod, so a phase that
// moved less than a turn is changed by exactly one 2 pi; a very high swept pitch may need several.
inline float wrapPhase(float phase) noexcept
{
    while (phase >= dsp::twoPi)
        phase -= dsp::twoPi;
    while (phase < 0.0f)
        phase += dsp::twoPi;
    return phase;
}

// The phase `steps` increments on, wrapped into [0, 2 pi): a resting voice's oscillator catching up
// in one go. Worked out in double precision, so a long rest lands where the oscillator would be.
inline float advancePhase(float phase, float increment, uint64_t steps) noexcept
{
    const double turn = static_cast<double>(dsp::twoPi);
    const double moved = std::fmod(static_cast<double>(increment) * static_cast<double>(steps), turn);
    return wrapPhase(static_cast<float>(std::fmod(static_cast<double>(phase) + moved, turn)));
}

// The triangle wave in [-1, 1] at a phase in [0, 2 pi), in step with sin: 0 at 0, 1 at pi / 2,
// -1 at 3 pi / 2.
inline float triangleAt(float phase) noexcept
{
    const float u = phase * (2.0f / dsp::pi); // quarter turns, [0, 4)
    return u < 1.0f ? u : (u < 3.0f ? 2.0f - u : u - 4.0f);
}

} // namespace kestrum::synth
