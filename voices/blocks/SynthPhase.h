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

} // namespace kestrum::synth
