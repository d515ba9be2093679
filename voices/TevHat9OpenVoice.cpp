#include "voices/TevHat9OpenVoice.h"
#include "voices/blocks/FastMath.h"
#include "voices/blocks/FastMathLanes.h"

#include "voices/OpenHatResource.h"
#include "voices/blocks/HatConverterRun.h"
#include "voices/blocks/TwelveBit.h"

#include <algorithm>
#include <cmath>

namespace kestrum
{

namespace
{
// Above this the ladder's own cut-off knob counts as "off".
constexpr float ladderOpenCutoff = 98.99f;

// Both soft clips work out their curve for every input and then choose, without a branch, so
// that loops of them vectorise; the curve of an input that does not reach it is thrown away.
float softCeiling(float y) noexcept
{
    const float magnitude = std::abs(y);
    const float e = magnitude - 0.96f;
    const float curved = std::copysign(std::min(0.96f + e / (1.0f + 22.0f * e), 0.995f), y);
    return magnitude > 0.96f ? curved : y;
}

float equaliserSoftClip(float y) noexcept
{
    const float magnitude = std::abs(y);
    const float curved = std::copysign(1.35f + 0.65f * dsp::fastTanh((magnitude - 1.35f) / 0.65f), y);
    return magnitude > 1.35f ? curved : y;
}

// Up to six biquad sections run one after another on each sample: the sections of a chain of
// bands, each band's one or two in turn. Run sample by sample together, the sections' recursions
// overlap; run one band at a time over the chunk, each would wait on its own previous output.
class EqSections
{
public:
    void add(const Kik9Eq::Section& section, EqBand::SectionState& state) noexcept
    {
        sections[count] = section;
        states[count] = &state;
        ++count;
    }

    // Filters xy[from, to) in place. From restFrom on, each section's decays end after each
    // sample as EqBand::endDecays ends them, and silent[i] is cleared where a memory is left.
    void run(float* xy, int from, int to, int restFrom, uint8_t* silent) noexcept
    {
        switch (count)
        {
            case 0: break;
            case 1: runFixed<1>(xy, from, to, restFrom, silent); break;
            case 2: runFixed<2>(xy, from, to, restFrom, silent); break;
            case 3: runFixed<3>(xy, from, to, restFrom, silent); break;
            case 4: runFixed<4>(xy, from, to, restFrom, silent); break;
            case 5: runFixed<5>(xy, from, to, restFrom, silent); break;
            default: runFixed<6>(xy, from, to, restFrom, silent); break;
        }
    }

private:
    template <int M>
    void runFixed(float* xy, int from, int to, int restFrom, uint8_t* silent) noexcept
    {
        Kik9Eq::Section c[M];
        EqBand::SectionState z[M];
        for (int j = 0; j < M; ++j)
        {
            c[j] = sections[j];
            z[j] = *states[j];
        }
        const int free = std::max(std::min(restFrom, to), from);
        for (int i = from; i < free; ++i)
        {
            float v = xy[i];
            for (int j = 0; j < M; ++j)
                v = z[j].process(c[j], v);
            xy[i] = v;
        }
        for (int i = free; i < to; ++i)
        {
            float v = xy[i];
            for (int j = 0; j < M; ++j)
                v = z[j].process(c[j], v);
            xy[i] = v;
            for (int j = 0; j < M; ++j)
            {
                auto& q = z[j];
                if (std::abs(q.x1) < dsp::restLevel && std::abs(q.x2) < dsp::restLevel
                    && std::abs(q.y1) < dsp::restLevel && std::abs(q.y2) < dsp::restLevel)
                    q = {};
                if (q.x1 != 0.0f || q.x2 != 0.0f || q.y1 != 0.0f || q.y2 != 0.0f)
                    silent[i] = 0;
            }
        }
        for (int j = 0; j < M; ++j)
            *states[j] = z[j];
    }

