/*
 * Renders the alternative kick models per sample in render(): the time since the note start, in
 * seconds, drives exponential shapes E(tau). tone() advances three phases and builds a body whose
 * mix of terms depends on the model number, and clickSignal() builds the click from the time and
 * the noise passed in. Each is shaped and filtered on its own path and then the two are summed.
 * advanceEnvelopes() runs last, so the first sample after start() is computed at t = 0. prepare()
 * sets the rate and the click filter coefficient, which reset() keeps.
 */
#include "voices/kick/Kik9EngineB.h"

#include <algorithm>
#include <cmath>

namespace kestrum
{

using namespace kik9;
using dsp::pi;
using dsp::twoPi;

void Kik9EngineB::prepare(float newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    clickLowPassCoefficient = onePoleCoefficient(6200.0f, sampleRate);
}

void Kik9EngineB::reset() noexcept
{
    // Rate and coefficient survive the reset, so the engine stays ready to render without a new
    // prepare().
    const float keepRate = sampleRate;
    const float keepCoefficient = clickLowPassCoefficient;
    *this = Kik9EngineB {};
    sampleRate = keepRate;
    clickLowPassCoefficient = keepCoefficient;
}

void Kik9EngineB::start(const NoteStart& levels) noexcept
{
    // Passes the old active flag, so this has to come before active is set.
    declick.restart(active);
    active = true;
    counter = 0.0f;
    time = 0.0f;
    phase1 = 0.0f;
    phase2 = 0.0f;
    phase3 = 0.0f;
    amp = levels.amp;
    pitchEnvelope = levels.pitchEnvelope;
    click = levels.click;
    click2 = levels.click2;
}

namespace
{
void advancePhase(float& phase, float increment) noexcept
{
    phase += increment;
    // A single subtraction is enough while the step stays below a turn, which the 430 Hz limit on
    // fB keeps at audio rates.
    if (phase >= twoPi)
        phase -= twoPi;
}
} // namespace

float Kik9EngineB::tone(const Kik9Parameters& p, float pitchRatio, float t) noexcept
{
    const int b = p.model;
    // E(tau) is 1 at the note start and falls by a factor of e every tau seconds.
    const auto E = [t](float tau) { return std::exp(-t / tau); };

    const float r7 = p.isModel7() ? 0.9438743f : 1.0f;
    // For example a pitch of 60 Hz with a ratio of 1, a depth of 12 and an envelope of 1 gives 60
    // times 2^0.94, about 115 Hz, before the 18 to 430 Hz limits.
    const float fB =
        std::clamp(p.pitch * r7 * pitchRatio * std::exp2(0.94f * p.tuneDepth * pitchEnvelope / 12.0f), 18.0f, 430.0f);
    advancePhase(phase1, twoPi * fB / sampleRate);
    // This phase runs at 1.5 times the body's rate.
    advancePhase(phase2, 3.0f * pi * fB / sampleRate);
    advancePhase(phase3, 11.195364f * fB / sampleRate);

    // A sine leaning a little towards a triangle, with a faint second and third harmonic.
    const float s1 = std::sin(phase1);
    // (2/pi) asin(sin) is a triangle in step with the sine, so x is 72% sine and 28% triangle.
    const float x = 0.72f * s1 + 0.28f * (2.0f / pi) * std::asin(s1);
    const float h2 = std::sin(2.0f * phase1 + 0.08f);
    const float third = 0.008f * std::sin(3.0f * phase1 - 0.12f);
    // Model 6 takes a much smaller second harmonic in B1; B2 keeps it for every model.
    const float B1 = x + (b == 6 ? 0.005f : 0.024f) * h2 - third;
    const float B2 = x + 0.024f * h2 - third;

    const float hu = E(0.0085f);
    const float hv = std::sin(2.0f * phase1 + 0.18f);
    const float hG = (p.isModel5To7() ? 0.055f : 0.068f) * hu * hv;
    const float hB = 0.03f + 0.145f * E(0.055f);
    const float T24 = std::tanh(2.4f);
    // The excess of a saturated, scaled copy over the clean body: tanh(2.4 B)/tanh(2.4) is 1 at B
    // = 1, so P1 is 0.8134 - 1 = -0.1866 there.
    const float P1 = std::tanh(2.4f * B1) / T24 * 0.8134f - B1;
    const float P2 = std::tanh(2.4f * B2) / T24 * 0.8134f - B2;
    const float hH = hB * P2 + hG + B2;

    float az = 0.0f;
    // Model 6 uses the plain harmonic body, model 7 the same body with the stronger 0.068 growl,
    // and every other model the general voicing below.
    if (b == 6)
    {
        az = hH;
    }
    else if (b == 7)
    {
        az = hB * P2 + 0.068f * hu * hv + B2;
    }
    else
    {
        // The harmonic growl weight: 0.038 for model 3, 0.012 for model 4, 0 for models up to 2
        // and 0.008 otherwise.
        const float m = b == 3 ? 0.038f : b == 6 ? 0.001f : b == 4 ? 0.012f : b <= 2 ? 0.0f : 0.008f;
        // From model 3 upwards the body starts at 0.88 and rises towards 1 with a 16 ms time
        // constant.
        const float e4 = b < 3 ? 1.0f : 0.88f + 0.12f * (1.0f - E(0.016f));
        az = (hB + E(0.06f) * ((b == 3 ? 0.012f : 0.0f) * (1.0f - E(0.0035f)))) * P1
             + hv * E(0.022f) * (1.0f - E(0.0028f)) * m + e4 * B1 + hG;

        if (b == 4 || b == 5)
        {
            float hU = E(0.055f) * ((b == 5 ? 0.0038f : 0.0065f) * (1.0f - E(0.0045f))) * std::sin(4.0f * phase1 + 0.1f)
                       + az;
            float e3 = 0.0f;
            if (b == 5)
            {
                // Maps a pitch envelope between 0.45 and 0.85 onto 0 to 1, so this term of the
                // second harmonic shrinks as the envelope rises through that range.
                const float V = std::clamp((pitchEnvelope - 0.45f) / 0.4f, 0.0f, 1.0f);
                hU += E(0.17f) * (1.0f - smooth(V)) * 0.018f * (1.0f - E(0.01f)) * h2
                      + E(0.15f) * (1.0f - E(0.008f)) * 0.0225f * s1
                      + E(0.045f) * (1.0f - E(0.0055f)) * 0.0016f * std::sin(phase3 - 0.06f);
                e3 = 0.052f * (1.0f - E(0.01f));
            }
            else
            {
                e3 = 0.044f * (1.0f - E(0.01f));
            }
            az = hU - E(0.14f) * e3 * P1;
        }
    }

    // The tone swells in over a couple of milliseconds and is a touch quieter while the sweep is high.
    const float pe = 1.5f * pitchEnvelope;
    // The swell 1 - E(0.0023) starts from 0; the sweep dip reaches its full 8% once the pitch
    // envelope is 2/3 or more, and a negative envelope leaves no dip.
    const float h3amp = (pe < 0.0f ? 1.0f : 1.0f - 0.08f * std::min(pe, 1.0f)) * (1.0f - E(0.0023f))
                        * (0.018f * E(0.02f) + 0.78f);
    float out = h3amp * az * amp;

    if (b >= 4 && b <= 6)
    {
        // These models start on the plain harmonic body and blend into their own voicing.
        const float h8 = E(b == 4 ? 0.0115f : 0.0092f);
        // At t = 0 h8 is 1 and only the plain body sounds; as h8 falls the model's own voicing
        // takes over with a weight rising from 0.18 to 0.94.
        out = h8 * (h3amp * hH * amp) + (0.18f + 0.76f * (1.0f - E(0.022f))) * out * (1.0f - h8);
    }

    if (b == 5)
    {
        // A resonant partial that sings briefly as the sweep passes just below its top.
        const float base = std::max(p.pitch * pitchRatio, 18.0f);
        const float top = std::exp2(0.94f * p.tuneDepth / 12.0f) * base;
        const float ref = top < 18.0f ? 14.76f : 0.82f * std::min(top, 430.0f);
        // z counts, in units of 0.43 octave, how far fB lies from the reference at 0.82 of the
        // sweep's top, so the Gaussian below peaks when the sweep passes that reference.
        const float z = (std::log2(std::max(fB / base, 0.001f)) - std::log2(std::max(ref / base, 1.0f))) / 0.43f;
        out += E(0.0065f) * (1.0f - E(0.0012f)) * 0.0012f * std::sin(phase3 - 0.06f)
               + hu * (1.0f - E(0.0016f)) * 0.008f * std::sin(phase2 + 0.1f)
               + s1 * E(0.024f) * (1.0f - E(0.0018f)) * 0.024f * std::exp(-z * z / 2.0f);
    }
    return out;
}

float Kik9EngineB::clickSignal(const Kik9Parameters& p, float t, const Kik9EngineBNoise& n) const noexcept
{
    const int b = p.model;
    const float at = std::clamp(p.attack, 0.0f, 1.0f);
    const auto E = [t](float tau) { return std::exp(-t / tau); };

    // A one-sample-wide step, a quick negative rebound and two short high rings; model 3 adds a
    // lower ring and a burst of band-passed noise.
    const float rebound = t >= 0.00009f ? -0.24f * std::exp(-(t - 0.00009f) / 0.00032f) : 0.0f;
    const float pulse = E(0.00108f) * (0.086f * std::sin(5969.0264f * t) + 0.044f * std::sin(5026.5483f * t))
                        + (t < 0.00009f ? 1.0f : 0.0f) + rebound
                        + (b == 3 ? 0.085f * E(0.0082f) * std::sin(2488.1414f * t + 0.12f) : 0.0f);
    // At full attack the amount is 0.78, or 0.68 for model 3; at no attack it is 0.1, or 0 for
    // model 3, which then keeps only its noise burst.
    const float amount = 0.68f * std::pow(at, 1.35f) + (b == 3 ? 0.0f : 0.1f);
    const float noiseBurst = b == 3 ? 0.075f * (n.nC - n.nD) * E(0.0055f) : 0.0f;
    return amount * (0.72f * pulse + 0.28f * (n.nA - n.nB)) * E(0.0021f) + noiseBurst;
}

void Kik9EngineB::advanceEnvelopes(const Kik9Parameters& p) noexcept
{
    const int b = p.model;
    const float at = std::clamp(p.attack, 0.0f, 1.0f);
    const float sr = sampleRate;

    counter += 1.0f;
    time += 1.0f;

    // The body holds its level for the first 9..17 ms, then decays, faster after 120 ms.
    const float hold = (b >= 3 && b <= 6 ? 0.0085f + 0.004f * at : 0.011f + 0.006f * at) * sr;
    // For example models 3 to 6 at no attack hold for 0.0085 times 44100, about 375 samples, at
    // 44100 Hz.
    if (counter > hold)
        amp *= std::pow(p.ampDecay, counter < 0.12f * sr ? 1.26f : 1.85f);

    float exponent = 1.5f;
    if (b == 5 || b == 6)
        exponent = 1.68f - 0.44f * smooth(std::clamp((pitchEnvelope - 0.52f) / 0.38f, 0.0f, 1.0f));
    pitchEnvelope *= std::pow(p.pitchEnvelopeDecay, exponent);
    click *= p.clickDecayA;
    click2 *= p.clickDecayB;
    if (amp < silenceLevel && click < silenceLevel && click2 < silenceLevel)
        active = false;
}

float Kik9EngineB::render(const Kik9Parameters& p, float pitchRatio, const Kik9EngineBNoise& n) noexcept
{
    // time is still 0 on the first sample after start(), since advanceEnvelopes() increments it
    // afterwards.
    const float t = time / sampleRate;
    const float toneSignal = tone(p, pitchRatio, t);
    const float clickIn = clickSignal(p, t, n);

    // Gentle offset tanh shaper: adds even harmonics, more with the distortion control.
    const float D = std::clamp(p.distortion, 0.0f, 1.0f);
    const float kw = 1.18f + 1.35f * D;
    const float o = 0.01f + 0.012f * D;
    const float ly = std::tanh(kw * o);
    // Subtracting ly makes zero map to zero, and dividing by the slope kw (1 - ly^2) keeps small
    // signals at about their own size; the slope is held at 0.1 or more.
    const float lz = (std::tanh(kw * (toneSignal + o)) - ly) / std::max(kw * (1.0f - ly * ly), 0.1f);
    // Blends 22% to 57% of the way to the shaped value, with positive peaks raised and negative
    // ones lowered by 1.5%.
    const float shaped = toneSignal + (0.22f + 0.35f * D) * (lz * (lz >= 0.0f ? 1.015f : 0.985f) - toneSignal);
    // The tone is DC-blocked, then passed through the declick, whose step spreads it over 1.5 ms.
    const float toneOut = declick.process(toneDc.process(shaped, 0.995f), 1.0f / std::max(0.0015f * sampleRate, 1.0f));

    // The click path has a 6200 Hz one-pole and its own DC blocker but no declick, so a retrigger
    // does not soften the new click.
    clickLowPass += clickLowPassCoefficient * (clickIn - clickLowPass);
    const float clickOut = clickDc.process(clickLowPass, 0.995f);

    // Envelopes move after the sample is built, so this sample used the levels from before the
    // decay.
    advanceEnvelopes(p);
    return toneOut + clickOut;
}

} // namespace kestrum
