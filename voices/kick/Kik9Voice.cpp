#include "voices/kick/Kik9Voice.h"

#include <algorithm>
#include <cmath>

namespace kestrum
{

using namespace kik9;

void Kik9Voice::prepareDesign(double sr)
{
    const float rate = static_cast<float>(sr);
    modelGlide = 1.0f - dsp::decayFactor(0.005f, rate);
    velocityGlide = 1.0f - dsp::decayFactor(0.0012f, rate);
    noiseGlide = 1.0f - dsp::decayFactor(0.00075f, rate);
    noiseCoefficientA = onePoleCoefficient(425.0f, rate);
    noiseCoefficientB = onePoleCoefficient(17.0f, rate);
    noiseCoefficientC = onePoleCoefficient(1250.0f, rate);
    noiseCoefficientD = onePoleCoefficient(350.0f, rate);

    engineB.prepare(rate);
    tapeCompressor.prepare(sr);
    chainA.prepare(sr);
    chainB.prepare(sr);
}

void Kik9Voice::resetDesign()
{
    triggerPending = false;
    noiseA = {};
    noiseB = {};
    modelMix = 0.0f;
    velocityGainLevel = 0.0f;
    velocityGainTarget = 0.0f;
    kickPitchRatio = 1.0f;
    engineA.reset();
    engineB.reset();
    tapeCompressor.reset();
    chainA.reset();
    chainB.reset();
}

void Kik9Voice::onTrigger()
{
    // The note starts at the next sample, where the channel's accent and attack can be read.
    triggerPending = true;
}

void Kik9Voice::startNote(const ChannelParameters& channel, const Parameters& p) noexcept
{
    const float v = std::clamp(velocity, 0.0f, 1.0f);
    const float accent = (v < 0.72f || channel.kik9Accent < 0.0f) ? 0.0f : std::min(channel.kik9Accent, 1.0f);
    const float sa = p.attack < 0.0f ? 0.0f : std::sqrt(std::min(p.attack, 1.0f));
    kickPitchRatio = std::clamp(pitchRatio, 0.25f, 4.0f);

    NoteStart levels;
    levels.amp = std::clamp((0.8f + 0.22f * v) * (1.0f + 0.18f * accent), 0.0f, 1.18f);
    levels.amp2 = std::clamp(0.94f * (1.0f + 0.12f * accent), 0.0f, 1.12f);
    levels.pitchEnvelope = std::clamp(0.62f + 0.38f * v + 0.04f * accent, 0.0f, 1.0f);
    levels.click = std::clamp((0.34f + 0.66f * v + 0.06f * accent) * sa, 0.0f, 1.0f);
    levels.click2 = std::clamp((0.1f + 0.9f * std::pow(v, 2.4f)) * (1.0f + 0.06f * accent) * sa, 0.0f, 1.08f);

    engineA.start(levels);
    engineB.start(levels);

    lfsr = noiseSeed;
    noiseA = {};
    noiseB = {};

    velocityGainLevel = velocityGainTarget = (0.3f + 0.7f * v) * (1.0f + 0.08f * accent);
    triggerPending = false;
}

float Kik9Voice::nextNoise() noexcept
{
    const uint32_t s = lfsr;
    const uint32_t bit = ((s >> 31) ^ (s >> 28) ^ (s >> 6) ^ (s >> 4)) & 1u;
    lfsr = (s << 1) | bit;
    return bit != 0 ? 1.0f : -1.0f;
}

void Kik9Voice::advanceVelocityGain() noexcept
{
    velocityGainLevel += velocityGlide * (velocityGainTarget - velocityGainLevel);
}

void Kik9Voice::advanceNoiseA(float cn) noexcept
{
    noiseA.cn = cn;
    noiseA.lp1 += noiseGlide * (cn - noiseA.lp1);
    noiseA.lp2 += 0.018f * (noiseA.lp1 - noiseA.lp2);
    noiseA.lp3 += 0.58f * (cn - noiseA.lp3);
}

float Kik9Voice::renderEngineA(const Parameters& p, float cn) noexcept
{
    advanceNoiseA(cn);

    const bool sounding = engineA.isActive();
    float x = 0.0f;
    if (sounding)
    {
        x = engineA.render(p, kickPitchRatio, noiseA, sampleRate);
        advanceVelocityGain();
        x *= velocityGainLevel;
    }

    // The main model ends in the tape compressor; with an alternative model selected engine A's
    // tail goes through the same chain as engine B so the two match while they crossfade.
    const float processed = p.model >= 2 ? chainA.process(x, p) : tapeCompressor.process(x, p.compression);
    const float out = processed * p.level;
    return sounding ? std::clamp(out, -1.0f, 1.0f) : out;
}

float Kik9Voice::renderEngineB(const Parameters& p, float cn) noexcept
{
    noiseB.cn = cn;
    noiseB.nA += noiseCoefficientA * (cn - noiseB.nA);
    noiseB.nB += noiseCoefficientB * (noiseB.nA - noiseB.nB);
    noiseB.nC += noiseCoefficientC * (cn - noiseB.nC);
    noiseB.nD += noiseCoefficientD * (cn - noiseB.nD);

    if (! engineB.isActive())
        return chainB.process(0.0f, p);

    float x = engineB.render(p, kickPitchRatio, noiseB);
    advanceVelocityGain();
    x *= velocityGainLevel;
    return std::clamp(chainB.process(x, p) * p.level, -1.0f, 1.0f);
}

float Kik9Voice::render(const ChannelParameters& channel)
{
    return renderSample(channel, Parameters::fromChannel(channel, sampleRate));
}

int Kik9Voice::renderRun(const ChannelParameters& channel, float* out, int count)
{
    const Parameters p = Parameters::fromChannel(channel, sampleRate);
    int i = 0;
    while (i < count && ! isResting())
    {
        if (isMainModelSounding(p))
            i += renderMainModelStretch(p, out + i, std::min(count - i, Kik9EngineA::maxStretch));
        else
            out[i++] = renderSample(channel, p);
    }
    return i;
}

bool Kik9Voice::isMainModelSounding(const Parameters& p) const noexcept
{
    return ! triggerPending && p.model <= 1 && modelMix == 0.0f && engineA.isActive() && ! engineB.isActive();
}

int Kik9Voice::renderMainModelStretch(const Parameters& p, float* out, int count) noexcept
{
    // What renderSample() does in this state, stage by stage: engine A sample by sample (the
    // model mix stays exactly 0, so its glide is left out), then the compressor over the stretch.
    // The stretch ends early at the sample where the note ends, after which settle() decides.
    auto& stretch = engineAStretch;
    int n = 0;
    while (n < count)
    {
        advanceNoiseA(nextNoise());
        engineA.advance(stretch, n++, p, kickPitchRatio, noiseA, sampleRate);
        if (! engineA.isActive())
            break;
    }
    Kik9EngineA::bodies(stretch, n);
    const auto terms = Kik9EngineA::finishTerms(p, sampleRate);
    for (int k = 0; k < n; ++k)
    {
        const float x = engineA.finish(stretch, k, terms, sampleRate);
        advanceVelocityGain();
        out[k] = x * velocityGainLevel;
    }
    tapeCompressor.processRun(out, n, p.compression);
    for (int k = 0; k < n; ++k)
        out[k] = std::clamp(out[k] * p.level, -1.0f, 1.0f);
    // Only the last sample's settle() can find the note over.
    settle();
    return n;
}

float Kik9Voice::renderSample(const ChannelParameters& channel, const Parameters& p) noexcept
{
    if (triggerPending)
        startNote(channel, p);

    const float cn = nextNoise();

    // A new note jumps straight to the selected model; a model change during a note glides, and
    // the glide ends exactly on its target once within 1e-7 of it (-140 dB of the other engine).
    const float target = p.model > 1 ? 1.0f : 0.0f;
    if (engineA.samplesSinceStart() < 0.5f && engineB.samplesSinceStart() < 0.5f)
        modelMix = target;
    else
        modelMix += modelGlide * (target - modelMix);
    if (std::abs(target - modelMix) < 1.0e-7f)
        modelMix = target;

    // The engine that the mix holds at nothing is not computed: its note is dropped and its
    // chain's memory stands still. A model change mid-note therefore fades the sounding note out
    // along the 5 ms glide (into the other engine, which has no note), and the next note plays
    // in the new model; the held chain goes on from where it stood when it is heard again.
    if (modelMix == 0.0f && target == 0.0f)
    {
        if (engineB.isActive())
            engineB.reset();
        const float out = renderEngineA(p, cn);
        settle();
        return out;
    }
    if (modelMix == 1.0f && target == 1.0f)
    {
        if (engineA.isActive())
            engineA.reset();
        return renderEngineB(p, cn);
    }

    const float outA = renderEngineA(p, cn);
    const float outB = renderEngineB(p, cn);
    return outA + modelMix * (outB - outA);
}

void Kik9Voice::settle() noexcept
{
    // The main model rests once its note has ended and the tape compressor's memory has decayed
    // to exactly zero: a zero input through an empty compressor gives zero at any amount, and
    // the noise and engines start afresh at the next note.
    if (engineA.isActive())
        return;
    tapeCompressor.endDecays();
    restWhen(tapeCompressor.isSilent());
}

} // namespace kestrum