    Kik9Eq::Section sections[6];
    EqBand::SectionState* states[6] {};
    int count = 0;
};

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
    int done = 0;
    while (done < count && ! isResting())
    {
        done += renderChunk(p, out + done, std::min(count - done, chunkSize));
        bandsCheckedThisRun = true;
    }
    bandsCheckedThisRun = false;
    return done;
}

int TevHat9OpenVoice::renderChunk(const ChannelParameters& p, float* out, int n) noexcept
{
    if (hatTrigger.pending)
    {
        player = TevHat9Voice::startPlayer(hatTrigger.velocity, hatTrigger.pitchRatio, p.hat9Accent);
        hatTrigger.pending = false;
    }

    const float decay = std::clamp(p.hat9OpenDecay, 0.015f, 0.62f);
    const float tune = std::clamp(p.hat9OpenTune, -12.0f, 12.0f);
    const float level = std::clamp(p.hat9OpenLevel, 0.0f, 1.5f);

    float x[chunkSize];
    float accent[chunkSize];
    // From restFrom on the note has stopped and settle() ends the decays after each sample.
    const int restFrom = block.renderPlayerRun(player, decay, tune, 0.94f * level, x, accent, n);
    uint8_t silent[chunkSize];
    for (int i = 0; i < n; ++i)
        silent[i] = i >= restFrom ? 1 : 0;

    // Brightness and DC blocker.
    const float bc = block.getBrightnessCoefficient();
    const float pole = block.getDcBlockerPole();
    float follow[chunkSize];
    float edge[chunkSize];
    for (int i = 0; i < n; ++i)
    {
        follow[i] = bc + 0.35f * accent[i] * (1.0f - bc);
        edge[i] = 0.08f * accent[i];
    }
    float y[chunkSize];
    {
        float b = brightness, in = dcInput, dc = dcOutput;
        for (int i = 0; i < n; ++i)
        {
            b += follow[i] * (x[i] - b);
            const float s = b + edge[i] * (x[i] - b);
            const float v = s - in + pole * dc;
            in = s;
            dc = v;
            y[i] = v;
            if (i >= restFrom)
            {
                dsp::endDecay(b);
                dsp::endDecay(in);
                dsp::endDecay(dc);
                if (b != 0.0f || in != 0.0f || dc != 0.0f)
                    silent[i] = 0;
            }
        }
        brightness = b;
        dcInput = in;
        dcOutput = dc;
    }

    // Ladder, or the saturator that stands in for it.
    const float glideCutoff = smoothedCutoff;
    const float glideResonance = smoothedResonance;
    const bool glideInitialised = ladderInitialised;
    const bool ladderIn = advanceLadderControls(p);
    if (! ladderIn)
    {
        // Out for the whole run: its controls just follow the knobs and its memories stay zero.
        for (int i = 0; i < n; ++i)
            y[i] = (1.8f + 0.62f * accent[i]) * y[i];
        dsp::lanes::fastTanhRun(y, n);
        for (int i = 0; i < n; ++i)
            y[i] = y[i] * (0.6f + 0.07f * accent[i]);
    }
    else
    {
        smoothedCutoff = glideCutoff;
        smoothedResonance = glideResonance;
        ladderInitialised = glideInitialised;
        for (int i = 0; i < n; ++i)
        {
            y[i] = processLadder(y[i], p, accent[i]);
            if (i >= restFrom)
                for (float& z : ladder)
                {
                    dsp::endDecay(z);
                    if (z != 0.0f)
                        silent[i] = 0;
                }
        }
    }

    if (p.hat9EqSat >= 0.5f)
        for (int i = 0; i < n; ++i)
            y[i] = std::clamp(2.064f * y[i], -0.96f, 0.96f);
    for (int i = 0; i < n; ++i)
        y[i] = softCeiling(y[i]);

    const bool eqActive = p.hat9Gs3Eq.enabled >= 0.5f && ! (p.hat9Gs3Eq.muted >= 0.5f);
    const bool eqPost = p.hat9Gs3Eq.post >= 0.5f;
    equaliserRun(y, n, p, preBands, eqActive && ! eqPost, preMix, restFrom, silent);

    // Drive; the converter reads each sample's driven value and the one before it.
    drive.processRun(y, n, p.hatSaturation, restFrom, silent);
    float previous[chunkSize + 1];
    previous[0] = lastDrive;
    for (int i = 0; i < n; ++i)
    {
        float driven = y[i];
        if (i >= restFrom)
        {
            dsp::endDecay(driven);
            if (driven != 0.0f)
                silent[i] = 0;
        }
        previous[i + 1] = driven;
    }
    lastDrive = previous[n];
    if (p.hat9Dac12 >= 0.5f)
    {
        float q[chunkSize];
        float before[chunkSize];
        quantise12BitRun(y, q, n);
        quantise12BitRun(previous, before, n);
        float m[chunkSize];
        float bend[chunkSize];
        for (int i = 0; i < n; ++i)
        {
            m[i] = q[i] + 0.25f * (before[i] - q[i]);
            bend[i] = 1.1f * m[i];
        }
        dsp::lanes::fastTanhRun(bend, n);
        const float normaliser = std::tanh(1.1f);
        for (int i = 0; i < n; ++i)
            y[i] = std::clamp(0.95f * m[i] + 0.05f * bend[i] / normaliser, -1.0f, 1.0f);
    }

    const float gain = std::clamp(p.hatGain, 0.0f, 2.5f);
    for (int i = 0; i < n; ++i)
        y[i] = y[i] * gain;
    dsp::lanes::fastTanhRun(y, n);
    equaliserRun(y, n, p, postBands, eqActive && eqPost, postMix, restFrom, silent);
    std::copy(y, y + n, out);

    int quietAt = restFrom;
    while (quietAt < n && silent[quietAt] == 0)
        ++quietAt;
    if (quietAt == n)
        return n;

    // At rest after sample quietAt: every memory is exactly zero there, and the samples after it
    // (which ran on from zero with a silent input) are not part of the output. Only the ladder's
    // glides move while resting, so they are brought back to where they stood after quietAt.
    brightness = dcInput = dcOutput = 0.0f;
    ladder.fill(0.0f);
    drive.lp85 = drive.avg = drive.lpHi = 0.0f;
    lastDrive = 0.0f;
    for (auto* bands : { &preBands, &postBands })
        for (auto& band : *bands)
            band.state1 = band.state2 = {};
    smoothedCutoff = glideCutoff;
    smoothedResonance = glideResonance;
    ladderInitialised = glideInitialised;
    for (int i = 0; i <= quietAt; ++i)
        advanceLadderControls(p);
    restWhen(true);
    return quietAt + 1;
}

void TevHat9OpenVoice::equaliserRun(float* y, int n, const ChannelParameters& p, std::array<EqBand, 3>& bands,
                                    bool active, dsp::LinearRamp& mix, int restFrom, uint8_t* silent) noexcept
{
    mix.setTargetValue(active ? 1.0f : 0.0f);

    // The bands run even while the equaliser is out, so switching it in fades into settled filters.
    float b[chunkSize];
    std::copy(y, y + n, b);
    int from = 0;
    if (! bandsCheckedThisRun && n > 0)
    {
        // The run's first sample checks the settings and may redesign, band by band.
        for (size_t k = 0; k < bands.size(); ++k)
        {
            b[0] = bands[k].process(b[0], static_cast<double>(sampleRate), p.hat9Gs3Eq.bandEnabled[k] >= 0.5f,
                                    p.hat9Gs3Eq.frequency[k], p.hat9Gs3Eq.gain[k], p.hat9Gs3Eq.q[k],
                                    bandShape(p.hat9Gs3Eq.shape[k]));
            if (restFrom == 0)
            {
                bands[k].endDecays();
                if (! bands[k].isSilent())
                    silent[0] = 0;
            }
        }
        from = 1;
    }

    // The enabled bands' sections in the order they filter, run together sample by sample.
    EqSections chain;
    for (size_t k = 0; k < bands.size(); ++k)
    {
        EqBand& band = bands[k];
        if (p.hat9Gs3Eq.bandEnabled[k] >= 0.5f)
        {
            chain.add(band.design.section1, band.state1);
            if (band.design.hasSecondSection)
                chain.add(band.design.section2, band.state2);
            else if (from < n)
                band.state2 = {};
        }
        else if (restFrom < n)
        {
            // Nothing to filter; its memories are as the first sample left them, for every sample.
            band.endDecays();
            if (! band.isSilent())
                for (int j = std::max(restFrom, from); j < n; ++j)
                    silent[j] = 0;
        }
    }
    chain.run(b, from, n, restFrom, silent);

    // equaliserSoftClip over the chunk.
    float curve[chunkSize];
    for (int i = 0; i < n; ++i)
        curve[i] = (std::abs(b[i]) - 1.35f) / 0.65f;
    dsp::lanes::fastTanhRun(curve, n);
    for (int i = 0; i < n; ++i)
    {
        const float clipped = std::copysign(1.35f + 0.65f * curve[i], b[i]);
        b[i] = std::abs(b[i]) > 1.35f ? clipped : b[i];
    }
    for (int i = 0; i < n; ++i)
    {
        const float m = mix.getNextValue();
        if (mix.isSmoothing())
            silent[i] = 0;
        y[i] = y[i] + m * (b[i] - y[i]);
    }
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
    // Out, the ladder's controls only take the knobs' values, the same on every sample.
    for (int n = 0; n < count; ++n)
        if (! advanceLadderControls(p))
            break;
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
