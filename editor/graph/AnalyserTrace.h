#pragma once

#include <juce_dsp/juce_dsp.h>

#include <array>

namespace druvex
{

// A running spectrum of one module's output, for display only: overlapping Hann-windowed frames
// every eighth of a frame, reduced to their peak per refresh and smoothed so the display rises
// fast and falls slowly. FAST frames are 2048 samples, DETAILED 4096 for finer bass.
//
// Message thread only. All buffers, both FFTs and both windows are made at construction; nothing
// allocates afterwards.
class AnalyserTrace
{
public:
    static constexpr int fastFrame = 2048;
    static constexpr int detailedFrame = 4096;
    static constexpr float floorDb = -100.0f;

    AnalyserTrace();

    void setDetailed(bool detailed);
    bool isDetailed() const noexcept { return detailed; }
    int frameSize() const noexcept { return detailed ? detailedFrame : fastFrame; }
    int binCount() const noexcept { return frameSize() / 2; }

    // Forgets every sample and shows nothing until a whole frame has arrived again.
    void reset();

    // Takes the newest samples of the module and updates the display at `sampleRate`.
    void push(const float* samples, int count, double sampleRate);

    // Whether a whole frame has arrived since the last reset: only then is there anything to draw.
    bool hasSpectrum() const noexcept { return ringFill >= frameSize(); }
    // Nothing heard since the last reset (so a reset would change nothing).
    bool isClear() const noexcept { return ringFill == 0; }
    double getSampleRate() const noexcept { return sampleRate; }
    float binLevel(int bin) const noexcept { return display[static_cast<size_t>(juce::jlimit(0, binCount() - 1, bin))]; }

    // The displayed level at `frequency` for a curve of 240 points over three decades: the level
    // between the two nearest bins, raised to the loudest bin within half a point's spacing
    // either side, so narrow peaks that fall between points at high frequencies are not lost.
    float levelAt(float frequency) const noexcept;

private:
    bool analyseFrame(std::array<float, detailedFrame / 2>& peak);

    bool detailed = false;
    juce::dsp::FFT fastFft { 11 };
    juce::dsp::FFT detailedFft { 12 };
    juce::dsp::WindowingFunction<float> fastWindow { fastFrame, juce::dsp::WindowingFunction<float>::hann, true };
    juce::dsp::WindowingFunction<float> detailedWindow { detailedFrame, juce::dsp::WindowingFunction<float>::hann,
                                                         true };
    std::array<float, detailedFrame> ring {};
    std::array<float, 2 * detailedFrame> fftBuffer {};
    std::array<float, detailedFrame / 2> display {};
    std::array<float, detailedFrame / 2> peak {};
    int ringWritePos = 0;
    int ringFill = 0;
    int hopCounter = 0;
    double sampleRate = 48000.0;
};

} // namespace druvex
