/*
 * Builds the curve the graph draws. update() designs each enabled band at the given rate with the
 * same band design the audio path uses, and picks the frequencies to draw at. levelDb() then
 * multiplies the enabled designs' magnitudes at one frequency and converts the product to dB.
 * levelDb reads the designs, flags and rate that update last stored, so update must run first for
 * the curve to match the current bands.
 */
#include "editor/graph/ResponseCurve.h"

#include "editor/graph/GraphGeometry.h"

#include <algorithm>
#include <cmath>

namespace druvex
{

void ResponseCurve::update(const EqBands& bands, double sampleRate)
{
    // The rate is floored at 1 Hz, so a zero or negative rate never reaches the band design or the
    // magnitude evaluation.
    rate = std::max(sampleRate, 1.0);
    frequencies.clear();
    for (int l = 0; l < basePoints; ++l)
        frequencies.push_back(GraphGeometry::minFrequency
                              * std::pow(1000.0f, static_cast<float>(l) / static_cast<float>(basePoints - 1)));

    for (size_t b = 0; b < bands.size(); ++b)
    {
        const auto& band = bands[b];
        enabled[b] = band.enabled;
        if (!band.enabled)
            continue;
        designs[b] = kestrum::Kik9Eq::designBand(rate, band.frequency, band.q, band.gainDb, band.shape);
        if (band.shape != kestrum::Kik9Eq::Notch)
            continue;
        // A notch gets nine extra points: its centre, and 0.25, 0.5, 1 and 2 handle widths either
        // side, each clamped to the plot's frequency range. The sort afterwards merges them into
        // the base points, so the drawn path still runs left to right.
        const float octaves = qHandleOctaves(band.q);
        for (const float k : { -2.0f, -1.0f, -0.5f, -0.25f, 0.0f, 0.25f, 0.5f, 1.0f, 2.0f })
            frequencies.push_back(juce::jlimit(GraphGeometry::minFrequency, GraphGeometry::maxFrequency,
                                               band.frequency * std::exp2(octaves * k)));
    }
    std::sort(frequencies.begin(), frequencies.end());
}

float ResponseCurve::levelDb(double frequency) const noexcept
{
    double magnitude = 1.0;
    for (size_t b = 0; b < designs.size(); ++b)
        if (enabled[b])
            magnitude *= kestrum::Kik9Eq::magnitudeResponse(designs[b], frequency, rate);
    // Written as !(x > 0) so that a NaN product, as well as a zero or negative one, also returns
    // the floor.
    if (!(magnitude > 0.0))
        return -60.0f;
    return std::max(static_cast<float>(20.0 * std::log10(magnitude)), -60.0f);
}

} // namespace druvex
