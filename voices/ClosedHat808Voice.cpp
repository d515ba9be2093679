#include "voices/ClosedHat808Voice.h"
#include "voices/blocks/FastMath.h"
#include "voices/blocks/FastMathLanes.h"
#include "voices/blocks/SynthPhase.h"

#include <algorithm>
#include <cmath>

namespace kestrum
{

namespace
{
// Inharmonic ratios and alternating-sign mix weights: the alternation keeps the sum from lining
// up into one big pulse when several squares flip together.
constexpr std::array<float, ClosedHat808Voice::numOscillators> ratios { 1.0f, 1.42f, 1.86f, 2.21f, 2.78f, 3.64f };
constexpr std::array<float, ClosedHat808Voice::numOscillators> weights { 0.3f, -0.24f, 0.2f, -0.17f, 0.14f, -0.12f };

// The six phases side by side in two vectors' worth of lanes (the last two idle), each advanced
// and wrapped as runChain does it when a phase can wrap at most once a sample (see
// ClosedHat808Voice::phasesWrapOnce); the wrap is chosen by bit masks, so there is no branch to
// mispredict and g++ keeps the lanes in vector registers.
struct PhaseLanes
{
    static constexpr size_t width = 8;
    float ph[width] {};
    float inc[width] {};
    float weight[width] {};
    float negativeWeight[width] {};

    PhaseLanes(const std::array<float, ClosedHat808Voice::numOscillators>& phases,
               const std::array<float, ClosedHat808Voice::numOscillators>& increments) noexcept
    {
        for (size_t o = 0; o < phases.size(); ++o)
        {
            ph[o] = phases[o];
            inc[o] = increments[o];
            weight[o] = weights[o];
            negativeWeight[o] = -weights[o];
        }
    }

    void step() noexcept
    {
        for (size_t o = 0; o < width; ++o)
        {
            const float next = ph[o] + inc[o];
            ph[o] = dsp::lanes::select(next >= dsp::twoPi, next - dsp::twoPi, next);
        }
    }

