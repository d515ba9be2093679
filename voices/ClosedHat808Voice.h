#pragma once

#include "voices/DrumVoice.h"
#include "voices/blocks/HatDriveStage.h"

#include <array>

namespace kestrum
{

// "808 Closed Hat": six detuned square oscillators and a little noise, carved by a one-pole
// high-pass chain, with a short click, the shared drive stage ("DRIVE") and a post gain.
class ClosedHat808Voice final : public DrumVoiceDesign<ClosedHat808Voice>
{
public:
    static constexpr int numOscillators = 6;

    ClosedHat808Voice() noexcept : DrumVoiceDesign(VoiceType::ClosedHat808) {}

    // Oscillator phases in radians, 0 .. 2 pi. They run freely, triggers do not restart them.
    const std::array<float, numOscillators>& oscillatorPhases() const noexcept { return phases; }

protected:
    void prepareDesign(double sampleRate) override;
    void resetDesign() override;
    void onTrigger() override;
    float render(const ChannelParameters& p) override;
    int renderRun(const ChannelParameters& p, float* out, int count) override;

private:
    // What a sample needs that depends only on the record, the note and the rate.
    struct RunCoefficients
    {
        std::array<float, numOscillators> increments;
        float firstHighPass, secondHighPass, topLowPass, clickHighPass; // one-pole coefficients
        float bodyDecay, velocityDecay, clickDecay;
        float velocityGain;
    };

    RunCoefficients coefficientsFor(const ChannelParameters& p) const noexcept;

    // renderRun works through its run in chunks of at most this many samples, one stage at a
    // time over small arrays (oscillators, noise, filter chain and envelopes as tight
    // recursions, the saturators as plain loops the compiler vectorises), with the arithmetic of
    // renderSample for every sample.
    static constexpr int chunkSize = HatDriveStage::maxRun;
    // Whether no oscillator can wrap twice in a sample (each increment below 6 radians and each
    // phase below 2 pi, as they are at any usable rate): only then is the wrap a plain subtraction,
    // which the chunked and resting loops rely on.
    bool phasesWrapOnce(const RunCoefficients& k) const noexcept;
    // One chunk of renderRun, n <= chunkSize; returns the samples rendered (fewer than n when
    // the voice came to rest).
    int renderChunk(const ChannelParameters& p, const RunCoefficients& k, float* out, int n) noexcept;
    float renderSample(const ChannelParameters& p, const RunCoefficients& k) noexcept;

    // The oscillators, noise and filter chain for one sample, advancing `oscillatorPhases`.
    struct ChainSample
    {
        float metalTone;
        float clickInput; // the click's high-passed input, before its level
    };
    ChainSample runChain(const ChannelParameters& p, const RunCoefficients& k,
                         std::array<float, numOscillators>& oscillatorPhases) noexcept;

    // Resting. The oscillators run on (their phases advance sample by sample while the voice
    // rests, so a note after a rest starts exactly where they would be), the noise jumps ahead,
    // and the filter chain, which only follows them, is run again over the last samples of the
    // rest before the next note: as many as its slowest filter needs to forget all but 1e-12 of
    // where it stood (23 to 42 at 48 kHz, more at higher rates; the whole rest if shorter), so it
    // differs from a chain that never stopped by less than that share of its level.
    static constexpr float warmUpResidue = 1.0e-12f;
    static constexpr uint64_t longestWarmUp = 8192;
    void settle() noexcept;
    void wake(uint64_t samplesRested) override;
    void advanceWhileResting(const ChannelParameters& p, int count) override;
    void warmUp(const ChannelParameters& p, const RunCoefficients& k) noexcept;

    std::array<float, numOscillators> phases {};
    HatDriveStage drive;
    uint64_t pendingRest = 0; // samples rested whose noise and filters are still to catch up
};

} // namespace kestrum
