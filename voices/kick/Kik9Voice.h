#pragma once

// "KIK 9": the main kick (model 1) and six alternative kicks (models 2 to 7) in one voice. Two
// engines, A for the main model and B for the others, each run only while their note sounds and
// the model mix lets them be heard; the output crossfades between them by the selected model, so
// switching models during a note glides over about 5 ms instead of jumping. A new note restarts
// both engines, each fading from its last output so a fast retrigger does not click.

#include "voices/DrumVoice.h"
#include "voices/kick/Kik9AltChain.h"
#include "voices/kick/Kik9EngineA.h"
#include "voices/kick/Kik9EngineB.h"
#include "voices/kick/Kik9Parameters.h"
#include "voices/kick/TapeCompressor.h"

#include <cstdint>

namespace kestrum
{

class Kik9Voice final : public DrumVoiceDesign<Kik9Voice>
{
public:
    using Parameters = Kik9Parameters;
    using MatchEqBandParameters = EqBandParameters;
    using MatchEqBell = EqBand;
    using FourTwoFourState = kestrum::FourTwoFourState;
    using XlaState = kestrum::XlaState;

    // The noise register's seed, restored at every note so each note's noise is the same.
    static constexpr uint32_t noiseSeed = 0x9090bd09u;

    Kik9Voice() noexcept : DrumVoiceDesign(VoiceType::Kik9) {}

    bool isEngineAActive() const noexcept { return engineA.isActive(); }
    bool isEngineBActive() const noexcept { return engineB.isActive(); }
    bool isSounding() const noexcept { return engineA.isActive() || engineB.isActive(); }
    float getModelMix() const noexcept { return modelMix; }

protected:
    void prepareDesign(double sampleRate) override;
    void resetDesign() override;
    void onTrigger() override;
    float render(const ChannelParameters& p) override;
    int renderRun(const ChannelParameters& p, float* out, int count) override;

private:
    void startNote(const ChannelParameters& channel, const Parameters& p) noexcept;
    float nextNoise() noexcept;
    void advanceVelocityGain() noexcept;
    void advanceNoiseA(float cn) noexcept;
    float renderEngineA(const Parameters& p, float cn) noexcept;
    // The main model alone in the mix with a note sounding and none pending: the case of almost
    // every kick sample, which renderMainModelStretch() takes a stretch at a time.
    bool isMainModelSounding(const Parameters& p) const noexcept;
    int renderMainModelStretch(const Parameters& p, float* out, int count) noexcept;
    float renderEngineB(const Parameters& p, float cn) noexcept;
    // One sample with the parameters already derived from `channel`.
    float renderSample(const ChannelParameters& channel, const Parameters& p) noexcept;
    // With the main model alone in the mix: rests once nothing of the last note is left.
    void settle() noexcept;

    // Rate-dependent factors for the fixed time constants.
    float modelGlide = 0.0f;     // 1 - d(5 ms)
    float velocityGlide = 0.0f;  // 1 - d(1.2 ms)
    float noiseGlide = 0.0f;     // 1 - d(0.75 ms)
    float noiseCoefficientA = 0.0f; // 425 Hz
    float noiseCoefficientB = 0.0f; // 17 Hz
    float noiseCoefficientC = 0.0f; // 1250 Hz
    float noiseCoefficientD = 0.0f; // 350 Hz

    bool triggerPending = false;
    uint32_t lfsr = noiseSeed;
    Kik9EngineANoise noiseA;
    Kik9EngineBNoise noiseB;
    float modelMix = 0.0f;
    float velocityGainLevel = 0.0f;
    float velocityGainTarget = 0.0f;
    float kickPitchRatio = 1.0f;

    Kik9EngineA engineA;
    Kik9EngineA::Stretch engineAStretch; // scratch of renderMainModelStretch()
    TapeCompressor tapeCompressor;
    Kik9AltChain chainA;

    Kik9EngineB engineB;
    Kik9AltChain chainB;
};

} // namespace kestrum
