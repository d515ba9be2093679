#include "voices/RimShot808Voice.h"
#include "voices/blocks/FastMath.h"
#include "voices/blocks/FastMathLanes.h"

#include <algorithm>
#include <cmath>

namespace kestrum
{

namespace
{
// Which entries of the one-pole bank the rim uses.
enum RimFilter
{
    clickHighPass = 0,
    outputHighPass = 1
};
} // namespace

void RimShot808Voice::resetDesign()
{
    lowResonator.clear();
    highResonator.clear();
    impulsePending = false;
}

void RimShot808Voice::onTrigger()
{
    setEnvelopesToVelocity();
    impulsePending = true;
}

RimShot808Voice::RunCoefficients RimShot808Voice::coefficientsFor(const ChannelParameters& p) const noexcept
{
    // The same expressions as the per-sample code once had, so no sample moves.
    const float lowFrequency = std::clamp(p.rimLowTune * pitchRatio, 240.0f, 1000.0f);
    const float highFrequency = std::clamp(p.rimHighTune * pitchRatio, 800.0f, 4800.0f);
    const float dec = std::clamp(p.rimDecay, 0.003f, 0.1f);
    const float drive = p.rimDrive;
    const float snap = p.rimSnap;

    RunCoefficients k;
    k.impulse = (0.02f + 0.035f * snap) * velocity;
    k.low = dsp::DecayingResonator::coefficientsFor(lowFrequency, 0.03f + 0.018f * (1.0f - snap), sampleRate);
    k.high = dsp::DecayingResonator::coefficientsFor(highFrequency, 0.018f + 0.012f * (1.0f - snap), sampleRate);
    k.lowLevel = 0.62f * p.rimLowLevel;
    k.highLevel = 0.48f * p.rimHighLevel;
    k.clickHighPass = dsp::OnePole::coefficientFor(2200.0f + 5200.0f * p.rimHighPass, onePoles[clickHighPass].sampleRate);
    k.outputHighPass = dsp::OnePole::coefficientFor(180.0f + 1900.0f * p.rimHighPass, onePoles[outputHighPass].sampleRate);
    k.driveGain = 1.8f + 5.2f * drive;
    k.clickLevel = 0.008f + 0.04f * snap;
    k.bodyDecay = dsp::decayFactor(dec, sampleRate);
    k.clickDecay = dsp::decayFactor(0.00045f + 0.0018f * snap, sampleRate);
    k.outputGain = 0.78f + 0.3f * drive;
    k.velocityGain = dsp::velocityGain(velocity, 0.32f);
    return k;
}

float RimShot808Voice::render(const ChannelParameters& p)
{
    return renderSample(coefficientsFor(p));
}

int RimShot808Voice::renderRun(const ChannelParameters& p, float* out, int count)
{
    const auto k = coefficientsFor(p);
    int done = 0;
    while (done < count)
    {
        const int n = std::min(count - done, chunk);
        const int rendered = renderChunk(k, out + done, n);
        done += rendered;
        if (rendered < n)
            break;
    }
    return done;
}

// renderSample() taken apart into stages: the recursive parts (resonators, click noise, envelopes;
// then the output high-pass) in tight loops over the chunk, and the drive stage between them as a
// loop with no branches that the compiler vectorises. Every sample sees the same float expressions
// in the same order, so the output is that of renderSample() bit for bit.
int RimShot808Voice::renderChunk(const RunCoefficients& k, float* out, int count) noexcept
{
    // Once the voice is quiet, everything it computes stays exactly zero, so a chunk that ends
    // quiet is the only one in which it can have come to rest; that chunk is rendered again
    // sample by sample from here to find the sample where it did.
    const RimShot808Voice start = *this;

    // The recursive parts in one loop, so that their dependency chains overlap.
    float driveInput[chunk];
    {
        const float first = impulsePending ? k.impulse : 0.0f;
        impulsePending = false;

        float l1 = lowResonator.y1, l2 = lowResonator.y2;
        float h1 = highResonator.y1, h2 = highResonator.y2;
        auto click = onePoles[clickHighPass];
        click.coefficient = k.clickHighPass;
        auto generator = noise;
        float bodyEnvelope = envelopes[0];
        float clickEnvelope = envelopes[2];
        for (int i = 0; i < count; ++i)
        {
            const float impulse = i == 0 ? first : 0.0f;
            const float yL = k.low.twoACos * l1 - k.low.aSquared * l2 + impulse;
            const float yH = k.high.twoACos * h1 - k.high.aSquared * h2 + 0.82f * impulse;
            const float tone = k.lowLevel * yL + k.highLevel * yH;
            const float clickNoise = click.highPass(generator.next());
            driveInput[i] = k.driveGain * bodyEnvelope * (tone + clickEnvelope * clickNoise * k.clickLevel);

            l2 = l1;
            l1 = yL;
            h2 = h1;
            h1 = yH;
            bodyEnvelope *= k.bodyDecay;
            clickEnvelope *= k.clickDecay;
            dsp::endDecay(bodyEnvelope);
            dsp::endDecay(clickEnvelope);
            if (std::abs(l1) < dsp::restLevel && std::abs(l2) < dsp::restLevel)
                l1 = l2 = 0.0f;
            if (std::abs(h1) < dsp::restLevel && std::abs(h2) < dsp::restLevel)
                h1 = h2 = 0.0f;
        }
        lowResonator.y1 = l1;
        lowResonator.y2 = l2;
        highResonator.y1 = h1;
        highResonator.y2 = h2;
        onePoles[clickHighPass] = click;
        noise = generator;
        envelopes[0] = bodyEnvelope;
        envelopes[2] = clickEnvelope;
    }

    float driven[chunk];
    dsp::lanes::fastTanhRun(driveInput, driven, count);

    {
        auto output = onePoles[outputHighPass];
        output.coefficient = k.outputHighPass;
        for (int i = 0; i < count; ++i)
        {
            out[i] = k.outputGain * output.highPass(driven[i]) * k.velocityGain;
            dsp::endDecay(output.state);
        }
        onePoles[outputHighPass] = output;
    }

    const bool quiet = envelopes[0] == 0.0f && lowResonator.isSilent() && highResonator.isSilent()
                       && onePoles[outputHighPass].state == 0.0f;
    if (! quiet)
        return count;

    *this = start;
    int i = 0;
    for (; i < count && ! isResting(); ++i)
        out[i] = renderSample(k);
    return i;
}

float RimShot808Voice::renderSample(const RunCoefficients& k) noexcept
{
    const float impulse = impulsePending ? k.impulse : 0.0f;
    impulsePending = false;

    const float yL = lowResonator.process(impulse, k.low);
    const float yH = highResonator.process(0.82f * impulse, k.high);
    const float tone = k.lowLevel * yL + k.highLevel * yH;

    auto& click = onePoles[clickHighPass];
    click.coefficient = k.clickHighPass;
    const float clickNoise = click.highPass(noise.next());

    float& bodyEnvelope = envelopes[0];
    float& clickEnvelope = envelopes[2];
    const float u1 = dsp::fastTanh(k.driveGain * bodyEnvelope * (tone + clickEnvelope * clickNoise * k.clickLevel));

    auto& output = onePoles[outputHighPass];
    output.coefficient = k.outputHighPass;
    const float y = output.highPass(u1);

    bodyEnvelope *= k.bodyDecay;
    clickEnvelope *= k.clickDecay;

    settle();
    return k.outputGain * y * k.velocityGain;
}

void RimShot808Voice::settle() noexcept
{
    // With the body envelope at zero the drive stage passes exactly nothing, whatever the
    // resonators and the click hold; the resonators carry over into the next stroke, so they
    // must have ended too.
    dsp::endDecay(envelopes[0]);
    dsp::endDecay(envelopes[2]);
    lowResonator.endDecay();
    highResonator.endDecay();
    auto& output = onePoles[outputHighPass];
    dsp::endDecay(output.state);

    const bool quiet = envelopes[0] == 0.0f && ! impulsePending && lowResonator.isSilent()
                       && highResonator.isSilent() && output.state == 0.0f;
    if (quiet)
    {
        // The click filter only follows the raw noise; at rest it starts again from silence.
        onePoles[clickHighPass].state = 0.0f;
    }
    restWhen(quiet);
}

} // namespace kestrum
