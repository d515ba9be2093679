#pragma once

#include "params/ChannelParameters.h"
#include "voices/blocks/DspBlocks.h"

#include <algorithm>
#include <cmath>

namespace kestrum::synth
{

// The attack/decay/sustain amplitude envelope of the synth voices. There is no note-off: the
// release factor starts falling at the trigger, so the release time works as an overall fade.
// The release factor is passed in because the bass keeps it in its first general envelope.
struct SynthAmpEnvelope
{
    float attackLevel = 0.0f; // rises towards 1
    float decayLevel = 0.0f;  // falls from 1 towards the sustain level

    // The per-sample factors, which depend on the parameters only.
    struct Factors
    {
        float attack = 0.0f;  // share of the way to 1 the attack level moves each sample
        float sustain = 0.0f;
        float decay = 0.0f;   // per-sample factor of the decay towards the sustain level
        float release = 0.0f; // per-sample factor of the release
    };

    static Factors factorsFor(const ChannelParameters& p, float sampleRate) noexcept
    {
        Factors f;
        const float attackTime = std::clamp(p.sh101Attack, 0.002f, 2.0f);
        f.attack = 1.0f - std::exp(-1.0f / (sampleRate * attackTime));
        f.sustain = p.sh101Sustain;
        f.decay = dsp::decayFactor(std::clamp(p.sh101Decay, 0.015f, 2.5f), sampleRate);
        f.release = dsp::decayFactor(std::clamp(p.sh101Release, 0.04f, 4.0f), sampleRate);
        return f;
    }

    // Advances one sample and returns the amplitude, the product of the three factors.
    float next(const Factors& f, float& releaseLevel) noexcept
    {
        attackLevel += f.attack * (1.0f - attackLevel);
        decayLevel = f.sustain + (decayLevel - f.sustain) * f.decay;
        releaseLevel *= f.release;
        return attackLevel * decayLevel * releaseLevel;
    }

    float next(const ChannelParameters& p, float sampleRate, float& releaseLevel) noexcept
    {
        return next(factorsFor(p, sampleRate), releaseLevel);
    }

    void clear() noexcept { attackLevel = decayLevel = 0.0f; }
};

} // namespace kestrum::synth
