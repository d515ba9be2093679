#include "voices/TevHat9OpenVoice.h"
#include "voices/blocks/FastMath.h"

#include "voices/OpenHatResource.h"
#include "voices/blocks/TwelveBit.h"

#include <algorithm>
#include <cmath>

namespace kestrum
{

namespace
{
// Above this the ladder's own cut-off knob counts as "off".
constexpr float ladderOpenCutoff = 98.99f;

float softCeiling(float y) noexcept
{
    const float magnitude = std::abs(y);
    if (! (magnitude > 0.96f))
        return y;
    const float e = magnitude - 0.96f;
    return std::copysign(std::min(0.96f + e / (1.0f + 22.0f * e), 0.995f), y);
}

float equaliserSoftClip(float y) noexcept
{
    const float magnitude = std::abs(y);
    if (! (magnitude > 1.35f))
        return y;
    return std::copysign(1.35f + 0.65f * dsp::fastTanh((magnitude - 1.35f) / 0.65f), y);
}

int bandShape(float value) noexcept
{
    // Nearest integer with ties to even; anything unusable falls back to the first shape.
    return value >= 0.0f ? static_cast<int>(std::nearbyint(std::min(value, 9.0f))) : 0;
}
} // namespace

bool TevHat9OpenVoice::loadSample(const uint8_t* wavBytes, size_t size) noexcept
{
    tableFilled = true;
    return block.loadFromWav(wavBytes, size);
}

void TevHat9OpenVoice::prepareDesign(double sr)
{
    block.prepare(sr);
    if (! tableFilled)
        loadSample(resources::openHatWav, resources::openHatWavSize);

    drive.prepare(sampleRate);
    ladderSmoothing = 1.0f - std::exp(-dsp::twoPi * 48.0f / sampleRate);
    preMix.reset(sr, 0.003);
    postMix.reset(sr, 0.003);
    ladderCutoffDesigned = ladderResonanceDesigned = -1.0f; // designed for another rate
}

void TevHat9OpenVoice::resetDesign()
{
    hatTrigger = {};
    player = {};
    brightness = dcInput = dcOutput = 0.0f;
    ladder.fill(0.0f);
    ladderInitialised = false;
    smoothedCutoff = 99.0f;
    smoothedResonance = 0.0f;
    drive.reset();
    lastDrive = 0.0f;
    for (auto& band : preBands)
        band.reset();
    for (auto& band : postBands)
        band.reset();
}

void TevHat9OpenVoice::onTrigger()
{
    // The note starts at the next sample, where the accent knob is read.
    hatTrigger = { velocity, pitchRatio, true };
}

float TevHat9OpenVoice::render(const ChannelParameters& p)
{
    if (hatTrigger.pending)
    {
        player = TevHat9Voice::startPlayer(hatTrigger.velocity, hatTrigger.pitchRatio, p.hat9Accent);
        hatTrigger.pending = false;
    }

    const float decay = std::clamp(p.hat9OpenDecay, 0.015f, 0.62f);
    const float tune = std::clamp(p.hat9OpenTune, -12.0f, 12.0f);
    const float level = std::clamp(p.hat9OpenLevel, 0.0f, 1.5f);

    float accentOut = 0.0f;
    const float x = 0.94f * level * block.renderPlayer(player, decay, tune, accentOut);
    const float accent = std::clamp(accentOut, 0.0f, 1.0f);

    // Accented notes open the top up and add a little of the unfiltered edge.
    const float bc = block.getBrightnessCoefficient();
    brightness += (bc + 0.35f * accent * (1.0f - bc)) * (x - brightness);
    const float s = brightness + 0.08f * accent * (x - brightness);
    float y = s - dcInput + block.getDcBlockerPole() * dcOutput;
    dcInput = s;
    dcOutput = y;

    y = processLadder(y, p, accent);

    if (p.hat9EqSat >= 0.5f)
        y = std::clamp(2.064f * y, -0.96f, 0.96f);
    y = softCeiling(y);

    const bool eqActive = p.hat9Gs3Eq.enabled >= 0.5f && ! (p.hat9Gs3Eq.muted >= 0.5f);
    const bool eqPost = p.hat9Gs3Eq.post >= 0.5f;
    y = processHat9Gs3Eq(y, p, preBands, eqActive && ! eqPost, preMix);

    float w = drive.process(y, p.hatSaturation);
    const float driven = w;
    if (p.hat9Dac12 >= 0.5f)
        w = converter12Bit(w, lastDrive);
    lastDrive = driven;

    y = dsp::fastTanh(w * std::clamp(p.hatGain, 0.0f, 2.5f));
    const float out = processHat9Gs3Eq(y, p, postBands, eqActive && eqPost, postMix);
    settle();
    return out;
}

int TevHat9OpenVoice::renderRun(const ChannelParameters& p, float* out, int count)
{
    // The equaliser bands check their settings and redesign on the run's first sample; the
    // settings hold for the run, so on the others the checks would find nothing to do.
    int i = 0;
    for (; i < count && ! isResting(); ++i)
    {
        out[i] = render(p);
        bandsCheckedThisRun = true;
    }
    bandsCheckedThisRun = false;
    return i;
}

void TevHat9OpenVoice::settle() noexcept
{
    if (player.active || hatTrigger.pending)
        return;
    for (float* state : { &brightness, &dcInput, &dcOutput, &ladder[0], &ladder[1], &ladder[2], &ladder[3], &drive.lp85,
                          &drive.avg, &drive.lpHi, &lastDrive })
        dsp::endDecay(*state);
    bool quiet = brightness == 0.0f && dcInput == 0.0f && dcOutput == 0.0f && drive.lp85 == 0.0f && drive.avg == 0.0f
                 && drive.lpHi == 0.0f && lastDrive == 0.0f && ! preMix.isSmoothing() && ! postMix.isSmoothing();
    for (float z : ladder)
        quiet = quiet && z == 0.0f;
    for (auto* bands : { &preBands, &postBands })
        for (auto& band : *bands)
        {
            band.endDecays();
            quiet = quiet && band.isSilent();
        }
    restWhen(quiet);
}

void TevHat9OpenVoice::advanceWhileResting(const ChannelParameters& p, int count)
{
    // A zero input through empty filters gives zero whatever their coefficients, so of the
    // chain only what the controls drive sample by sample is kept up.
    for (int n = 0; n < count; ++n)
        advanceLadderControls(p);
    const bool eqActive = p.hat9Gs3Eq.enabled >= 0.5f && ! (p.hat9Gs3Eq.muted >= 0.5f);
    const bool eqPost = p.hat9Gs3Eq.post >= 0.5f;
    preMix.setTargetValue(eqActive && ! eqPost ? 1.0f : 0.0f);
    postMix.setTargetValue(eqActive && eqPost ? 1.0f : 0.0f);
    for (int n = 0; n < count && (preMix.isSmoothing() || postMix.isSmoothing()); ++n)
    {
        preMix.getNextValue();
        postMix.getNextValue();
    }
    // The bands redesign on the first sample that sees new settings and not again within a
    // run, so one silent sample through each keeps their designs as running would.
    for (auto* bands : { &preBands, &postBands })
        for (size_t i = 0; i < bands->size(); ++i)
            (*bands)[i].process(0.0f, static_cast<double>(sampleRate), p.hat9Gs3Eq.bandEnabled[i] >= 0.5f,
                                p.hat9Gs3Eq.frequency[i], p.hat9Gs3Eq.gain[i], p.hat9Gs3Eq.q[i],
                                bandShape(p.hat9Gs3Eq.shape[i]));
}

bool TevHat9OpenVoice::advanceLadderControls(const ChannelParameters& p) noexcept
{
    const float cutTarget = std::clamp(p.hat9RfCutoff, 0.0f, 99.0f);
    const float resTarget = std::clamp(p.hat9RfRes, 0.0f, 99.0f);
    if (p.hat9RfBypass >= 0.5f || cutTarget >= ladderOpenCutoff)
    {
        ladder.fill(0.0f);
        ladderInitialised = false;
        smoothedCutoff = cutTarget;
        smoothedResonance = resTarget;
        return false;
    }

    if (ladderInitialised)
    {
        smoothedCutoff += ladderSmoothing * (cutTarget - smoothedCutoff);
        smoothedResonance += ladderSmoothing * (resTarget - smoothedResonance);
    }
    else
    {
        smoothedCutoff = cutTarget;
        smoothedResonance = resTarget;
    }
    return true;
}

float TevHat9OpenVoice::processLadder(float y, const ChannelParameters& p, float accent) noexcept
{
    if (! advanceLadderControls(p))
        return dsp::fastTanh((1.8f + 0.62f * accent) * y) * (0.6f + 0.07f * accent);

    // Worked out again only when the glides move them: they settle on the knobs' values.
    if (smoothedCutoff != ladderCutoffDesigned)
    {
        ladderCutoffDesigned = smoothedCutoff;
        // 85 Hz to 19 kHz over the knob's travel.
        const float fc = 85.0f * std::pow(223.529419f, std::min(smoothedCutoff, 99.0f) / 99.0f);
        const double srd = std::max(block.getSampleRate(), 1.0);
        const float limited = static_cast<float>(std::max(std::min(static_cast<double>(fc), 0.425 * srd), 20.0));
        const float bigG = static_cast<float>(std::tan(static_cast<double>(dsp::pi) * limited / srd));
        ladderG = bigG / (1.0f + bigG);
    }
    if (smoothedResonance != ladderResonanceDesigned)
    {
        ladderResonanceDesigned = smoothedResonance;
        ladderK = 3.82f * std::pow(std::min(smoothedResonance, 99.0f) / 99.0f, 1.42f);
    }
    const float g = ladderG;
    const float k = ladderK;

    // Start from the steady state of the present input so that switching in does not click.
    if (! ladderInitialised)
    {
        ladder.fill(y / (1.0f + k));
        ladderInitialised = true;
    }

    const float g2 = g * g;
    const float g3 = g2 * g;
    const float g4 = g3 * g;
    const float feedbackEstimate = (1.0f - g) * (g3 * ladder[0] + g2 * ladder[1] + g * ladder[2] + ladder[3]);
    const float y4 = (g4 * y + feedbackEstimate) / (1.0f + k * g4);

    float in = y - k * y4;
    for (auto& z : ladder)
    {
        const float v = g * (in - z);
        const float out = z + v;
        z = std::clamp(out + v, -8.0f, 8.0f);
        in = out;
    }

    return std::clamp(in, -8.0f, 8.0f) * (0.6f + 0.07f * accent);
}

float TevHat9OpenVoice::processHat9Gs3Eq(float x, const ChannelParameters& p, std::array<EqBand, 3>& bands,
                                         bool active, dsp::LinearRamp& mix) noexcept
{
    mix.setTargetValue(active ? 1.0f : 0.0f);

    // The bands run even while the equaliser is out, so switching it in fades into settled filters.
    float y = x;
    for (size_t i = 0; i < bands.size(); ++i)
    {
        const bool enabled = p.hat9Gs3Eq.bandEnabled[i] >= 0.5f;
        if (bandsCheckedThisRun)
            y = enabled ? bands[i].filter(y) : y;
        else
            y = bands[i].process(y, static_cast<double>(sampleRate), enabled, p.hat9Gs3Eq.frequency[i],
                                 p.hat9Gs3Eq.gain[i], p.hat9Gs3Eq.q[i], bandShape(p.hat9Gs3Eq.shape[i]));
    }

    y = equaliserSoftClip(y);
    return x + mix.getNextValue() * (y - x);
}

} // namespace kestrum
