#include "voices/Snare808Voice.h"
#include "voices/blocks/FastMath.h"
#include "voices/blocks/FastMathLanes.h"

#include <algorithm>
#include <cmath>

namespace kestrum
{

namespace
{
// Whether dsp::endDecay() would set the level to zero.
inline bool nearRest(float level) noexcept
{
    return std::abs(level) < dsp::restLevel;
}

// Which entries of the one-pole bank the noise layer uses.
enum NoiseFilter
{
    noiseHighPass = 0,
    noiseBand = 1,
    noiseTop = 2,
    snapHighPass = 3
};
} // namespace

void Snare808Voice::resetDesign()
{
    resonatorA.clear();
    resonatorB.clear();
    noiseSmoother = 0.0f;
    low1 = band1 = low2 = band2 = 0.0f;
    hold.reset();
    gainReductionDb = 0.0f;
}

void Snare808Voice::onTrigger()
{
    setEnvelopesToVelocity();

    // The body rings from these seeds, so its level follows the velocity.
    resonatorA.y1 = 0.092f * velocity;
    resonatorA.y2 = 0.055f * velocity;
    resonatorB.y1 = 0.07f * velocity;
    resonatorB.y2 = 0.04f * velocity;

    low1 = band1 = low2 = band2 = 0.0f;
    hold.restart();
    gainReductionDb = 0.0f;
}

Snare808Voice::RunCoefficients Snare808Voice::coefficientsFor(const ChannelParameters& p) const noexcept
{
    // The same expressions as the per-sample code once had, so no sample moves.
    const float tune = p.tune * pitchRatio;
    const float dec = std::clamp(p.decay, 0.0035f, 1.0f);
    const float tone = p.tone;
    const float snap = p.noise;
    const float osc2Frequency = std::clamp(p.osc2Tune * pitchRatio, 40.0f, 8000.0f);
    const float rate = sampleRate;

    RunCoefficients k {};
    k.bodyA = dsp::DecayingResonator::coefficientsFor(0.92f * std::clamp(tune, 40.0f, 5000.0f), 0.95f * dec, rate);
    k.bodyB = dsp::DecayingResonator::coefficientsFor(osc2Frequency, dec, rate);
    const auto onePole = [this](int index, float cutoff) {
        return dsp::OnePole::coefficientFor(cutoff, onePoles[static_cast<size_t>(index)].sampleRate);
    };
    k.noiseHighPass = onePole(noiseHighPass, 700.0f + 2600.0f * tone);
    k.noiseBand = onePole(noiseBand, 3800.0f + 11600.0f * tone);
    k.noiseTop = onePole(noiseTop, 5200.0f + 7600.0f * tone);
    k.snapHighPass = onePole(snapHighPass, 1850.0f + 4300.0f * tone);
    k.noiseDecay = dsp::decayFactor(0.004f + 0.22f * std::pow(p.shape, 1.8f), rate);
    k.snapDecay = dsp::decayFactor(0.002f + 0.0065f * snap, rate);

    const float fc = 220.0f + 17600.0f * std::pow(p.sp1200Cutoff, 2.1f);
    k.filterGain = std::clamp(2.0f * std::sin(dsp::pi * fc * inverseSampleRate), 0.001f, 0.78f);
    k.filterDamping = 1.62f - 1.28f * p.sp1200Resonance;
    k.limiterAttack = std::exp(-1.0f / (rate * 0.0018f));
    k.limiterRelease = std::exp(-1.0f / (rate * 0.045f));
    k.velocityGain = dsp::velocityGain(velocity, 0.22f);
    return k;
}

float Snare808Voice::render(const ChannelParameters& p)
{
    return renderSample(p, coefficientsFor(p));
}

int Snare808Voice::renderRun(const ChannelParameters& p, float* out, int count)
{
    const auto k = coefficientsFor(p);
    int done = 0;
    while (done < count)
    {
        const int n = std::min(count - done, chunk);
        const int rendered = renderChunk(p, k, out + done, n);
        done += rendered;
        if (rendered < n)
            break;
    }
    return done;
}

// renderSample() taken apart into stages: the recursive parts in tight loops over the chunk (body
// resonators, noise filters and envelopes in one; then the state-variable filter; then the
// sample-and-hold and the limiter where they are on) and the saturators between them as loops with
// no branches that the compiler vectorises. Every sample sees the same float expressions in the
// same order, so the output is that of renderSample() bit for bit.
int Snare808Voice::renderChunk(const ChannelParameters& p, const RunCoefficients& k, float* out, int count) noexcept
{
    // Once the voice is quiet, everything it computes stays exactly zero, so a chunk that ends
    // quiet is the only one in which it can have come to rest; that chunk is rendered again
    // sample by sample from here to find the sample where it did.
    const Snare808Voice start = *this;

    const float tone = p.tone;
    const float snap = p.noise;
    const float osc2 = p.osc2On >= 0.5f ? 1.0f : 0.0f;
    const float res = p.sp1200Resonance;

    float drive[chunk];
    {
        const float bodyLevel = 0.68f - 0.32f * snap;
        const float levelA = 0.42f - 0.1f * tone;
        const float levelB = (0.16f + 0.12f * tone) * osc2;
        const float noiseLevel = 0.06f + 1.85f * snap;
        const float snapLevel = 0.03f + 0.62f * snap;

        auto a = resonatorA;
        auto b = resonatorB;
        auto generator = noise;
        float smoother = noiseSmoother;
        auto z1 = onePoles[noiseHighPass];
        auto z2 = onePoles[noiseBand];
        auto z3 = onePoles[noiseTop];
        auto z4 = onePoles[snapHighPass];
        z1.coefficient = k.noiseHighPass;
        z2.coefficient = k.noiseBand;
        z3.coefficient = k.noiseTop;
        z4.coefficient = k.snapHighPass;
        float noiseEnvelope = envelopes[3];
        float snapEnvelope = envelopes[2];

        for (int i = 0; i < count; ++i)
        {
            const float yA = a.process(0.0f, k.bodyA);
            const float yB = b.process(0.0f, k.bodyB);
            const float body = bodyLevel * (yA * levelA + levelB * yB);

            const float n = generator.next();
            smoother += 0.06f * (n - smoother);
            const float nm = 0.92f * n + 0.26f * smoother;
            const float h1 = z1.highPass(nm);
            z2.lowPass(h1);
            const float shaped = z3.lowPass(z2.state);

            const float noiseOut = noiseLevel * noiseEnvelope * shaped;
            const float s = shaped + 0.1f * n;
            const float snapOut = snapLevel * snapEnvelope * z4.highPass(s);
            drive[i] = 1.48f * (body + noiseOut + snapOut);

            noiseEnvelope *= k.noiseDecay;
            snapEnvelope *= k.snapDecay;
            dsp::endDecay(snapEnvelope);
            dsp::endDecay(noiseEnvelope);
            a.endDecay();
            b.endDecay();
        }

        resonatorA = a;
        resonatorB = b;
        noise = generator;
        noiseSmoother = smoother;
        onePoles[noiseHighPass] = z1;
        onePoles[noiseBand] = z2;
        onePoles[noiseTop] = z3;
        onePoles[snapHighPass] = z4;
        envelopes[3] = noiseEnvelope;
        envelopes[2] = snapEnvelope;
    }

    float filterIn[chunk];
    const float inputGain = 1.08f + 0.52f * res;
    dsp::lanes::fastTanhRun(drive, filterIn, count);
    for (int i = 0; i < count; ++i)
        filterIn[i] *= inputGain;
    dsp::lanes::fastTanhRun(filterIn, filterIn, count);

    float filterOut[chunk];
    {
        const float gf = k.filterGain;
        const float damping = k.filterDamping;
        const float bandShare = 0.42f * res;
        float l1 = low1, b1 = band1, l2 = low2, b2 = band2;
        for (int i = 0; i < count; ++i)
        {
            const float hp1 = filterIn[i] - l1 - damping * b1;
            b1 += gf * hp1;
            l1 += gf * b1;
            const float hp2 = l1 - l2 - damping * b2;
            b2 += gf * hp2;
            l2 += gf * b2;
            filterOut[i] = l2 + bandShare * (b1 + b2);
            // One rarely taken branch instead of four selects in the filter's feedback paths.
            if (__builtin_expect(nearRest(l1) | nearRest(b1) | nearRest(l2) | nearRest(b2), 0))
            {
                dsp::endDecay(l1);
                dsp::endDecay(b1);
                dsp::endDecay(l2);
                dsp::endDecay(b2);
            }
        }
        low1 = l1;
        band1 = b1;
        low2 = l2;
        band2 = b2;
    }

    const float outputGain = 1.02f + 0.16f * res;
    for (int i = 0; i < count; ++i)
        filterOut[i] *= outputGain;
    dsp::lanes::fastTanhRun(filterOut, out, count);

    if (p.sp1200On > 0.0f)
        for (int i = 0; i < count; ++i)
            out[i] = hold.process(out[i], p.sp1200On, inverseSampleRate);

    if (p.snareLimit >= 0.5f)
    {
        for (int i = 0; i < count; ++i)
        {
            out[i] = renderLimiter(out[i], k);
            dsp::endDecay(gainReductionDb);
        }
    }
    else
    {
        // Nothing else moves it, so ending it once stands for every sample.
        dsp::endDecay(gainReductionDb);
    }

    for (int i = 0; i < count; ++i)
        out[i] *= k.velocityGain;

    const bool quiet = envelopes[2] == 0.0f && envelopes[3] == 0.0f && resonatorA.isSilent()
                       && resonatorB.isSilent() && low1 == 0.0f && band1 == 0.0f && low2 == 0.0f && band2 == 0.0f
                       && gainReductionDb == 0.0f && hold.heldSample == 0.0f;
    if (! quiet)
        return count;

    *this = start;
    int i = 0;
    for (; i < count && ! isResting(); ++i)
        out[i] = renderSample(p, k);
    return i;
}

float Snare808Voice::renderSample(const ChannelParameters& p, const RunCoefficients& k) noexcept
{
    const float tone = p.tone;
    const float snap = p.noise;
    const float osc2 = p.osc2On >= 0.5f ? 1.0f : 0.0f;

    // Body. Resonator B always rings so that switching it in mid-note lands on a live tone.
    const float yA = resonatorA.process(0.0f, k.bodyA);
    const float yB = resonatorB.process(0.0f, k.bodyB);
    const float body = (0.68f - 0.32f * snap) * (yA * (0.42f - 0.1f * tone) + (0.16f + 0.12f * tone) * osc2 * yB);

    // Noise layer: a slightly smoothed white noise, high-passed, then band-limited.
    const float n = noise.next();
    noiseSmoother += 0.06f * (n - noiseSmoother);
    const float nm = 0.92f * n + 0.26f * noiseSmoother;

    auto& z1 = onePoles[noiseHighPass];
    auto& z2 = onePoles[noiseBand];
    auto& z3 = onePoles[noiseTop];
    auto& z4 = onePoles[snapHighPass];
    z1.coefficient = k.noiseHighPass;
    z2.coefficient = k.noiseBand;
    z3.coefficient = k.noiseTop;
    z4.coefficient = k.snapHighPass;

    const float h1 = z1.highPass(nm);
    z2.lowPass(h1);
    const float shaped = z3.lowPass(z2.state);

    float& noiseEnvelope = envelopes[3];
    float& snapEnvelope = envelopes[2];
    const float noiseOut = (0.06f + 1.85f * snap) * noiseEnvelope * shaped;
    const float s = shaped + 0.1f * n;
    const float snapOut = (0.03f + 0.62f * snap) * snapEnvelope * z4.highPass(s);

    noiseEnvelope *= k.noiseDecay;
    snapEnvelope *= k.snapDecay;

    const float x = dsp::fastTanh(1.48f * (body + noiseOut + snapOut));
    float y = renderFilter(x, p, k);
    y = hold.process(y, p.sp1200On, inverseSampleRate);

    if (p.snareLimit >= 0.5f)
        y = renderLimiter(y, k);

    settle();
    return y * k.velocityGain;
}

void Snare808Voice::settle() noexcept
{
    dsp::endDecay(envelopes[2]);
    dsp::endDecay(envelopes[3]);
    resonatorA.endDecay();
    resonatorB.endDecay();
    for (float* state : { &low1, &band1, &low2, &band2, &gainReductionDb })
        dsp::endDecay(*state);

    const bool quiet = envelopes[2] == 0.0f && envelopes[3] == 0.0f && resonatorA.isSilent()
                       && resonatorB.isSilent() && low1 == 0.0f && band1 == 0.0f && low2 == 0.0f && band2 == 0.0f
                       && gainReductionDb == 0.0f && hold.heldSample == 0.0f;
    if (quiet)
    {
        // The noise filters only follow the raw noise; at rest they start again from silence.
        noiseSmoother = 0.0f;
        for (int f : { noiseHighPass, noiseBand, noiseTop, snapHighPass })
            onePoles[static_cast<size_t>(f)].state = 0.0f;
    }
    restWhen(quiet);
}

float Snare808Voice::renderFilter(float x, const ChannelParameters& p, const RunCoefficients& k) noexcept
{
    const float res = p.sp1200Resonance;
    const float gf = k.filterGain;
    const float damping = k.filterDamping;
    const float u = dsp::fastTanh(x * (1.08f + 0.52f * res));

    const float hp1 = u - low1 - damping * band1;
    band1 += gf * hp1;
    low1 += gf * band1;
    const float hp2 = low1 - low2 - damping * band2;
    band2 += gf * hp2;
    low2 += gf * band2;

    return dsp::fastTanh((1.02f + 0.16f * res) * (low2 + 0.42f * res * (band1 + band2)));
}

float Snare808Voice::renderLimiter(float y, const RunCoefficients& k) noexcept
{
    // Fast attack, slower release, acting on the level in dB above -32 dBFS.
    const float level = 0.84f * std::max(20.0f * std::log10(std::abs(y) + 0.000001f) + 32.0f, 0.0f);
    const float factor = level > gainReductionDb ? k.limiterAttack : k.limiterRelease;
    gainReductionDb = level + (gainReductionDb - level) * factor;
    return 0.88f * dsp::fastTanh(6.0f * y * std::pow(10.0f, -gainReductionDb / 20.0f));
}

} // namespace kestrum
