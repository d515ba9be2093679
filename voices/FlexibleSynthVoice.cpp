#include "voices/FlexibleSynthVoice.h"
#include "voices/blocks/FastMath.h"

#include "voices/blocks/FoldBack.h"
#include "voices/blocks/SynthPhase.h"

#include <algorithm>
#include <cmath>

namespace kestrum
{

namespace
{
// Which entries of the one-pole bank do what.
constexpr int noiseHighPass = 0; // band-passed noise, low edge
constexpr int noiseBand = 1;     // band-passed noise, high edge
constexpr int clickHighPass = 2; // second noise draw, high-passed for the click
constexpr int toneFilter = 3;    // first of three low-passes in series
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
    return processFlexible(p, coefficientsFor(p));
}

int FlexibleSynthVoice::renderRun(const ChannelParameters& p, float* out, int count)
{
    const auto k = coefficientsFor(p);
    int i = 0;
    for (; i < count && ! isResting(); ++i)
        out[i] = processFlexible(p, k);
    return i;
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

void FlexibleSynthVoice::settle() noexcept
{
    dsp::endDecay(releaseLevel);
    if (releaseLevel != 0.0f)
    {
        restWhen(false);
        return;
    }
    // Everything the sound passed through starts again from silence.
    obhFilter.clear();
    for (auto& filter : onePoles)
        filter.state = 0.0f;
    envelopes.fill(0.0f);
    velocityEnvelope = 0.0f;
    ampEnvelope.clear();
    restWhen(true);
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

float FlexibleSynthVoice::processFlexible(const ChannelParameters& p, const RunCoefficients& k) noexcept
{
    using dsp::pi;
    using dsp::twoPi;
    using synth::wrapPhase;

    const int modeIndex = mode;
    const bool chord = modeIndex == 2;
    const float m = static_cast<float>(modeIndex);
    const float T = inverseSampleRate;

    const float f0 = k.f0;
    const float tone = p.tone;
    const float sweep = p.shape;
    const float noiseAmount = p.noise;
    const float fenv = p.filterEnv;
    const float fm = chord ? p.fmAmount : 0.0f;

    semMix.setTargetValue(chord && p.genCSemMode >= 0.5f ? 1.0f : 0.0f);
    if (switchCatchUp != 0)
    {
        // The crossfade went on towards the switch position while the voice rested.
        for (uint64_t i = 0; i < switchCatchUp && semMix.isSmoothing(); ++i)
            semMix.getNextValue();
        switchCatchUp = 0;
    }
    const float obhMix = chord ? semMix.getNextValue() : 0.0f;

    float& env0 = envelopes[0];
    float& sweepEnv = envelopes[1];
    float& clickEnv = envelopes[2];
    float& noiseEnv = envelopes[3];
    float& filterEnvLevel = velocityEnvelope;

    if (phaseCatchUp != 0)
    {
        // The oscillators ran on at the note's resting pitch while the voice rested.
        const float fc = std::clamp(f0, 15.0f, 9000.0f);
        carrierPhase = synth::advancePhase(carrierPhase, twoPi * fc * T, phaseCatchUp);
        squarePhase = synth::advancePhase(squarePhase, twoPi * (1.0f + 0.32f * m) * fc * T, phaseCatchUp);
        phaseCatchUp = 0;
    }

    const float f = f0 * std::max(1.0f + sweep * sweepEnv * (chord ? 9.0f : 5.5f), 0.18f);

    float sm = 0.0f;
    if (fm > 0.0f)
    {
        modulatorPhase = wrapPhase(modulatorPhase + twoPi * k.fmod * T);
        sm = std::sin(modulatorPhase);
    }

    const float index = 0.08f + env0 * (1.1f + 1.5f * tone + 2.65f * sweep);
    const float fc = std::clamp(f * std::max(1.0f + sm * fm * index, 0.05f), 15.0f, 9000.0f);
    carrierPhase = wrapPhase(carrierPhase + twoPi * fc * T);
    // Heard directly, never fed back into a phase, so the bounded fast sine is enough.
    const float sine = dsp::fastSin(carrierPhase);
    squarePhase = wrapPhase(squarePhase + twoPi * (1.0f + 0.32f * m) * fc * T);
    const float sq = squarePhase < pi ? 1.0f : -1.0f;
    // The triangle and the shaped wave are worked out only where they are heard: the chord's
    // tone blends the shaped wave in, the general drum plays the triangle as its second wave.
    const bool shapedHeard = chord && tone != 0.0f;
    // The triangle is the one whose sine this is, (2 / pi) asin(sin phase), read straight off the
    // phase: asin of a rounded sine is off by up to 2e-4 next to the peaks (its slope is infinite
    // there), which the piecewise-linear form does not have, and it costs no asin.
    const float tri = shapedHeard || (! chord && p.genAWaveform == 1) ? synth::triangleAt(carrierPhase) : 0.0f;
    const float shaped = shapedHeard ? dsp::fastTanh((1.0f + 2.5f * tone) * (0.78f * tri + 0.34f * sq)) : 0.0f;

    const float bleed = fm * sm * env0 * (0.04f + 0.16f * tone + 0.08f * sweep);

    float w = sine;
    if (chord)
        w = sine + tone * (shaped - sine);
    else if (p.genAWaveform == 1)
        w = tri;
    else if (p.genAWaveform >= 2)
        w = sq;
    const float osc = (w + bleed) * env0;

    float source = osc;
    if (chord)
    {
        obhSawPhase = wrapPhase(obhSawPhase + twoPi * f * T);
        const float saw = obhSawPhase / pi - 1.0f;
        obhSquarePhase = wrapPhase(obhSquarePhase + twoPi * 1.003f * f * T);
        const float sq2 = obhSquarePhase < pi ? 0.38f : -0.38f;
        // Its wave is heard only while the crossfade lets it in; its phases run on regardless.
        if (obhMix != 0.0f)
        {
            const float obh = dsp::fastTanh(0.68f * saw + sq2) * env0;
            source = osc + obhMix * (obh - osc);
        }
    }

    // Noise: a band of the first draw for the body, the top of the second for the sweep click.
    const float na = noise.next();
    const float nb = noise.next();
    onePoles[noiseHighPass].coefficient = k.noiseHighPass;
    onePoles[noiseBand].coefficient = k.noiseBand;
    onePoles[clickHighPass].coefficient = k.clickHighPass;
    const float band = onePoles[noiseBand].lowPass(onePoles[noiseHighPass].highPass(na));
    const float click = onePoles[clickHighPass].highPass(nb);
    float x = source + (0.72f + 0.2f * m) * noiseAmount * noiseEnv * band + 0.18f * sweep * clickEnv * click;

    x = synth::foldBack(x, p.foldback);

    float fcut = 0.0f;
    if (k.cutoffConstant)
    {
        for (int i = 0; i < 3; ++i)
            onePoles[static_cast<size_t>(toneFilter + i)].coefficient = k.toneFilter[i];
    }
    else
    {
        fcut = k.cutoffBase + fenv * filterEnvLevel * k.cutoffEnvelope + k.cutoffVelocity;
        if (fcut != cachedCutoff)
        {
            cachedCutoff = fcut;
            const float cutoffs[3] = { fcut, 0.94f * fcut, 0.88f * fcut };
            for (size_t i = 0; i < 3; ++i)
                cachedToneFilter[i] =
                    dsp::OnePole::coefficientFor(cutoffs[i], onePoles[static_cast<size_t>(toneFilter) + i].sampleRate);
        }
        for (size_t i = 0; i < 3; ++i)
            onePoles[static_cast<size_t>(toneFilter) + i].coefficient = cachedToneFilter[i];
    }
    float l = onePoles[toneFilter + 2].lowPass(onePoles[toneFilter + 1].lowPass(onePoles[toneFilter].lowPass(x)));

    if (chord && obhMix != 0.0f)
    {
        if (! k.cutoffConstant && (fcut != cachedObhCutoff || fm != cachedObhFm))
        {
            cachedObhCutoff = fcut;
            cachedObhFm = fm;
            cachedObh = synth::ObhFilter::design(fcut, fm, sampleRate, T);
        }
        const float obhOut = obhFilter.process(x, k.cutoffConstant ? k.obh : cachedObh, fm, tone);
        l = l + obhMix * (obhOut - l);
    }
    else if (chord)
    {
        // Out of the mix the filter is not run (two tanh a voice sample); it waits at rest, so a
        // switch into its mode mid-note starts it from silence as the crossfade starts from zero.
        obhFilter.clear();
    }

    // The general drum holds its oscillator level for the whole note; its shape comes from the
    // amplitude envelope alone.
    if (chord)
        env0 *= k.env0Decay;
    sweepEnv *= k.sweepDecay;
    clickEnv *= k.clickDecay;
    noiseEnv *= k.noiseDecay;
    filterEnvLevel *= k.filterDecay;

    const float amp = ampEnvelope.next(k.amp, releaseLevel);
    const float out = dsp::fastTanh((1.15f + 0.28f * m) * l * amp) * k.velocityGain;
    settle();
    return out;
}

} // namespace kestrum
