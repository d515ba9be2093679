#pragma once

#include "voices/DrumVoice.h"
#include "voices/blocks/TwelveBit.h"

namespace kestrum
{

// "808 Snare": two ringing body resonators seeded by the trigger, a band-shaped noise layer with
// its own snap transient, a saturating two-stage state-variable filter ("CUT", "RES"), an optional
// 12-bit sample-and-hold and an optional levelling limiter ("LIMIT").
class Snare808Voice final : public DrumVoiceDesign<Snare808Voice>
{
public:
    Snare808Voice() noexcept : DrumVoiceDesign(VoiceType::Snare808) {}

protected:
    void resetDesign() override;
    void onTrigger() override;
    float render(const ChannelParameters& p) override;
    int renderRun(const ChannelParameters& p, float* out, int count) override;
    void wake(uint64_t samplesRested) override { noise.skip(samplesRested); }

private:
    // What a sample needs that depends only on the record, the note and the rate.
    struct RunCoefficients
    {
        dsp::DecayingResonator::Coefficients bodyA, bodyB;
        float noiseHighPass, noiseBand, noiseTop, snapHighPass; // one-pole coefficients
        float noiseDecay, snapDecay;
        float filterGain, filterDamping;
        float limiterAttack, limiterRelease;
        float velocityGain;
    };

    RunCoefficients coefficientsFor(const ChannelParameters& p) const noexcept;
    float renderSample(const ChannelParameters& p, const RunCoefficients& k) noexcept;
    float renderFilter(float x, const ChannelParameters& p, const RunCoefficients& k) noexcept;
    float renderLimiter(float y, const RunCoefficients& k) noexcept;
    // Ends the decays below the rest level and rests once nothing is left.
    void settle() noexcept;
    // Up to `chunk` samples stage by stage; how many it rendered before the voice came to rest.
    int renderChunk(const ChannelParameters& p, const RunCoefficients& k, float* out, int count) noexcept;

    static constexpr int chunk = 64;

    dsp::DecayingResonator resonatorA;
    dsp::DecayingResonator resonatorB;
    float noiseSmoother = 0.0f;

    // Two Chamberlin state-variable stages in series.
    float low1 = 0.0f;
    float band1 = 0.0f;
    float low2 = 0.0f;
    float band2 = 0.0f;

    SampleHold12Bit hold;
    float gainReductionDb = 0.0f;
};

} // namespace kestrum
