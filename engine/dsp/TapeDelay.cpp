#include "engine/dsp/TapeDelay.h"

#include "engine/dsp/DelayTime.h"
#include "voices/blocks/DspBlocks.h"

#include <algorithm>
#include <cmath>

namespace kestrum
{

void TapeDelay::prepare(float newSampleRate)
{
    sampleRate = std::max(newSampleRate, 1.0f);

    // 8.25 s covers the longest division (a whole note at 30 bpm, 8 s) with room for the glide.
    const float n = std::ceil(sampleRate * 8.25f);
    line.assign(n < 3.0f ? 4u : static_cast<size_t>(n) + 2u, 0.0f);
    clear();
}

void TapeDelay::clear() noexcept
{
    std::fill(line.begin(), line.end(), 0.0f);
    writeIndex = 0;
    zeroWrites = static_cast<int>(line.size());
    smoothedDelaySamples = 1.0f;
    highPassState = 0.0f;
}

void TapeDelay::setControls(const DelayControls& c, float tempo) noexcept
{
    if (c.muted && ! wasMuted)
        clear();
    wasMuted = c.muted;
    muted = c.muted;

    feedback = std::clamp(c.feedback, 0.0f, 1.65f);
    highPass = std::clamp(c.highPass, 0.0f, 1.0f);
    wet = std::clamp(c.wet, 0.0f, 1.0f);

    targetDelaySamples = delayTimeSeconds(c.time, c.sync, tempo) * sampleRate;

    // The loop saturates harder as the feedback rises, so high settings bloom instead of
    // just getting louder.
    const float u = feedback / 1.65f;
    drive = 1.0f + 1.2f * u * u * u;

    // 35 Hz at the bottom of the knob up to 3.6 kHz, square-law so the low end gets the travel.
    const float hpOmega = -dsp::twoPi * (35.0f + 3565.0f * highPass * highPass);
    highPassCoefficient = std::exp(hpOmega / sampleRate);
}

float TapeDelay::readTap(int write) const noexcept
{
    const int length = static_cast<int>(line.size());
    float p = static_cast<float>(write) - smoothedDelaySamples;
    if (p < 0.0f)
        p += static_cast<float>(length);
    int j = static_cast<int>(std::floor(p));
    const float f = p - static_cast<float>(j);
    // Float rounding of p + length on a long line could land exactly on length.
    if (j >= length)
        j -= length;
    int k = j + 1;
    if (k >= length)
        k = 0;
    return line[static_cast<size_t>(j)] + f * (line[static_cast<size_t>(k)] - line[static_cast<size_t>(j)]);
}

float TapeDelay::process(float send) noexcept
{
    if (muted)
        return 0.0f;

    const int length = static_cast<int>(line.size());
    if (length < 4)
        return 0.0f;

    const float target = std::clamp(targetDelaySamples, 1.0f, static_cast<float>(length - 2));
    smoothedDelaySamples += (target - smoothedDelaySamples) * 0.0015f;

    // An empty line and filter give back zero and write zero: only the glide and the write
    // position move.
    if (send == 0.0f && isSilent())
    {
        if (++writeIndex >= length)
            writeIndex = 0;
        return 0.0f;
    }

    float r = readTap(writeIndex);

    if (highPass > 1.0e-4f)
    {
        highPassState += (1.0f - highPassCoefficient) * (r - highPassState);
        r -= highPassState;
    }
    else
    {
        highPassState = r;
    }
    dsp::endDecay(highPassState);

    // The library tanh: with the feedback high enough to sustain, the loop runs in saturation for
    // as long as the line holds a sound, and the difference a bounded approximation makes grows
    // with every pass (to about 5e-4 after a minute at full feedback).
    float written = std::clamp(send + std::tanh(drive * feedback * r), -1.5f, 1.5f);
    dsp::endDecay(written);
    line[static_cast<size_t>(writeIndex)] = written;
    zeroWrites = written == 0.0f ? std::min(zeroWrites + 1, length) : 0;
    if (++writeIndex >= length)
        writeIndex = 0;

    return wet * r;
}

void TapeDelay::processRun(const float* sends, float* out, int count) noexcept
{
    const int length = static_cast<int>(line.size());
    for (int done = 0; done < count; done += maxStageLength)
    {
        const int n = std::min(count - done, maxStageLength);
        const float* send = sends + done;
        float* o = out + done;

        // The stages need every read of the stretch to come from before its first write, with
        // the line's oldest end clear of its writes too. (A silent loop is left to process(),
        // whose early return costs less; falling silent part-way through changes nothing.)
        const float target = length < 4 ? 1.0f : std::clamp(targetDelaySamples, 1.0f, static_cast<float>(length - 2));
        const float shortest = std::min(smoothedDelaySamples, target);
        const float longest = std::max(smoothedDelaySamples, target);
        const bool staged = ! muted && length >= 4 && ! isSilent()
                            && shortest > static_cast<float>(n + 4) && longest < static_cast<float>(length - n - 4);
        if (! staged)
        {
            for (int k = 0; k < n; ++k)
                o[k] = process(send[k]);
            continue;
        }

        float r[maxStageLength];
        int w = writeIndex;
        for (int k = 0; k < n; ++k)
        {
            smoothedDelaySamples += (target - smoothedDelaySamples) * 0.0015f;
            r[k] = readTap(w);
            if (++w >= length)
                w = 0;
        }

        if (highPass > 1.0e-4f)
            for (int k = 0; k < n; ++k)
            {
                highPassState += (1.0f - highPassCoefficient) * (r[k] - highPassState);
                r[k] -= highPassState;
                dsp::endDecay(highPassState);
            }
        else
            for (int k = 0; k < n; ++k)
            {
                highPassState = r[k];
                dsp::endDecay(highPassState);
            }

        float written[maxStageLength];
        for (int k = 0; k < n; ++k)
        {
            float v = std::clamp(send[k] + std::tanh(drive * feedback * r[k]), -1.5f, 1.5f);
            dsp::endDecay(v);
            written[k] = v;
        }

        for (int k = 0; k < n; ++k)
        {
            line[static_cast<size_t>(writeIndex)] = written[k];
            zeroWrites = written[k] == 0.0f ? std::min(zeroWrites + 1, length) : 0;
            if (++writeIndex >= length)
                writeIndex = 0;
            o[k] = wet * r[k];
        }
    }
}

} // namespace kestrum
