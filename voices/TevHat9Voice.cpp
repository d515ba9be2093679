/*
 * Loads an 8-bit recording into a float table with its mean removed, derives the playback step and
 * filter coefficients from the sample rate, and plays a note from the table by linear
 * interpolation at a pitch, with an exponentially falling gain. prepare must run before notes are
 * played so that rateRatio and sampleRate match the host rate. startPlayer builds the note state,
 * and renderPlayer or renderPlayerRun advance it per sample or per run with the same arithmetic.
 * Step and decay factor are cached in the Player, so pow and exp are recomputed only when tune or
 * decay change.
 */
#include "voices/TevHat9Voice.h"

#include "voices/blocks/DspBlocks.h"
#include "voices/blocks/WavImage.h"

#include <algorithm>
#include <cmath>

namespace kestrum
{

void TevHat9Voice::prepare(double newSampleRate) noexcept
{
    // Rates below 1 Hz are raised to 1, so the divisions below never see zero or a negative rate;
    // at 48000 Hz, rateRatio is 32000 / 48000 ≈ 0.667 source samples per output sample.
    sampleRate = std::max(newSampleRate, 1.0);
    rateRatio = sourceRate / sampleRate;
    const float sr = static_cast<float>(sampleRate);
    brightnessCoefficient = 1.0f - std::exp(-dsp::twoPi * 11200.0f / sr);
    dcBlockerPole = std::exp(-dsp::twoPi * 18.0f / sr);
}

bool TevHat9Voice::loadFromWav(const uint8_t* bytes, size_t size) noexcept
{
    // Clearing first means every failing return below leaves a silent table rather than a
    // half-filled one.
    samples.fill(0.0f);
    sampleCount = tableSize;

    WavImage wav;
    if (! parseWavImage(bytes, size, wav))
        return false;
    if (wav.formatTag != 1 || wav.channels != 1 || wav.sampleRate != 32000 || wav.bitsPerSample != 8
        || wav.dataSize < static_cast<size_t>(tableSize))
        return false;

    double sum = 0.0;
    for (size_t i = 0; i < samples.size(); ++i)
    {
        // Byte 128 maps to 0, byte 0 to -1 and byte 255 to about 0.992; the dataSize check
        // guarantees tableSize bytes to read.
        samples[i] = (static_cast<float>(wav.data[i]) - 128.0f) / 128.0f;
        sum += samples[i];
    }

    // The mean covers the whole table, including the tail past playedLength that is never played.
    const float mean = static_cast<float>(sum / tableSize);
    for (auto& s : samples)
        s -= mean;

    return true;
}

TevHat9Voice::Player TevHat9Voice::startPlayer(float velocity, float pitchRatio, float accentAmount) noexcept
{
    // Only hard hits (above 0.82) take the accent, and then in proportion to how hard.
    const float accent = std::clamp((velocity - 0.82f) / 0.18f, 0.0f, 1.0f);
    // Velocity 0.91 gives accent 0.5; with the accent knob at 0.8, accentAmt is 0.4.
    const float accentAmt = std::clamp(accentAmount * accent, 0.0f, 1.0f);

    Player p;
    p.position = 0.0;
    p.end = playedLength;
    // Velocity 1 with no accent gives 0.95; with accentAmt 1 it would be about 1.50, so it is
    // clamped to 1.25.
    p.gain = std::clamp((0.46f + 0.54f * std::min(velocity, 1.0f)) * (1.0f + 0.58f * accentAmt) * 0.95f, 0.0f, 1.25f);
    p.accent = accentAmt;
    // The ratio is floored at 0.125 so log2 stays finite; ratio 2 gives +12 semitones.
    p.semitones = std::clamp(12.0f * std::log2(std::max(pitchRatio, 0.125f)), -36.0f, 36.0f);
    p.active = true;
    return p;
}

float TevHat9Voice::renderPlayer(Player& p, float decay, float tune, float& accentOut) const noexcept
{
    if (! p.active)
        return 0.0f;

    // Stopping one sample before end keeps j, the second interpolation point, from reaching past
    // end.
    if (p.position >= p.end - 1.0)
    {
        p.active = false;
        return 0.0f;
    }

    accentOut = std::max(accentOut, p.gain * p.accent);

    // Clamping i to sampleCount - 2 keeps i + 1 inside the table.
    const int i = std::clamp(static_cast<int>(p.position), 0, sampleCount - 2);
    const int j = std::min(static_cast<int>(p.end - 1.0), i + 1);
    const float f = static_cast<float>(p.position - i);
    const float a = samples[static_cast<size_t>(i)];
    const float s = a + f * (samples[static_cast<size_t>(j)] - a);

    // lastShift starts at 1000, which no clamped shift can equal, so the first sample always
    // computes step; a shift of +12 at 48 kHz gives a step of about 1.333.
    const float shift = std::clamp(tune + p.semitones, -36.0f, 36.0f);
    if (shift != p.lastShift)
    {
        p.lastShift = shift;
        p.step = rateRatio * std::pow(2.0, static_cast<double>(shift) / 12.0);
    }
    p.position += p.step;

    const float out = s * p.gain;
    // lastDecay starts at -1 for the same reason; a decay of 0.5 s at 48 kHz gives a factor of
    // about 0.99996.
    if (decay != p.lastDecay)
    {
        p.lastDecay = decay;
        p.decayFactor = std::exp(-1.0f / (std::max(decay, 0.0001f) * static_cast<float>(sampleRate)));
    }
    p.gain *= p.decayFactor;

    if (p.gain < 0.00004f || p.position >= p.end - 1.0)
        p.active = false;

    return out;
}

int TevHat9Voice::renderPlayerRun(Player& p, float decay, float tune, float scale, float* out, float* accent,
                                  int n) const noexcept
{
    int i = 0;
    int stoppedFrom = 0;
    if (p.active && p.position >= p.end - 1.0)
        p.active = false;
    if (p.active)
    {
        // The shift and the decay hold for the run, so what renderPlayer works out on the first
        // sample that needs them holds for the others.
        const float shift = std::clamp(tune + p.semitones, -36.0f, 36.0f);
        if (shift != p.lastShift)
        {
            p.lastShift = shift;
            p.step = rateRatio * std::pow(2.0, static_cast<double>(shift) / 12.0);
        }
        if (decay != p.lastDecay)
        {
            p.lastDecay = decay;
            p.decayFactor = std::exp(-1.0f / (std::max(decay, 0.0001f) * static_cast<float>(sampleRate)));
        }

        // renderPlayer's arithmetic for each sample the note plays.
        double position = p.position;
        float gain = p.gain;
        const double last = p.end - 1.0;
        const int lastIndex = static_cast<int>(p.end - 1.0);
        const double step = p.step;
        const float factor = p.decayFactor;
        const float noteAccent = p.accent;
        stoppedFrom = n;
        for (; i < n; ++i)
        {
            // Unlike renderPlayer, each sample's accent starts from zero and is limited to 0..1.
            accent[i] = std::clamp(std::max(0.0f, gain * noteAccent), 0.0f, 1.0f);
            const int at = std::clamp(static_cast<int>(position), 0, sampleCount - 2);
            const int next = std::min(lastIndex, at + 1);
            const float f = static_cast<float>(position - at);
            const float a = samples[static_cast<size_t>(at)];
            const float s = a + f * (samples[static_cast<size_t>(next)] - a);
            position += step;
            out[i] = scale * (s * gain);
            gain *= factor;
            if (gain < 0.00004f || position >= last)
            {
                p.active = false;
                // The stopping sample keeps its output; i moves past it, so the silence loop fills
                // only the rest.
                stoppedFrom = i++;
                break;
            }
        }
        p.position = position;
        p.gain = gain;
    }
    // Once the note has stopped: silence and no accent.
    for (; i < n; ++i)
    {
        out[i] = scale * 0.0f;
        accent[i] = 0.0f;
    }
    // Returns 0 when the note was already inactive.
    return stoppedFrom;
}

} // namespace kestrum
