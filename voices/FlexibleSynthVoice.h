#pragma once

#include "voices/DrumVoice.h"
#include "voices/ObhFilter.h"

#include <array>
#include "voices/blocks/SynthAmpEnvelope.h"

namespace kestrum
{

// One routine, two instruments. As "General Drum A" (mode 0) it is a sine/triangle/square drum
// with pitch sweep, noise, wave folding and a low-pass with envelope; a retrigger carries on from
// the present amplitude. As "CHORD PULLER" (mode 2) the oscillator gains FM and a second source,
// a saw-plus-square voice through a morphing state-variable filter, crossfaded in by the
// "FM / OBH" switch; each note starts from silence. The engine gets polyphony and chords by
// running several of these side by side.
class FlexibleSynthVoice final : public DrumVoiceDesign<FlexibleSynthVoice>
{
public:
    explicit FlexibleSynthVoice(VoiceType type) noexcept;

    // Where the FM/OBH crossfade stands: 0 all FM source and one-pole filter, 1 all OBH.
    float getObhMix() const noexcept { return semMix.getCurrentValue(); }

protected:
    void prepareDesign(double sampleRate) override;
    void resetDesign() override;
    void onTrigger() override;
    float render(const ChannelParameters& p) override;
    int renderRun(const ChannelParameters& p, float* out, int count) override;
    void wake(uint64_t samplesRested) override;

private:
    // Everything a sample needs that depends only on the record, the note's pitch and velocity
    // and the rate: derived once per run (a note starts between runs, never inside one).
    struct RunCoefficients
    {
        float f0, dec, fmod;
        float fm;                                         // the FM knob, 0 for the general drum
        float sweepDepth;                                 // pitch sweep per unit of its envelope
        float indexDepth;                                 // FM index per unit of the level
        float bleedDepth;                                 // modulator bleed per unit of the level
        float shapeDrive;                                 // drive into the chord's shaper
        float noiseGain, clickGain;                       // noise band and click, before envelopes
        float outputDrive;                                // into the output saturation
        float noiseHighPass, noiseBand, clickHighPass;    // one-pole coefficients
        float cutoffBase, cutoffEnvelope, cutoffVelocity; // tone filter cut-off terms
        bool cutoffConstant;                              // no filter envelope: cut-off fixed
        float toneFilter[3];                              // its coefficients when fixed
        synth::ObhFilter::Design obh;                     // likewise for the OBH filter
        float env0Decay, sweepDecay, clickDecay, noiseDecay, filterDecay;
        synth::SynthAmpEnvelope::Factors amp;
        float velocityGain;
    };

    RunCoefficients coefficientsFor(const ChannelParameters& p) const noexcept;

    // Everything coefficientsFor() reads. Between most runs only the sequencer moves, so a run
    // whose inputs are bit for bit the last run's takes the last run's coefficients: the same
    // inputs give the same coefficients, without their dozen exponentials.
    struct RunInputs
    {
        float tune, decay, tone, shape, noise, filterCutoff, filterEnv, fmAmount;
        float attack, decayTime, sustain, release;
        float velocity, pitchRatio, sampleRate;
    };
    RunInputs inputsOf(const ChannelParameters& p) const noexcept;
    RunInputs lastInputs {};
    RunCoefficients lastCoefficients {};
    bool haveLastCoefficients = false;
    // What a run does once before its first sample: the crossfade's target and the catching up
    // after a rest, which the record and the note decide.
    void startRun(const ChannelParameters& p, const RunCoefficients& k) noexcept;
    // Up to chunkSize samples, stage by stage; returns how many it rendered, fewer than `count`
    // only when the voice came to rest on the last of them.
    template <bool chord>
    int renderChunk(const ChannelParameters& p, const RunCoefficients& k, float* out, int count) noexcept;
    // Everything the sound passed through starts again from silence: the release has ended.
    void comeToRest() noexcept;

    // Long enough for the vectorised loops to pay, short enough that a chunk's arrays (a few
    // kilobytes on the stack) stay in the first-level cache.
    static constexpr int chunkSize = 64;

    int mode; // 0 general drum, 2 chord synthesiser; also enters the formulas as a number

    float carrierPhase = 0.0f;
    float modulatorPhase = 0.0f;
    float squarePhase = 0.0f;
    float obhSawPhase = 0.0f;
    float obhSquarePhase = 0.0f;

    // Kept across resets: the engine resets the chord voices before every chord, and the switch
    // position has not changed just because a new chord starts.
    dsp::LinearRamp semMix;

    synth::ObhFilter obhFilter;

    // The filter coefficients of the last moving cut-off (filter envelope on): worked out again
    // only when the cut-off or the FM knob moves - the envelope's term stops moving the cut-off
    // long before the note ends.
    float cachedCutoff = -1.0f;
    std::array<float, 3> cachedToneFilter {};
    float cachedObhCutoff = -1.0f;
    float cachedObhFm = -1.0f;
    synth::ObhFilter::Design cachedObh;
    synth::SynthAmpEnvelope ampEnvelope;
    float releaseLevel = 0.0f;
    // Samples rested before this note, by which the general drum's oscillators and the chord
    // synthesiser's FM/OBH crossfade still move on (at the next sample, which knows the record).
    uint64_t phaseCatchUp = 0;
    uint64_t switchCatchUp = 0;
};

} // namespace kestrum
