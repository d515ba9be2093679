/*
 * Renders the main kick one sample at a time, either through render() or as a stretch split into
 * stages. advance() moves the phases, counters, envelopes and the growl's noise band-pass, and
 * writes the sample's inputs into slot i; bodies() turns a stretch of those slots into sine
 * bodies; finish() clips, builds the click and runs the two drive paths, whose low-passes, DC
 * blockers and declick carry over from sample to sample. For a given slot the order is advance(),
 * then bodies() over the filled slots, then finish(), while finishTerms() needs only the
 * parameters and the rate. start() loads the note's levels and restarts the counters and phases.
 */
#include "voices/kick/Kik9EngineA.h"
#include "voices/blocks/FastMath.h"

#include <algorithm>
#include <cmath>

namespace kestrum
{

using namespace kik9;
using dsp::twoPi;

void Kik9EngineA::start(const NoteStart& levels) noexcept
{
    // Passes the old active flag, so this has to come before active is set.
    declick.restart(active);
    active = true;
    counter = 0.0f;
    clickCounter = 0.0f;
    phase1 = 0.0f;
    phase2 = 0.0f;
    amp = levels.amp;
    amp2 = levels.amp2;
    pitchEnvelope = levels.pitchEnvelope;
    click = levels.click;
    click2 = levels.click2;
}

namespace
{
// The engine's drive stage: asymmetric clip, make-up, a touch of low-pass smear and a DC blocker.
float drivePath(float x, float distortion, float& z, DcBlocker& dc) noexcept
{
    // At D = 0 the knee is 0.38 and the two bounds passed to the clip are 0.84 and -0.76; at D = 1
    // they are 0.3, 0.88 and -0.81.
    const float D = distortion;
    const float knee = std::max(0.3f + 0.08f * (1.0f - D), 0.0001f);
    x = softClip(x, 1.22f - 0.04f * D - knee, -1.14f + 0.03f * D + knee, knee);
    // Make-up divides by 1 to 1.18 as the distortion rises.
    x /= 1.0f + 0.18f * D;
    // One-pole whose coefficient runs from 0.58 to 0.78; the output keeps 58% of the direct signal
    // and 42% of the smoothed one, and z lives on in the caller's per-path state.
    z += (0.58f + 0.2f * D) * (x - z);
    x = 0.58f * x + 0.42f * z;
    return dc.process(x, 0.995f);
}
} // namespace

float Kik9EngineA::render(const Kik9Parameters& p, float pitchRatio, const Kik9EngineANoise& n,
                          float sampleRate) noexcept
{
    Stretch one;
    advance(one, 0, p, pitchRatio, n, sampleRate);
    bodies(one, 1);
    return finish(one, 0, finishTerms(p, sampleRate), sampleRate);
}

void Kik9EngineA::advance(Stretch& s, int i, const Kik9Parameters& p, float pitchRatio, const Kik9EngineANoise& n,
                          float sampleRate) noexcept
{
    const float sr = sampleRate;
    const auto at = static_cast<size_t>(i);

    // Pitch sweep: up to ten semitones plus the depth above the tuned pitch, kept in 18..360 Hz.
    const float f = p.pitch * pitchRatio * std::exp2((10.0f + 0.6f * p.tuneDepth) * pitchEnvelope / 12.0f);
    const float w = f < 18.0f ? twoPi * 18.0f : twoPi * std::min(f, 360.0f);
    phase1 += w / sr;
    // One subtraction is enough, since a step of at most 2 pi times 360 Hz over the rate is far
    // below a turn.
    if (phase1 >= twoPi)
        phase1 -= twoPi;
    // The second phase runs at 2.018 times the body's rate.
    phase2 += 2.018f * w / sr;
    if (phase2 >= twoPi)
        phase2 -= twoPi;
    s.phase1[at] = phase1;
    s.phase2[at] = phase2;

    // The growl (extra harmonics, a slightly sharp octave and rumble) fades in 32..110 ms after
    // the attack, when the sweep has settled.
    s.growl[at] = smooth(std::clamp((counter - 0.032f * sr) / (0.078f * sr), 0.0f, 1.0f));
    // The difference of two one-poles (0.028 and 0.0065) on the shared noise keeps a band between
    // their corners.
    lp4 += 0.028f * (n.cn - lp4);
    lp5 += 0.0065f * (lp4 - lp5);
    s.rumble[at] = lp4 - lp5;

    const float noiseAmount = std::clamp(p.noise, 0.0f, 1.0f);
    s.noiseSignal[at] = noiseAmount * (0.38f * (n.lp1 - n.lp2) + 0.1f * n.lp3);
    // Stored before the decays below, so finish() sees the levels at the start of this sample.
    s.amp[at] = amp;
    s.amp2[at] = amp2;
    s.click[at] = click;
    s.click2[at] = click2;
    s.clickCounter[at] = clickCounter;
    // The counters are stored before they move, so the first sample of a note has a click counter
    // of 0.
    clickCounter += 1.0f;
    counter += 1.0f;

    amp *= p.ampDecay;
    amp2 *= p.ampDecay;
    pitchEnvelope *= p.pitchEnvelopeDecay;
    click *= p.clickDecayA;
    click2 *= p.clickDecayB;
    // Only amp and the two click levels end the note; amp2 is not checked.
    if (amp < silenceLevel && click < silenceLevel && click2 < silenceLevel)
        active = false;
}

void Kik9EngineA::bodies(Stretch& s, int count) noexcept
{
    // Heard, never fed back into a phase: the bounded fast sine is enough here, while the pitch
    // sweep's exp2, which the phase accumulates, stays the library's. No memory, so the loop
    // vectorises.
    for (int i = 0; i < count; ++i)
    {
        const auto at = static_cast<size_t>(i);
        const float phase = s.phase1[at];
        const float growl = s.growl[at];
        const float body = dsp::fastSin(phase) + 0.035f * dsp::fastSin(2.0f * phase) - 0.01f * dsp::fastSin(3.0f * phase);
        const float withGrowl =
            body
            + growl
                  * (0.072f * dsp::fastSin(2.0f * phase + 0.18f) - 0.03f * dsp::fastSin(3.0f * phase - 0.3f)
                     + 0.03f * dsp::fastSin(s.phase2[at] + 0.52f) + 0.022f * s.rumble[at]);
        // select() instead of a branch keeps the loop free of jumps; with no growl the plain body
        // is kept, and it is scaled by 0.86 plus 0.06 times amp2.
        s.body[at] = dsp::fastmath::select(growl > 0.0f, withGrowl, body) * (0.86f + 0.06f * s.amp2[at]);
    }
}

Kik9EngineA::FinishTerms Kik9EngineA::finishTerms(const Kik9Parameters& p, float sampleRate) noexcept
{
    const float sr = sampleRate;
    FinishTerms t;
    t.noiseAmount = std::clamp(p.noise, 0.0f, 1.0f);
    t.attack = std::clamp(p.attack, 0.0f, 1.0f);
    // At 44100 Hz the ring lasts about 46.3 samples and the pulse about 24.3, each held at one
    // sample or more.
    t.clickRingLength = std::max(0.00105f * sr, 1.0f);
    t.clickPulseLength = std::max(0.00055f * sr, 1.0f);
    t.attackGain = 1.18f + 0.62f * t.attack;
    t.attackRoot = std::sqrt(t.attack);
    t.distortion = std::clamp(p.distortion, 0.0f, 1.0f);
    const float D = t.distortion;
    // The drive gain runs from 0.88 at no distortion to 5.13 at full.
    t.drive = 0.88f + 1.05f * D + 3.2f * D * D;
    // The declick moves this far per sample, about 1/66 at 44100 Hz, so it takes 1.5 ms.
    t.declickStep = 1.0f / std::max(0.0015f * sr, 1.0f);
    return t;
}

float Kik9EngineA::finish(const Stretch& s, int i, const FinishTerms& t, float sampleRate) noexcept
{
    const float sr = sampleRate;
    const auto at = static_cast<size_t>(i);
    const float body = softClip(s.body[at], 1.02f, 0.36f);

    const float noiseAmount = t.noiseAmount;
    const float noiseSignal = s.noiseSignal[at];
    const float at1 = t.attack;

    // Click: a 0.55 ms pulse and a 1.05 ms burst of a 3.1 kHz ring on a falling ramp.
    const float t1 = t.clickRingLength;
    const float t2 = t.clickPulseLength;
    const float k = s.clickCounter[at];
    const float clickSquared = s.click[at] * s.click[at];
    // The squared click level makes the pulse fall twice as fast, in decibels, as the click
    // envelope.
    const float pulse = k < t2 ? clickSquared : 0.0f;
    float ring = 0.0f;
    if (k < t1)
    {
        // Over the ring u runs from 0 to 1, and the ramp term 1 - 2.35u changes sign near u =
        // 0.43.
        const float u = std::clamp(k / t1, 0.0f, 1.0f);
        // The ring's phase is worked out from the sample count each time rather than accumulated.
        const float wc = twoPi * 3100.0f * k / sr;
        ring = (0.34f * (1.0f - 2.35f * u) * std::exp(-8.0f * u)
                + 0.66f * (std::sin(wc) + 0.24f * std::sin(2.0f * wc)) * std::exp(-6.5f * u))
               * s.click2[at];
    }

    const float attackGain = t.attackGain;
    const float noiseClick = softClip(attackGain * 0.3f * at1 * noiseSignal * clickSquared, 0.84f, -0.78f, 0.18f);
    const float clickMix =
        softClip(attackGain * (0.36f * at1 * pulse + 0.14f * t.attackRoot * ring), 0.84f, -0.78f, 0.18f);

    const float D = t.distortion;
    const float bodyGain = std::clamp(0.08f + 0.88f * s.amp2[at], 0.0f, 1.12f);
    const float drive = t.drive;

    // x1 carries the body and noise, x2 the click; each goes through its own drive path and filter
    // memory.
    const float x1 =
        (0.34f * noiseClick + 0.72f * bodyGain * body * s.amp[at] + 0.03f * at1 * noiseAmount * noiseSignal * clickSquared)
        * drive;
    const float x2 = (0.34f * clickMix + 0.62f * t.attackRoot * ring) * drive;

    float y1 = drivePath(x1, D, toneZ, toneDc);
    const float y2 = drivePath(x2, D, clickZ, clickDc);
    // Only the body path passes through the declick, so a retrigger smooths the body and leaves
    // the new click as it is.
    y1 = declick.process(y1, t.declickStep);
    return y1 + y2;
}

} // namespace kestrum
