#include "voices/FlexibleSynthVoice.h"
#include "voices/blocks/FastMath.h"
#include "voices/blocks/FastMathLanes.h"

#include "voices/blocks/FoldBack.h"
#include "voices/blocks/SynthPhase.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kestrum
{

namespace
{
// Which entries of the one-pole bank do what.
constexpr int noiseHighPass = 0; // band-passed noise, low edge
constexpr int noiseBand = 1;     // band-passed noise, high edge
constexpr int clickHighPass = 2; // second noise draw, high-passed for the click
constexpr int toneFilter = 3;    // first of three low-passes in series

// synth::triangleAt with its choices made by mask, so the oscillator loops vectorise.
inline float triangleAt(float phase) noexcept
{
    const float u = phase * (2.0f / dsp::pi);
    return dsp::lanes::select(u < 1.0f, u, dsp::lanes::select(u < 3.0f, 2.0f - u, u - 4.0f));
}
} // namespace

FlexibleSynthVoice::FlexibleSynthVoice(VoiceType type) noexcept
    : DrumVoiceDesign(type), mode(type == VoiceType::ChordPuller ? 2 : 0)
{
}

void FlexibleSynthVoice::prepareDesign(double newSampleRate)
{
    semMix.reset(newSampleRate, 0.008);
    cachedCutoff = cachedObhCutoff = -1.0f; // designed for another rate
}

void FlexibleSynthVoice::resetDesign()
{
    carrierPhase = modulatorPhase = squarePhase = obhSawPhase = obhSquarePhase = 0.0f;
    obhFilter.clear();
    ampEnvelope.clear();
    releaseLevel = 0.0f;
    phaseCatchUp = 0;
}

void FlexibleSynthVoice::onTrigger()
{
    setEnvelopesToVelocity();

    if (mode == 2)
    {
        ampEnvelope.attackLevel = 0.0f;
        ampEnvelope.decayLevel = 1.0f;
        releaseLevel = 1.0f;
        obhFilter.clear();
        for (auto& filter : onePoles)
            filter.state = 0.0f;
        carrierPhase = modulatorPhase = squarePhase = obhSawPhase = obhSquarePhase = 0.0f;
    }
    else
    {
        // Pick up from where the amplitude is now, so a fast repeat does not click.
        ampEnvelope.attackLevel =
            std::clamp(ampEnvelope.attackLevel * ampEnvelope.decayLevel * releaseLevel, 0.0f, 1.0f);
        ampEnvelope.decayLevel = 1.0f;
        releaseLevel = 1.0f;
    }
}

float FlexibleSynthVoice::render(const ChannelParameters& p)
{
    float sample = 0.0f;
    renderRun(p, &sample, 1);
    return sample;
}

int FlexibleSynthVoice::renderRun(const ChannelParameters& p, float* out, int count)
{
    if (count <= 0 || isResting())
        return 0;
    const RunInputs inputs = inputsOf(p);
    if (! haveLastCoefficients || std::memcmp(&inputs, &lastInputs, sizeof inputs) != 0)
    {
        lastCoefficients = coefficientsFor(p);
        lastInputs = inputs;
        haveLastCoefficients = true;
    }
    const auto& k = lastCoefficients;
    startRun(p, k);
    int done = 0;
    while (done < count && ! isResting())
    {
        const int n = std::min(count - done, chunkSize);
        done += mode == 2 ? renderChunk<true>(p, k, out + done, n) : renderChunk<false>(p, k, out + done, n);
    }
    return done;
}

void FlexibleSynthVoice::wake(uint64_t samplesRested)
{
    noise.skip(2 * samplesRested);
    // The chord synthesiser starts every note from phase zero; only the general drum runs on.
    if (mode != 2)
        phaseCatchUp = samplesRested;
    else
        switchCatchUp = samplesRested;
}

void FlexibleSynthVoice::comeToRest() noexcept
{
    obhFilter.clear();
    for (auto& filter : onePoles)
        filter.state = 0.0f;
    envelopes.fill(0.0f);
    velocityEnvelope = 0.0f;
    ampEnvelope.clear();
    restWhen(true);
}

FlexibleSynthVoice::RunInputs FlexibleSynthVoice::inputsOf(const ChannelParameters& p) const noexcept
{
    static_assert(sizeof(RunInputs) == 15 * sizeof(float), "compared as bytes: no padding");
    return { p.tune,        p.decay,      p.tone,         p.shape,        p.noise,    p.filterCutoff,
             p.filterEnv,   p.fmAmount,   p.sh101Attack,  p.sh101Decay,   p.sh101Sustain,
             p.sh101Release, velocity,    pitchRatio,     sampleRate };
}

FlexibleSynthVoice::RunCoefficients FlexibleSynthVoice::coefficientsFor(const ChannelParameters& p) const noexcept
{
    // The same expressions as the per-sample code once had, so no sample moves.
    const bool chord = mode == 2;
    const float T = inverseSampleRate;
    RunCoefficients k {};
    k.f0 = std::clamp(p.tune * pitchRatio, 8.0f, 9000.0f);
    k.dec = std::clamp(p.decay, 0.01f, 5.0f);
    const float tone = p.tone;
    const float sweep = p.shape;
    const float cut = p.filterCutoff;
    const float fenv = p.filterEnv;
    const float fm = chord ? p.fmAmount : 0.0f;

    k.fmod = std::clamp(k.f0 * (1.52f + 1.35f * tone + 1.1f * sweep), 8.0f, 9000.0f);
    k.fm = fm;
    k.sweepDepth = chord ? 9.0f : 5.5f;
    k.indexDepth = 1.1f + 1.5f * tone + 2.65f * sweep;
    k.bleedDepth = 0.04f + 0.16f * tone + 0.08f * sweep;
    k.shapeDrive = 1.0f + 2.5f * tone;
    const float m = static_cast<float>(mode);
    k.noiseGain = (0.72f + 0.2f * m) * p.noise;
    k.clickGain = 0.18f * sweep;
    k.outputDrive = 1.15f + 0.28f * m;

    const auto onePole = [this](int index, float cutoff) {
        const auto& filter = onePoles[static_cast<size_t>(index)];
        return dsp::OnePole::coefficientFor(cutoff, filter.sampleRate);
    };
    k.noiseHighPass = onePole(noiseHighPass, 140.0f + k.f0 * (0.35f + 1.4f * tone));
    k.noiseBand = onePole(noiseBand, 1100.0f + 13800.0f * tone);
    k.clickHighPass = onePole(clickHighPass, 1100.0f + 8200.0f * tone);

    k.cutoffBase = 24.0f + 15500.0f * std::pow(cut, 3.15f);
    k.cutoffEnvelope = 220.0f + std::sqrt(cut) * (4400.0f + 6200.0f * tone);
    k.cutoffVelocity = (0.24f + 0.76f * fenv) * (180.0f + 1850.0f * tone) * velocity * velocity;
    // With the envelope at exactly zero its term adds +0, which leaves the sum unchanged.
    k.cutoffConstant = fenv == 0.0f;
    if (k.cutoffConstant)
    {
        const float fcut = k.cutoffBase + k.cutoffVelocity;
        k.toneFilter[0] = onePole(toneFilter, fcut);
        k.toneFilter[1] = onePole(toneFilter + 1, 0.94f * fcut);
        k.toneFilter[2] = onePole(toneFilter + 2, 0.88f * fcut);
        if (chord)
            k.obh = synth::ObhFilter::design(fcut, fm, sampleRate, T);
    }

    k.env0Decay = dsp::decayFactor(k.dec * (0.72f + 0.35f * tone), sampleRate);
    k.sweepDecay = dsp::decayFactor(0.018f + 0.2f * sweep, sampleRate);
    k.clickDecay = dsp::decayFactor(0.002f + 0.01f * sweep, sampleRate);
    k.noiseDecay = dsp::decayFactor(k.dec * (0.35f + 0.5f * p.noise), sampleRate);
    k.filterDecay = dsp::decayFactor(0.018f + k.dec * (0.16f + 0.44f * fenv), sampleRate);
    k.amp = synth::SynthAmpEnvelope::factorsFor(p, sampleRate);
    k.velocityGain = dsp::velocityGain(velocity, 0.12f);
    return k;
}

void FlexibleSynthVoice::startRun(const ChannelParameters& p, const RunCoefficients& k) noexcept
{
    semMix.setTargetValue(mode == 2 && p.genCSemMode >= 0.5f ? 1.0f : 0.0f);
    if (switchCatchUp != 0)
    {
        // The crossfade went on towards the switch position while the voice rested.
        for (uint64_t i = 0; i < switchCatchUp && semMix.isSmoothing(); ++i)
            semMix.getNextValue();
        switchCatchUp = 0;
    }

    if (phaseCatchUp != 0)
    {
        // The oscillators ran on at the note's resting pitch while the voice rested.
        const float m = static_cast<float>(mode);
        const float fc = std::clamp(k.f0, 15.0f, 9000.0f);
        carrierPhase = synth::advancePhase(carrierPhase, dsp::twoPi * fc * inverseSampleRate, phaseCatchUp);
        squarePhase = synth::advancePhase(squarePhase, dsp::twoPi * (1.0f + 0.32f * m) * fc * inverseSampleRate,
                                          phaseCatchUp);
        phaseCatchUp = 0;
    }

    onePoles[noiseHighPass].coefficient = k.noiseHighPass;
    onePoles[noiseBand].coefficient = k.noiseBand;
    onePoles[clickHighPass].coefficient = k.clickHighPass;
    if (k.cutoffConstant)
        for (int i = 0; i < 3; ++i)
            onePoles[static_cast<size_t>(toneFilter + i)].coefficient = k.toneFilter[i];
}

// One chunk, stage by stage over small arrays. What feeds back on itself runs in short serial
// loops, each holding several independent recursions so that they overlap: the envelopes; the
// amplitude (whose release decides where the voice comes to rest) with the oscillator phases; the
// noise, its filters and the tone filter; the OBH filter's state. Between and after them, the
// heavy functions of the phases and of the filtered signal run as plain loops without branches
// that the compiler vectorises, the choices of mode and setting made once per chunk. Each sample
// sees exactly the float expressions, in the same order, that a sample-at-a-time loop would
// apply, so rendering this way changes no output bit.
template <bool chord>
int FlexibleSynthVoice::renderChunk(const ChannelParameters& p, const RunCoefficients& k, float* out,
                                    int count) noexcept
{
    using dsp::pi;
    using dsp::twoPi;
    using synth::wrapPhase;
    namespace lanes = dsp::lanes;

    const float T = inverseSampleRate;
    const float tone = p.tone;
    const float sweep = p.shape;
    const float fm = k.fm;

    // The modulator: its sine drives the carrier's phase, where an error would accumulate, so it
    // stays the library's. Worked out for the whole chunk; its phase is kept only as far as the
    // voice renders.
    float sm[chunkSize];
    float modulator[chunkSize];
    const bool modulated = chord && fm > 0.0f;
    if (modulated)
    {
        const float step = twoPi * k.fmod * T;
        float phase = modulatorPhase;
        for (int i = 0; i < count; ++i)
        {
            phase = wrapPhase(phase + step);
            modulator[i] = phase;
            sm[i] = std::sin(phase);
        }
    }
    else
    {
        std::fill(sm, sm + count, 0.0f);
    }

    // The envelopes, one entry past the chunk: entry n is where each stands after n samples.
    float env0[chunkSize + 1], sweepEnv[chunkSize + 1], clickEnv[chunkSize + 1], noiseEnv[chunkSize + 1],
        filterEnvLevel[chunkSize + 1];
    {
        float e0 = envelopes[0], es = envelopes[1], ec = envelopes[2], en = envelopes[3], ef = velocityEnvelope;
        for (int i = 0; i <= count; ++i)
        {
            env0[i] = e0;
            sweepEnv[i] = es;
            clickEnv[i] = ec;
            noiseEnv[i] = en;
            filterEnvLevel[i] = ef;
            // The general drum holds its oscillator level for the whole note; its shape comes
            // from the amplitude envelope alone.
            if constexpr (chord)
                e0 *= k.env0Decay;
            es *= k.sweepDecay;
            ec *= k.clickDecay;
            en *= k.noiseDecay;
            ef *= k.filterDecay;
        }
    }

    // Pitch: the swept frequency, the carrier's after FM, and every oscillator's phase step.
    float carrierStep[chunkSize], squareStep[chunkSize], sawStep[chunkSize], square2Step[chunkSize];
    {
        const float squareRatio = twoPi * (1.0f + 0.32f * static_cast<float>(mode));
        for (int i = 0; i < count; ++i)
        {
            const float f = k.f0 * lanes::max(1.0f + sweep * sweepEnv[i] * k.sweepDepth, 0.18f);
            const float index = 0.08f + env0[i] * k.indexDepth;
            const float fc = lanes::clamp(f * lanes::max(1.0f + sm[i] * fm * index, 0.05f), 15.0f, 9000.0f);
            carrierStep[i] = twoPi * fc * T;
            squareStep[i] = squareRatio * fc * T;
            if constexpr (chord)
            {
                sawStep[i] = twoPi * f * T;
                square2Step[i] = twoPi * 1.003f * f * T;
            }
        }
    }

    // Phases and amplitude in one loop, where their recursions overlap. The voice rests after
    // the sample on which the release ends, so that sample is the last this chunk renders.
    float amp[chunkSize];
    float carrier[chunkSize], square[chunkSize], saw[chunkSize], square2[chunkSize];
    int n = count;
    bool rests = false;
    {
        auto envelope = ampEnvelope;
        float release = releaseLevel;
        float c = carrierPhase, s = squarePhase, a = obhSawPhase, b = obhSquarePhase;
        for (int i = 0; i < count; ++i)
        {
            c = wrapPhase(c + carrierStep[i]);
            s = wrapPhase(s + squareStep[i]);
            carrier[i] = c;
            square[i] = s;
            if constexpr (chord)
            {
                // The OBH source's phases run on whether or not its wave is heard.
                a = wrapPhase(a + sawStep[i]);
                b = wrapPhase(b + square2Step[i]);
                saw[i] = a;
                square2[i] = b;
            }
            amp[i] = envelope.next(k.amp, release);
            dsp::endDecay(release);
            if (release == 0.0f)
            {
                n = i + 1;
                rests = true;
                break;
            }
        }
        envelopes = { env0[n], sweepEnv[n], clickEnv[n], noiseEnv[n] };
        velocityEnvelope = filterEnvLevel[n];
        ampEnvelope = envelope;
        releaseLevel = release;
        carrierPhase = c;
        squarePhase = s;
        obhSawPhase = a;
        obhSquarePhase = b;
        if (modulated)
            modulatorPhase = modulator[n - 1];
    }

    // The FM/OBH crossfade, sample by sample (it moves only for 8 ms after a switch).
    float obhMix[chunkSize];
    bool obhHeard = false;
    if constexpr (chord)
    {
        if (semMix.isSmoothing())
        {
            for (int i = 0; i < n; ++i)
            {
                obhMix[i] = semMix.getNextValue();
                obhHeard = obhHeard || obhMix[i] != 0.0f;
            }
        }
        else
        {
            // At rest the crossfade stays where it is.
            const float mix = semMix.getNextValue();
            std::fill(obhMix, obhMix + n, mix);
            obhHeard = mix != 0.0f;
        }
    }

    // The oscillator. The carrier's sine is heard directly, never fed back into a phase, so the
    // bounded fast sine is enough. The triangle is the one whose sine this is, read straight off
    // the phase; it and the shaped wave are worked out only where they are heard: the chord's
    // tone blends the shaped wave in, the general drum may play the triangle as its wave.
    float source[chunkSize];
    const auto bleed = [&](int i) { return fm * sm[i] * env0[i] * k.bleedDepth; };
    if constexpr (chord)
    {
        if (tone != 0.0f)
        {
            for (int i = 0; i < n; ++i)
            {
                const float sine = dsp::fastSin(carrier[i]);
                const float sq = lanes::select(square[i] < pi, 1.0f, -1.0f);
                const float tri = triangleAt(carrier[i]);
                const float shaped = lanes::fastTanh(k.shapeDrive * (0.78f * tri + 0.34f * sq));
                const float w = sine + tone * (shaped - sine);
                source[i] = (w + bleed(i)) * env0[i];
            }
        }
        else
        {
            for (int i = 0; i < n; ++i)
            {
                const float sine = dsp::fastSin(carrier[i]);
                const float w = sine + tone * (0.0f - sine);
                source[i] = (w + bleed(i)) * env0[i];
            }
        }

        // The OBH wave is heard only while the crossfade lets it in.
        if (obhHeard)
        {
            for (int i = 0; i < n; ++i)
            {
                const float rising = saw[i] / pi - 1.0f;
                const float sq2 = lanes::select(square2[i] < pi, 0.38f, -0.38f);
                const float obh = lanes::fastTanh(0.68f * rising + sq2) * env0[i];
                const float osc = source[i];
                source[i] = lanes::select(obhMix[i] != 0.0f, osc + obhMix[i] * (obh - osc), osc);
            }
        }
    }
    else if (p.genAWaveform == 1)
    {
        for (int i = 0; i < n; ++i)
            source[i] = (triangleAt(carrier[i]) + bleed(i)) * env0[i];
    }
    else if (p.genAWaveform >= 2)
    {
        for (int i = 0; i < n; ++i)
            source[i] = (lanes::select(square[i] < pi, 1.0f, -1.0f) + bleed(i)) * env0[i];
    }
    else
    {
        for (int i = 0; i < n; ++i)
            source[i] = (dsp::fastSin(carrier[i]) + bleed(i)) * env0[i];
    }

    // The tone filter's coefficients: fixed, or following the cut-off that its envelope moves.
    // There they are worked out again only when the cut-off moves: the envelope's term stops
    // moving it long before the note ends.
    float toneCoefficients[3][chunkSize];
    float fcut[chunkSize];
    if (k.cutoffConstant)
    {
        for (int j = 0; j < 3; ++j)
            std::fill(toneCoefficients[j], toneCoefficients[j] + n, k.toneFilter[j]);
    }
    else
    {
        const float fenv = p.filterEnv;
        for (int i = 0; i < n; ++i)
            fcut[i] = k.cutoffBase + fenv * filterEnvLevel[i] * k.cutoffEnvelope + k.cutoffVelocity;
        for (int i = 0; i < n; ++i)
        {
            if (fcut[i] != cachedCutoff)
            {
                cachedCutoff = fcut[i];
                const float cutoffs[3] = { fcut[i], 0.94f * fcut[i], 0.88f * fcut[i] };
                for (size_t j = 0; j < 3; ++j)
                    cachedToneFilter[j] = dsp::OnePole::coefficientFor(
                        cutoffs[j], onePoles[static_cast<size_t>(toneFilter) + j].sampleRate);
            }
            for (size_t j = 0; j < 3; ++j)
                toneCoefficients[j][i] = cachedToneFilter[j];
        }
    }

    // Noise, a band of the first draw for the body and the top of the second for the sweep click,
    // joins the oscillator; the sum is folded and goes through the tone filter's three one-poles.
    float x[chunkSize], l[chunkSize];
    {
        auto draws = noise;
        auto low = onePoles[noiseHighPass];
        auto high = onePoles[noiseBand];
        auto top = onePoles[clickHighPass];
        auto first = onePoles[toneFilter];
        auto second = onePoles[toneFilter + 1];
        auto third = onePoles[toneFilter + 2];
        const auto mixed = [&](int i) {
            const float na = draws.next();
            const float nb = draws.next();
            const float band = high.lowPass(low.highPass(na));
            const float click = top.highPass(nb);
            return source[i] + k.noiseGain * noiseEnv[i] * band + k.clickGain * clickEnv[i] * click;
        };
        const auto filtered = [&](int i) {
            first.coefficient = toneCoefficients[0][i];
            second.coefficient = toneCoefficients[1][i];
            third.coefficient = toneCoefficients[2][i];
            return third.lowPass(second.lowPass(first.lowPass(x[i])));
        };
        if (p.foldback > 0.0f)
        {
            for (int i = 0; i < n; ++i)
                x[i] = mixed(i);
            synth::foldBackRun(x, n, p.foldback);
            for (int i = 0; i < n; ++i)
                l[i] = filtered(i);
        }
        else
        {
            // Without the fold nothing between noise and filter needs a loop of its own, and
            // in one loop the recursions of both overlap.
            for (int i = 0; i < n; ++i)
            {
                x[i] = mixed(i);
                l[i] = filtered(i);
            }
        }
        noise = draws;
        onePoles[noiseHighPass] = low;
        onePoles[noiseBand] = high;
        onePoles[clickHighPass] = top;
        onePoles[toneFilter] = first;
        onePoles[toneFilter + 1] = second;
        onePoles[toneFilter + 2] = third;
    }

    if constexpr (chord)
    {
        if (obhHeard)
        {
            // The filter's saturations over the chunk, its state sample by sample between them.
            float obh[chunkSize];
            const float inputDrive = 1.0f + 0.2f * fm;
            for (int i = 0; i < n; ++i)
                obh[i] = inputDrive * x[i];
            lanes::fastTanhRun(obh, n);
            for (int i = 0; i < n; ++i)
            {
                if (obhMix[i] == 0.0f)
                {
                    obhFilter.clear();
                    continue;
                }
                if (! k.cutoffConstant && (fcut[i] != cachedObhCutoff || fm != cachedObhFm))
                {
                    cachedObhCutoff = fcut[i];
                    cachedObhFm = fm;
                    cachedObh = synth::ObhFilter::design(fcut[i], fm, sampleRate, T);
                }
                obh[i] = obhFilter.step(obh[i], k.cutoffConstant ? k.obh : cachedObh, tone);
            }
            const float outputDrive = 1.0f + 0.34f * fm;
            for (int i = 0; i < n; ++i)
                obh[i] = outputDrive * obh[i];
            lanes::fastTanhRun(obh, n);
            for (int i = 0; i < n; ++i)
                l[i] = lanes::select(obhMix[i] != 0.0f, l[i] + obhMix[i] * (obh[i] - l[i]), l[i]);
        }
        else
        {
            // Out of the mix the filter is not run (two tanh a voice sample); it waits at rest, so
            // a switch into its mode mid-note starts it from silence as the crossfade starts from
            // zero.
            obhFilter.clear();
        }
    }

    for (int i = 0; i < n; ++i)
        out[i] = k.outputDrive * l[i] * amp[i];
    dsp::lanes::fastTanhRun(out, n);
    for (int i = 0; i < n; ++i)
        out[i] = out[i] * k.velocityGain;

    if (rests)
        comeToRest();
    return n;
}

} // namespace kestrum
