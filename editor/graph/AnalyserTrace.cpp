/*
 * Turns pushed audio into a smoothed spectrum in decibels. Samples go into a ring one frame long.
 * Once the ring is full, the latest frame is analysed every eighth of a frame with a windowed FFT.
 * Within one push, per-bin peaks are kept across all frames analysed. The display then moves
 * toward those peaks. levelAt reads the display at any frequency by interpolating between bins and
 * taking the loudest nearby bin.
 */
#include "editor/graph/AnalyserTrace.h"

#include <algorithm>
#include <cmath>

namespace druvex
{

AnalyserTrace::AnalyserTrace()
{
    reset();
}

void AnalyserTrace::setDetailed(bool shouldBeDetailed)
{
    detailed = shouldBeDetailed;
    // The two modes use different windows and transforms, so the history is dropped rather than
    // carried over.
    reset();
}

void AnalyserTrace::reset()
{
    ringWritePos = 0;
    ringFill = 0;
    hopCounter = 0;
    ring.fill(0.0f);
    fftBuffer.fill(0.0f);
    display.fill(floorDb);
}

bool AnalyserTrace::analyseFrame(std::array<float, detailedFrame / 2>& framePeak)
{
    const int n = frameSize();
    // The ring's oldest sample is at the write position once it is full.
    for (int i = 0; i < n; ++i)
        fftBuffer[static_cast<size_t>(i)] = ring[static_cast<size_t>((ringWritePos + i) % n)];

    // An RMS below 0.0001 (-80 dB) counts as silence. Such a frame adds nothing to the peaks.
    double sumOfSquares = 0.0;
    for (int i = 0; i < n; ++i)
        sumOfSquares += static_cast<double>(fftBuffer[static_cast<size_t>(i)]) * fftBuffer[static_cast<size_t>(i)];
    // Silence would only draw window leakage.
    if (std::sqrt(sumOfSquares / n) < 0.0001)
        return false;

    // Clears what follows the frame, because the in-place frequency-only transform uses it as
    // working space.
    std::fill(fftBuffer.begin() + n, fftBuffer.end(), 0.0f);
    (detailed ? detailedWindow : fastWindow).multiplyWithWindowingTable(fftBuffer.data(), static_cast<size_t>(n));
    (detailed ? detailedFft : fastFft).performFrequencyOnlyForwardTransform(fftBuffer.data());

    // Multiplying by 2/n turns bin magnitudes into one-sided amplitudes before they are converted
    // to dB and clamped at floorDb.
    const float scale = 2.0f / static_cast<float>(n);
    for (int k = 0; k < n / 2; ++k)
    {
        const float v = scale * fftBuffer[static_cast<size_t>(k)];
        float level = floorDb;
        if (v > 0.0f)
            level = std::max(20.0f * std::log10(v), floorDb);
        framePeak[static_cast<size_t>(k)] = std::max(framePeak[static_cast<size_t>(k)], level);
    }
    return true;
}

void AnalyserTrace::push(const float* samples, int count, double rate)
{
    const int n = frameSize();
    // A hop of n/8 gives eightfold overlap. For example, with n = 2048 a frame is analysed every
    // 256 samples.
    const int hop = n / 8;
    const int bins = n / 2;
    // Peaks are gathered afresh for each push.
    std::fill(peak.begin(), peak.begin() + bins, floorDb);
    bool framed = false;

    for (int i = 0; i < count; ++i)
    {
        ring[static_cast<size_t>(ringWritePos)] = samples[i];
        ringWritePos = (ringWritePos + 1) % n;
        ringFill = std::min(ringFill + 1, n);
        if (++hopCounter >= hop && ringFill == n)
        {
            hopCounter = 0;
            // Calling analyseFrame before || keeps later frames running after an earlier frame has
            // succeeded.
            framed = analyseFrame(peak) || framed;
        }
    }

    if (ringFill < n)
        return;
    sampleRate = std::max(rate, 1.0);

    for (int k = 0; k < bins; ++k)
    {
        auto& d = display[static_cast<size_t>(k)];
        // The display rises by 82% of the gap per push and falls 0.7 dB per push, but never below
        // the new peak. With no frame analysed it sinks 0.45 dB toward the floor. For example, d =
        // -60 and p = -20 gives -27.2.
        const float p = peak[static_cast<size_t>(k)];
        if (!framed)
            d = std::max(d - 0.45f, floorDb);
        else if (p > d)
            d += 0.82f * (p - d);
        else
            d = std::max(d - 0.7f, p);
    }
}

float AnalyserTrace::levelAt(float frequency) const noexcept
{
    const int bins = binCount();
    // beta is the fractional bin. For example, 1000 Hz with n = 2048 at 48 kHz gives 42.67, which
    // blends bins 42 and 43.
    const double beta = static_cast<double>(frequency) * frameSize() / sampleRate;
    const int i = juce::jlimit(0, bins - 1, static_cast<int>(std::floor(beta)));
    const int next = std::min(i + 1, bins - 1);
    const float fraction = static_cast<float>(juce::jlimit(0.0, 1.0, beta - i));
    const auto at = [this](int k) { return display[static_cast<size_t>(k)]; };
    float v = at(i) + (at(next) - at(i)) * fraction;

    // The loudest bin within a factor of halfSpacing either side of beta also counts, so narrow
    // peaks between plotted points stay visible.
    static const double halfSpacing = std::pow(1000.0, 1.0 / 478.0);
    const int from = std::max(static_cast<int>(std::ceil(beta / halfSpacing)), 0);
    const int to = std::min(static_cast<int>(std::floor(beta * halfSpacing)), bins - 1);
    for (int k = from; k <= to; ++k)
        v = std::max(v, at(k));
    return v;
}

} // namespace druvex
