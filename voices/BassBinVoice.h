#pragma once

#include "voices/DrumVoice.h"
#include "voices/blocks/PolyBlepOscillator.h"
#include "voices/blocks/SynthAmpEnvelope.h"

#include <array>

namespace kestrum
{

// "Bass Bin": a monophonic bass in the manner of a classic one-oscillator synth. Band-limited saw
// and pulse plus a square sub oscillator, an LFO for pitch, filter or pulse width, a resonant
// four-pole low-pass with its own envelope amount, and the shared amplitude envelope. A trigger
// restarts attack and decay; oscillators, LFO and filter run on, as on a mono synth.
class BassBinVoice final : public DrumVoiceDesign<BassBinVoice>
{
public:
    BassBinVoice() noexcept : DrumVoiceDesign(VoiceType::BassBin) {}

protected:
    void resetDesign() override;
    void onTrigger() override;
    float render(const ChannelParameters& p) override;
    int renderRun(const ChannelParameters& p, float* out, int count) override;

private:
    // What one sample needs that depends only on the parameters, worked out once per run.
    struct RunCoefficients
    {
        float lfoIncrement = 0.0f;
        float amount = 0.0f;
        int destination = 0;
        float pitch = 0.0f;       // before the LFO
        int subType = 0;
        float subRatio = 0.5f;
        float subDetune = 1.0f;
        synth::SynthAmpEnvelope::Factors envelope;
        float base = 20.0f;       // filter cut-off before envelope and LFO
        float filterEnvelope = 0.0f;
        float sawLevel = 0.0f;
        float pulseLevel = 0.0f;
        float subLevel = 0.0f;
        float mixScale = 1.0f;
        float res = 0.0f;
        float pulseWidth = 0.5f;
        float velocityGain = 1.0f;
    };

    RunCoefficients coefficientsFor(const ChannelParameters& p) const noexcept;
    float renderSample(const RunCoefficients& k) noexcept;
    // Up to `chunk` samples of renderSample(), stage by stage.
    void renderChunk(const RunCoefficients& k, float* out, int count) noexcept;

    static constexpr int chunk = 64;

    // The filter coefficient of the last cut-off: the cut-off moves only with the envelope
    // amount, the LFO on the filter or the knobs.
    float lastCutoff = -1.0f;
    float lastFilterCoefficient = 0.0f;

    synth::PolyBlepOscillator oscillator;
    float subPhase = 0.0f;      // square subs
    float subPulsePhase = 0.0f; // the narrow "-2 PW" sub
    float lfoPhase = 0.0f;
    std::array<float, 4> filterStages {};
    float dcLevel = 0.0f;

    // The release factor is envelopes[0], which the trigger sets to the velocity.
    synth::SynthAmpEnvelope ampEnvelope;
};

} // namespace kestrum
