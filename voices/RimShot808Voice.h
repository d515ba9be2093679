#pragma once

#include "voices/DrumVoice.h"

namespace kestrum
{

// "808 Rim Shot": a one-sample impulse into two bridged-T style resonators, a short noise click,
// a driven VCA and an output high-pass. The resonators are never cleared by a trigger, so quick
// repeats pile up on the ringing of earlier strokes as the hardware does.
class RimShot808Voice final : public DrumVoiceDesign<RimShot808Voice>
{
public:
    RimShot808Voice() noexcept : DrumVoiceDesign(VoiceType::RimShot808) {}

protected:
    void resetDesign() override;
    void onTrigger() override;
    float render(const ChannelParameters& p) override;
    void wake(uint64_t samplesRested) override { noise.skip(samplesRested); }

    int renderRun(const ChannelParameters& p, float* out, int count) override;

private:
    // What a sample needs that depends only on the record, the note and the rate.
    struct RunCoefficients
    {
        float impulse;
        dsp::DecayingResonator::Coefficients low, high;
        float lowLevel, highLevel;
        float clickHighPass, outputHighPass; // one-pole coefficients
        float driveGain, clickLevel;
        float bodyDecay, clickDecay;
        float outputGain, velocityGain;
    };

    RunCoefficients coefficientsFor(const ChannelParameters& p) const noexcept;
    float renderSample(const RunCoefficients& k) noexcept;
    // Up to `chunk` samples stage by stage; how many it rendered before the voice came to rest.
    int renderChunk(const RunCoefficients& k, float* out, int count) noexcept;

    static constexpr int chunk = 64;

    // Ends the decays below the rest level and rests once nothing is left.
    void settle() noexcept;

    dsp::DecayingResonator lowResonator;
    dsp::DecayingResonator highResonator;
    bool impulsePending = false;
};

} // namespace kestrum
