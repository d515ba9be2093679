#include "voices/BassBinVoice.h"
#include "voices/blocks/FastMath.h"
#include "voices/blocks/FastMathLanes.h"

#include "voices/blocks/SynthPhase.h"

#include <algorithm>
#include <cmath>

namespace kestrum
{

namespace
{
// F#2, the note the bass plays at the 8' octave with no fine tuning.
constexpr float basePitch = 92.498604f;
constexpr float octaveMultipliers[] = { 0.25f, 0.5f, 1.0f, 2.0f, 4.0f };
// 36 % of a turn, in radians.
constexpr float narrowSubDuty = 2.261947f;

// `yes` where the condition holds, else `no`, chosen by a bit mask: g++ turns a plain ?: between
// two divisions into a branch (it will not divide on a path that did not need it), and a loop with
// a branch is not vectorised.
inline float select(bool condition, float yes, float no) noexcept
{
    using dsp::fastmath::bitsOf;
    using dsp::fastmath::floatOf;
    const uint32_t mask = 0u - static_cast<uint32_t>(condition);
    return floatOf((bitsOf(yes) & mask) | (bitsOf(no) & ~mask));
}

// PolyBlepOscillator::blep() with both branches computed and one selected, so a loop of it has no
// control flow; the same value for every u and dt.
inline float blepAt(float u, float dt) noexcept
{
    const float rising = u / dt;
    const float falling = (u - 1.0f) / dt;
    const float before = 2.0f * rising - rising * rising - 1.0f;
    const float after = falling * falling + 2.0f * falling + 1.0f;
    return select(u < dt, before, select(u > 1.0f - dt, after, 0.0f));
}

enum LfoDestination
{
    lfoOff = 0,
    lfoPitch = 1,
    lfoFilter = 2,
    lfoPulseWidth = 3
};
} // namespace

void BassBinVoice::resetDesign()
{
    oscillator.phase = 0.0f;
    subPhase = subPulsePhase = lfoPhase = 0.0f;
    filterStages.fill(0.0f);
    dcLevel = 0.0f;
    ampEnvelope.clear();
    lastCutoff = -1.0f; // the rate may have changed
}

void BassBinVoice::onTrigger()
{
    setEnvelopesToVelocity();
    ampEnvelope.attackLevel = 0.0f;
    ampEnvelope.decayLevel = 1.0f;
}

BassBinVoice::RunCoefficients BassBinVoice::coefficientsFor(const ChannelParameters& p) const noexcept
{
    using dsp::twoPi;
    const float T = inverseSampleRate;

    RunCoefficients k;
    const float lfoRate = p.sh101LfoRate < 0.1f ? 0.1f : std::min(p.sh101LfoRate, 30.0f);
    k.lfoIncrement = twoPi * lfoRate * T;
    k.amount = p.sh101LfoAmount;
    k.destination = p.sh101LfoDestination;

    const float octave = octaveMultipliers[std::clamp(p.sh101Octave, 0, 4)];
    const float cents = std::clamp(p.sh101Tune, -50.0f, 50.0f);
    k.pitch = basePitch * octave * pitchRatio * std::exp2(cents / 1200.0f);
    k.subType = p.sh101SubType;
    k.subRatio = (k.subType < 1 ? 0.5f : 0.25f);
    k.subDetune = std::exp2(std::clamp(p.sh101SubDetune, -35.0f, 35.0f) / 1200.0f);

    k.envelope = synth::SynthAmpEnvelope::factorsFor(p, sampleRate);
    k.base = 20.0f + 18400.0f * std::pow(p.sh101Cutoff, 2.1f);
    k.filterEnvelope = std::clamp(p.sh101FilterEnv, -1.0f, 1.0f);

    k.sawLevel = p.sh101SawLevel;
    k.pulseLevel = p.sh101PulseLevel;
    k.subLevel = p.sh101SubLevel;
    k.mixScale = std::max(k.sawLevel + k.pulseLevel + k.subLevel, 0.28f);
    k.res = std::pow(p.sh101Resonance, 1.35f);
    k.pulseWidth = p.sh101PulseWidth;
    k.velocityGain = dsp::velocityGain(velocity, 0.30f);
    return k;
}

float BassBinVoice::render(const ChannelParameters& p)
{
    return renderSample(coefficientsFor(p));
}

int BassBinVoice::renderRun(const ChannelParameters& p, float* out, int count)
{
    const auto k = coefficientsFor(p);
    for (int done = 0; done < count; done += chunk)
        renderChunk(k, out + done, std::min(count - done, chunk));
    return count;
}

// renderSample() taken apart into stages over the chunk: the LFO and pitch, the amplitude envelope
// with the filter coefficients, then oscillators, mix and filter together, then the output
// saturator (vectorised). Every sample sees the same float expressions in the same order, so the
// output is that of renderSample() bit for bit. The filter's feedback path is the bass's real
// cost: each sample waits for the last through a saturator and four stages.
void BassBinVoice::renderChunk(const RunCoefficients& k, float* out, int count) noexcept
{
    using dsp::pi;
    using dsp::twoPi;
    using synth::wrapPhase;

    const float T = inverseSampleRate;
    const int destination = k.destination;
    const float amount = k.amount;

    float lfo[chunk];
    float f[chunk];
    {
        float phase = lfoPhase;
        for (int i = 0; i < count; ++i)
        {
            phase = wrapPhase(phase + k.lfoIncrement);
            lfo[i] = destination != lfoOff ? std::sin(phase) : 0.0f;
        }
        lfoPhase = phase;

        const float highest = 0.34f * sampleRate;
        if (destination == lfoPitch)
            for (int i = 0; i < count; ++i)
                f[i] = std::clamp(k.pitch * std::exp2(amount * lfo[i]), 7.0f, highest);
        else
            for (int i = 0; i < count; ++i)
                f[i] = std::clamp(k.pitch * 1.0f, 7.0f, highest);
    }

    // The amplitude envelope and, from it, the filter coefficients (a library exp, whose call
    // would make the filter loop below keep its state in memory).
    float amp[chunk];
    float coefficient[chunk];
    {
        auto envelope = ampEnvelope;
        float release = envelopes[0];
        for (int i = 0; i < count; ++i)
        {
            amp[i] = envelope.next(k.envelope, release);
            dsp::endDecay(release);
        }
        ampEnvelope = envelope;
        envelopes[0] = release;

        const float base = k.base;
        const float ke = k.filterEnvelope;
        for (int i = 0; i < count; ++i)
        {
            float cutoff = (base * (ke < 0.0f ? 1.0f + 0.72f * ke * amp[i] : 1.0f)
                            + (ke >= 0.0f ? 9400.0f * ke * amp[i] : 0.0f))
                           * (destination == lfoFilter ? std::exp2(2.0f * amount * lfo[i]) : 1.0f);
            cutoff = std::max(cutoff, 20.0f);
            if (cutoff != lastCutoff)
            {
                lastCutoff = cutoff;
                lastFilterCoefficient =
                    std::clamp(1.0f - std::exp(-twoPi * std::min(cutoff, 0.34f * sampleRate) * T), 0.001f, 0.48f);
            }
            coefficient[i] = lastFilterCoefficient;
        }
    }

    // The oscillators, their mix and the filter in one loop: the filter's feedback path (through a
    // saturator and four stages) is what each sample waits for, and the oscillators of the next
    // samples are worked out in its shadow.
    const float res = k.res;
    float hp[chunk];
    {
        const bool narrowSub = k.subType >= 2;
        const bool widthFromLfo = destination >= lfoPulseWidth;
        const float lfoShare = 0.42f * amount;
        const float inputGain = 1.0f + 0.9f * res;
        const float feedback = 7.2f * res;

        float phase = oscillator.phase;
        float subAt = subPhase;
        float subPulseAt = subPulsePhase;
        float s0 = filterStages[0], s1 = filterStages[1], s2 = filterStages[2], s3 = filterStages[3];
        float dc = dcLevel;
        for (int i = 0; i < count; ++i)
        {
            phase = wrapPhase(phase + twoPi * f[i] * T);
            const float dt = f[i] * T;
            const float unclamped = k.pulseWidth + select(widthFromLfo, lfoShare * lfo[i], 0.0f);
            const float width = select(unclamped < 0.05f, 0.05f, select(0.95f < unclamped, 0.95f, unclamped));
            const float t = phase / twoPi;
            const float edge = blepAt(t, dt);
            const float saw = 2.0f * t - 1.0f - edge;
            float fromEdge = t - width;
            fromEdge -= select(fromEdge < 0.0f, -1.0f, 0.0f); // its floor: t and width are in [0, 1]
            const float pulse = -(select(t < width, 1.0f, -1.0f) + edge - blepAt(fromEdge, dt));

            const float subFrequency = f[i] * k.subRatio * k.subDetune;
            subAt = wrapPhase(subAt + twoPi * subFrequency * T);
            float sub = subAt < pi ? 1.0f : -1.0f;
            if (narrowSub)
            {
                subPulseAt = wrapPhase(subPulseAt + twoPi * subFrequency * T);
                sub = subPulseAt < narrowSubDuty ? 1.0f : -1.0f;
            }

            const float mix = (k.sawLevel * saw + k.pulseLevel * pulse + k.subLevel * sub) / k.mixScale;

            const float a = coefficient[i];
            const float u = dsp::fastTanh(mix * inputGain - feedback * s3);
            s0 += a * (u - s0);
            s1 += a * (s0 - s1);
            s2 += a * (s1 - s2);
            s3 += a * (s2 - s3);
            const float h = s3 - dc;
            dc += 0.0011f * h;
            hp[i] = h;
        }
        oscillator.phase = phase;
        subPhase = subAt;
        subPulsePhase = subPulseAt;
        filterStages = { s0, s1, s2, s3 };
        dcLevel = dc;
    }

    const float outputGain = 2.1f + 1.2f * res;
    for (int i = 0; i < count; ++i)
        hp[i] = outputGain * amp[i] * hp[i];
    dsp::lanes::fastTanhRun(hp, out, count);
    for (int i = 0; i < count; ++i)
        out[i] *= k.velocityGain;
}

float BassBinVoice::renderSample(const RunCoefficients& k) noexcept
{
    using dsp::pi;
    using dsp::twoPi;
    using synth::wrapPhase;

    const float T = inverseSampleRate;

    lfoPhase = wrapPhase(lfoPhase + k.lfoIncrement);
    // The LFO's sine is needed only where it goes.
    const float lfo = k.destination != lfoOff ? std::sin(lfoPhase) : 0.0f;
    const float amount = k.amount;
    const int destination = k.destination;

    float f = k.pitch * (destination == lfoPitch ? std::exp2(amount * lfo) : 1.0f);
    f = std::clamp(f, 7.0f, 0.34f * sampleRate);

    oscillator.advance(f, T);
    const float dt = f * T;
    const float width =
        std::clamp(k.pulseWidth + (destination >= lfoPulseWidth ? 0.42f * amount * lfo : 0.0f), 0.05f, 0.95f);
    const float saw = oscillator.saw(dt);
    const float pulse = oscillator.pulse(width, dt);

    const int subType = k.subType;
    const float subFrequency = f * k.subRatio * k.subDetune;
    subPhase = wrapPhase(subPhase + twoPi * subFrequency * T);
    float sub = subPhase < pi ? 1.0f : -1.0f;
    if (subType >= 2)
    {
        subPulsePhase = wrapPhase(subPulsePhase + twoPi * subFrequency * T);
        sub = subPulsePhase < narrowSubDuty ? 1.0f : -1.0f;
    }

    // The release ends at exactly zero below -200 dBFS; the voice is then silent, though its
    // oscillators and filter run on for the next note as a mono synth's do.
    const float amp = ampEnvelope.next(k.envelope, envelopes[0]);
    dsp::endDecay(envelopes[0]);

    // A negative envelope amount closes the filter from its base instead of opening it.
    const float base = k.base;
    const float ke = k.filterEnvelope;
    float cutoff = (base * (ke < 0.0f ? 1.0f + 0.72f * ke * amp : 1.0f) + (ke >= 0.0f ? 9400.0f * ke * amp : 0.0f))
                   * (destination == lfoFilter ? std::exp2(2.0f * amount * lfo) : 1.0f);
    cutoff = std::max(cutoff, 20.0f);
    if (cutoff != lastCutoff)
    {
        lastCutoff = cutoff;
        lastFilterCoefficient =
            std::clamp(1.0f - std::exp(-twoPi * std::min(cutoff, 0.34f * sampleRate) * T), 0.001f, 0.48f);
    }
    const float a = lastFilterCoefficient;

    const float mix = (k.sawLevel * saw + k.pulseLevel * pulse + k.subLevel * sub) / k.mixScale;

    const float res = k.res;
    const float u = dsp::fastTanh(mix * (1.0f + 0.9f * res) - 7.2f * res * filterStages[3]);
    filterStages[0] += a * (u - filterStages[0]);
    filterStages[1] += a * (filterStages[0] - filterStages[1]);
    filterStages[2] += a * (filterStages[1] - filterStages[2]);
    filterStages[3] += a * (filterStages[2] - filterStages[3]);

    // Resonance and the asymmetric subs leave an offset; follow it slowly and take it out.
    const float hp = filterStages[3] - dcLevel;
    dcLevel += 0.0011f * hp;

    return dsp::fastTanh((2.1f + 1.2f * res) * amp * hp) * k.velocityGain;
}

} // namespace kestrum
