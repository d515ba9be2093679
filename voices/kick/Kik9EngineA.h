#pragma once

// The main kick: a swept sine body with a little harmonic growl that fades in after the attack,
// filtered noise, and a two-part click, driven through a soft asymmetric clipper. The body and
// noise run on one path, the click on a second so that a retrigger can smooth the body without
// blunting the new attack.

#include "voices/kick/Kik9Math.h"
#include "voices/kick/Kik9Parameters.h"

#include <array>

namespace kestrum
{

// Noise the voice shares with this engine: the register's +-1 value and its three low-passes.
struct Kik9EngineANoise
{
    float cn = 0.0f;
    float lp1 = 0.0f;
    float lp2 = 0.0f;
    float lp3 = 0.0f;
};

class Kik9EngineA
{
public:
    void reset() noexcept { *this = Kik9EngineA {}; }

    // Starts a note; a sounding engine fades from its last output instead of jumping.
    void start(const kik9::NoteStart& levels) noexcept;

    // One sample of both paths (body/noise + click), before the velocity gain. Call only while
    // active; the engine switches itself off once its envelopes are inaudible.
    float render(const Kik9Parameters& p, float pitchRatio, const Kik9EngineANoise& n, float sampleRate) noexcept;

    // The same sample split in three, for a stretch of samples: advance() moves every envelope,
    // phase and filter of the body's inputs on by one sample (serial; the library exp2 of the
    // pitch sweep is here) and records what the sample needs; bodies() works out the swept sine
    // bodies of a whole stretch (no memory, so it vectorises); finish() runs the clip, the click
    // and the two drive paths (serial again). Stage by stage over a stretch they give what
    // render() gives sample by sample, bit for bit.
    static constexpr int maxStretch = 64;
    struct Stretch
    {
        std::array<float, maxStretch> phase1, phase2, growl, rumble, noiseSignal;
        std::array<float, maxStretch> amp, amp2, click, click2, clickCounter, body;
    };
    void advance(Stretch& s, int i, const Kik9Parameters& p, float pitchRatio, const Kik9EngineANoise& n,
                 float sampleRate) noexcept;
    static void bodies(Stretch& s, int count) noexcept;
    // What finish() needs of the parameters and the rate alone, worked out once per stretch.
    struct FinishTerms
    {
        float noiseAmount, attack, attackRoot, attackGain, clickRingLength, clickPulseLength;
        float distortion, drive, declickStep;
    };
    static FinishTerms finishTerms(const Kik9Parameters& p, float sampleRate) noexcept;
    float finish(const Stretch& s, int i, const FinishTerms& terms, float sampleRate) noexcept;

    bool isActive() const noexcept { return active; }
    float samplesSinceStart() const noexcept { return counter; }

private:
    bool active = false;
    float phase1 = 0.0f;
    float phase2 = 0.0f;
    float counter = 0.0f;
    float clickCounter = 0.0f;
    float amp = 0.0f;
    float amp2 = 0.0f;
    float pitchEnvelope = 0.0f;
    float click = 0.0f;
    float click2 = 0.0f;
    float lp4 = 0.0f; // growl noise band-pass
    float lp5 = 0.0f;
    float toneZ = 0.0f; // post-clip low-passes, one per path
    float clickZ = 0.0f;
    kik9::DcBlocker toneDc;
    kik9::DcBlocker clickDc;
    kik9::Declick declick;
};

} // namespace kestrum