    void store(std::array<float, ClosedHat808Voice::numOscillators>& phases) const noexcept
    {
        for (size_t o = 0; o < phases.size(); ++o)
            phases[o] = ph[o];
    }
};

// Which entries of the one-pole bank the hat uses.
enum HatFilter
{
    firstHighPass = 0,
    secondHighPass = 1,
    topLowPass = 2,
    clickHighPass = 3
};
} // namespace

void ClosedHat808Voice::prepareDesign(double sr)
{
    drive.prepare(static_cast<float>(sr));
}

void ClosedHat808Voice::resetDesign()
{
    phases.fill(0.0f);
    drive.reset();
    // The filters start again from silence after a reset; the noise still runs on by the draws
    // a warm-up would have made.
    noise.skip(2 * pendingRest);
    pendingRest = 0;
}

void ClosedHat808Voice::onTrigger()
{
    setEnvelopesToVelocity();
}

ClosedHat808Voice::RunCoefficients ClosedHat808Voice::coefficientsFor(const ChannelParameters& p) const noexcept
{
    // The same expressions as the per-sample code once had, so no sample moves.
    const float f = std::clamp(p.tune * pitchRatio, 60.0f, 12000.0f);
    const float metal = p.shape;
    const float tone = p.tone;
    const float det = 0.94f + 0.1f * metal;

    RunCoefficients k {};
    for (size_t i = 0; i < k.increments.size(); ++i)
        k.increments[i] = dsp::twoPi * ratios[i] * f * det * inverseSampleRate;

    const auto onePole = [this](int index, float cutoff) {
        return dsp::OnePole::coefficientFor(cutoff, onePoles[static_cast<size_t>(index)].sampleRate);
    };
    k.firstHighPass = onePole(firstHighPass, 5100.0f + 4300.0f * tone);
    k.secondHighPass = onePole(secondHighPass, 6900.0f + 5200.0f * tone);
    k.topLowPass = onePole(topLowPass, 9200.0f + 10500.0f * tone);
    k.clickHighPass = onePole(clickHighPass, 7600.0f + 6200.0f * tone);

    const float dec = std::clamp(p.decay, 0.006f, 0.75f);
    k.bodyDecay = dsp::decayFactor((0.48f + 0.2f * metal) * dec, sampleRate);
    k.velocityDecay = dsp::decayFactor(0.006f + 0.014f * metal, sampleRate);
    k.clickDecay = dsp::decayFactor(0.0012f + 0.0038f * metal, sampleRate);
    k.velocityGain = dsp::velocityGain(velocity, 0.16f);
    return k;
}

float ClosedHat808Voice::render(const ChannelParameters& p)
{
    const auto k = coefficientsFor(p);
    if (pendingRest > 0)
        warmUp(p, k);
    return renderSample(p, k);
}

int ClosedHat808Voice::renderRun(const ChannelParameters& p, float* out, int count)
{
    const auto k = coefficientsFor(p);
    if (pendingRest > 0)
        warmUp(p, k);
    if (! phasesWrapOnce(k))
    {
        int i = 0;
        for (; i < count && ! isResting(); ++i)
            out[i] = renderSample(p, k);
        return i;
    }
    int done = 0;
    while (done < count && ! isResting())
        done += renderChunk(p, k, out + done, std::min(count - done, chunkSize));
    return done;
}

bool ClosedHat808Voice::phasesWrapOnce(const RunCoefficients& k) const noexcept
{
    // After a wrap the phase is below the increment (the sum was below 2 pi plus the increment,
    // and subtracting 2 pi from a number under 4 pi is exact), so it stays below 2 pi. NaN fails.
    for (size_t i = 0; i < phases.size(); ++i)
        if (! (k.increments[i] <= 6.0f && phases[i] < dsp::twoPi))
            return false;
    return true;
}

int ClosedHat808Voice::renderChunk(const ChannelParameters& p, const RunCoefficients& k, float* out, int n) noexcept
{
    const float metal = p.shape;
    const float tone = p.tone;

    // Kept so that a chunk in which the voice comes to rest can be rendered again up to there.
    const auto phasesBefore = phases;
    const auto envelopesBefore = envelopes;
    const float velocityEnvelopeBefore = velocityEnvelope;
    const auto noiseBefore = noise;
    const auto driveBefore = drive;
    float poleStates[4];
    for (size_t f = 0; f < 4; ++f)
        poleStates[f] = onePoles[f].state;

    // The six squares, each sample's sum in the order renderSample adds them.
    float sum[chunkSize];
    {
        PhaseLanes lanes(phases, k.increments);
        float contribution[chunkSize][PhaseLanes::width];
        for (int i = 0; i < n; ++i)
        {
            lanes.step();
            for (size_t o = 0; o < PhaseLanes::width; ++o)
                contribution[i][o] = lanes.ph[o] < dsp::pi ? lanes.weight[o] : lanes.negativeWeight[o];
        }
        lanes.store(phases);
        for (int i = 0; i < n; ++i)
            sum[i] = contribution[i][0] + contribution[i][1] + contribution[i][2] + contribution[i][3]
                     + contribution[i][4] + contribution[i][5];
    }

    // Two noise draws a sample: one into the tone, one into the click.
    float toneNoise[chunkSize];
    float clickNoise[chunkSize];
    {
        uint32_t drawn[2 * chunkSize];
        for (int i = 0; i < 2 * n; ++i)
        {
            noise.next();
            drawn[i] = noise.state;
        }
        for (int i = 0; i < n; ++i)
        {
            toneNoise[i] = static_cast<float>(drawn[2 * i]) / 2147483648.0f - 1.0f;
            clickNoise[i] = static_cast<float>(drawn[2 * i + 1]) / 2147483648.0f - 1.0f;
        }
    }

    float m[chunkSize];
    const float squareGain = 1.05f + 0.8f * metal;
    const float noiseGain = (0.1f + 0.28f * tone) * p.noise;
    for (int i = 0; i < n; ++i)
        m[i] = squareGain * sum[i] + noiseGain * toneNoise[i];
    dsp::lanes::fastTanhRun(m, n);

    // The high-pass chain, the top low-pass and the click's high-pass.
    float metalTone[chunkSize];
    float clickInput[chunkSize];
    {
        auto& zA = onePoles[firstHighPass];
        auto& zB = onePoles[secondHighPass];
        auto& zC = onePoles[topLowPass];
        auto& zD = onePoles[clickHighPass];
        zA.coefficient = k.firstHighPass;
        zB.coefficient = k.secondHighPass;
        zC.coefficient = k.topLowPass;
        zD.coefficient = k.clickHighPass;
        float a = zA.state, b = zB.state, c = zC.state, d = zD.state;
        for (int i = 0; i < n; ++i)
        {
            a += k.firstHighPass * (m[i] - a);
            const float h1 = m[i] - a;
            b += k.secondHighPass * (h1 - b);
            const float h2 = h1 - b;
            c += k.topLowPass * (h2 - c);
            metalTone[i] = c;
            const float s = c + 0.1f * clickNoise[i];
            d += k.clickHighPass * (s - d);
            clickInput[i] = s - d;
        }
        zA.state = a;
        zB.state = b;
        zC.state = c;
        zD.state = d;
    }

    // Envelopes; they end at zero as settle() ends them, and from the first sample after which
    // both the body and the click have ended the drive's memories end too.
    float body[chunkSize], click[chunkSize], velocityShape[chunkSize];
    int restFrom = n;
    {
        float e1 = envelopes[0], e3 = envelopes[2], e4 = velocityEnvelope;
        for (int i = 0; i < n; ++i)
        {
            body[i] = e1;
            click[i] = e3;
            velocityShape[i] = e4;
            e1 *= k.bodyDecay;
            e4 *= k.velocityDecay;
            e3 *= k.clickDecay;
            dsp::endDecay(e1);
            dsp::endDecay(e3);
            if (restFrom == n && e1 == 0.0f && e3 == 0.0f)
                restFrom = i;
        }
        envelopes[0] = e1;
        envelopes[2] = e3;
        velocityEnvelope = e4;
    }

    float h[chunkSize];
    const float clickLevel = 0.08f + 0.2f * metal;
    for (int i = 0; i < n; ++i)
    {
        const float c = clickLevel * click[i] * clickInput[i];
        h[i] = 2.35f * (metalTone[i] * body[i] * (0.92f + 0.18f * velocityShape[i]) + c);
    }
    dsp::lanes::fastTanhRun(h, n);

    uint8_t silent[chunkSize];
    for (int i = 0; i < n; ++i)
        silent[i] = i >= restFrom ? 1 : 0;
    drive.processRun(h, n, p.hatSaturation, restFrom, silent);

    const float gain = std::clamp(p.hatGain, 0.0f, 2.5f);
    for (int i = 0; i < n; ++i)
        h[i] = gain * h[i];
    dsp::lanes::fastTanhRun(h, n);
    for (int i = 0; i < n; ++i)
        out[i] = h[i] * k.velocityGain;

    int quietAt = restFrom;
    while (quietAt < n && silent[quietAt] == 0)
        ++quietAt;
    if (quietAt == n)
        return n;
    if (quietAt < n - 1)
    {
        // Rested part way: the oscillators, noise and filters must stand where they stood then.
        phases = phasesBefore;
        envelopes = envelopesBefore;
        velocityEnvelope = velocityEnvelopeBefore;
        noise = noiseBefore;
        drive = driveBefore;
        for (size_t f = 0; f < 4; ++f)
            onePoles[f].state = poleStates[f];
        return renderChunk(p, k, out, quietAt + 1);
    }
    restWhen(true);
    return n;
}

ClosedHat808Voice::ChainSample ClosedHat808Voice::runChain(const ChannelParameters& p, const RunCoefficients& k,
                                                           std::array<float, numOscillators>& oscillatorPhases) noexcept
{
    const float metal = p.shape;
    const float tone = p.tone;

    float sum = 0.0f;
    for (int i = 0; i < numOscillators; ++i)
    {
        float& ph = oscillatorPhases[static_cast<size_t>(i)];
        ph += k.increments[static_cast<size_t>(i)];
        if (ph >= dsp::twoPi)
            ph -= dsp::twoPi;
        if (ph >= dsp::twoPi) // only at absurdly low sample rates
            ph = std::fmod(ph, dsp::twoPi);
        sum += weights[static_cast<size_t>(i)] * (ph < dsp::pi ? 1.0f : -1.0f);
    }

    const float m = dsp::fastTanh((1.05f + 0.8f * metal) * sum + (0.1f + 0.28f * tone) * p.noise * noise.next());

    auto& zA = onePoles[firstHighPass];
    auto& zB = onePoles[secondHighPass];
    auto& zC = onePoles[topLowPass];
    auto& zD = onePoles[clickHighPass];
    zA.coefficient = k.firstHighPass;
    zB.coefficient = k.secondHighPass;
    zC.coefficient = k.topLowPass;
    zD.coefficient = k.clickHighPass;

    const float h1 = zA.highPass(m);
    const float h2 = zB.highPass(h1);
    const float metalTone = zC.lowPass(h2);
    const float s = metalTone + 0.1f * noise.next();
    return { metalTone, zD.highPass(s) };
}

float ClosedHat808Voice::renderSample(const ChannelParameters& p, const RunCoefficients& k) noexcept
{
    const float metal = p.shape;
    const auto chain = runChain(p, k, phases);

    float& e1 = envelopes[0];
    float& e3 = envelopes[2];
    float& e4 = velocityEnvelope;
    const float click = (0.08f + 0.2f * metal) * e3 * chain.clickInput;
    const float h = dsp::fastTanh(2.35f * (chain.metalTone * e1 * (0.92f + 0.18f * e4) + click));

    e1 *= k.bodyDecay;
    e4 *= k.velocityDecay;
    e3 *= k.clickDecay;

    const float w = drive.process(h, p.hatSaturation);
    const float out = dsp::fastTanh(std::clamp(p.hatGain, 0.0f, 2.5f) * w) * k.velocityGain;
    settle();
    return out;
}

void ClosedHat808Voice::settle() noexcept
{
    // With the body and click envelopes at zero nothing reaches the drive stage; once its
    // memory has ended too the voice gives exactly zero.
    dsp::endDecay(envelopes[0]);
    dsp::endDecay(envelopes[2]);
    if (envelopes[0] != 0.0f || envelopes[2] != 0.0f)
        return;
    dsp::endDecay(drive.lp85);
    dsp::endDecay(drive.avg);
    dsp::endDecay(drive.lpHi);
    restWhen(drive.lp85 == 0.0f && drive.avg == 0.0f && drive.lpHi == 0.0f);
}

void ClosedHat808Voice::advanceWhileResting(const ChannelParameters& p, int count)
{
    const auto k = coefficientsFor(p);
    if (phasesWrapOnce(k))
    {
        PhaseLanes lanes(phases, k.increments);
        for (int n = 0; n < count; ++n)
            lanes.step();
        lanes.store(phases);
        return;
    }
    for (int i = 0; i < numOscillators; ++i)
    {
        const auto o = static_cast<size_t>(i);
        float ph = phases[o];
        const float increment = k.increments[o];
        for (int n = 0; n < count; ++n)
        {
            ph += increment;
            if (ph >= dsp::twoPi)
                ph -= dsp::twoPi;
            if (ph >= dsp::twoPi)
                ph = std::fmod(ph, dsp::twoPi);
        }
        phases[o] = ph;
    }
}

void ClosedHat808Voice::wake(uint64_t samplesRested)
{
    // Caught up at the next sample, where the filter coefficients are known.
    pendingRest = samplesRested;
}

void ClosedHat808Voice::warmUp(const ChannelParameters& p, const RunCoefficients& k) noexcept
{
    // The slowest of the four one-poles keeps 1 - c of its state each sample.
    const float fastest = std::min({ k.firstHighPass, k.secondHighPass, k.topLowPass, k.clickHighPass });
    const float kept = std::clamp(1.0f - fastest, 0.0f, 0.999f);
    const auto needed = kept > 0.0f ? static_cast<uint64_t>(std::ceil(std::log(warmUpResidue) / std::log(kept))) : 1u;
    const uint64_t warm = std::min({ pendingRest, needed, longestWarmUp });

    // Two noise draws a sample; the warm-up makes the last `warm` samples' draws itself.
    noise.skip(2 * (pendingRest - warm));
    pendingRest = 0;

    // The oscillators as they stood `warm` samples ago; their phases here only drive the
    // filters, the voice's own phases are already exact.
    std::array<float, numOscillators> earlier {};
    for (size_t i = 0; i < earlier.size(); ++i)
        earlier[i] = synth::advancePhase(phases[i], -k.increments[i], warm);
    for (uint64_t n = 0; n < warm; ++n)
        runChain(p, k, earlier);
}

} // namespace kestrum
