// What the equaliser graph shows: the response curve against what the audio path does to a sine,
// and the spectrum of samples arriving through the engine's analyser buffer.

#include "tests/editor/graph/GraphFixture.h"

#include "engine/dsp/ModuleGs3Eq.h"

#include <cmath>

namespace kestrum::test
{
namespace
{

// Writes samples into a channel's analyser buffer as the audio thread does after each block.
void feedAnalyser(Kestrum8AudioProcessor& processor, int channel, const std::vector<float>& samples)
{
    auto& analyser = *processor.moduleEqAnalyserBuffers[static_cast<size_t>(channel)];
    const auto scope = analyser.fifo.write(std::min(static_cast<int>(samples.size()), analyser.fifo.getFreeSpace()));
    std::copy_n(samples.begin(), scope.blockSize1, analyser.ringSamples.begin() + scope.startIndex1);
    std::copy_n(samples.begin() + scope.blockSize1, scope.blockSize2, analyser.ringSamples.begin() + scope.startIndex2);
}

std::vector<float> sine(float frequency, int count, float amplitude = 0.5f, double sampleRate = 48000.0)
{
    std::vector<float> s(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        s[static_cast<size_t>(i)] =
            amplitude * static_cast<float>(std::sin(juce::MathConstants<double>::twoPi * frequency * i / sampleRate));
    return s;
}

// The gain, in dB, that the mixer's module equaliser applies to a steady sine.
float measuredGainDb(const ModuleGs3Eq::Settings& settings, float frequency)
{
    ModuleGs3Eq eq;
    eq.prepare(48000.0);
    const auto input = sine(frequency, 96000);
    double in = 0.0, out = 0.0;
    for (size_t i = 0; i < input.size(); ++i)
    {
        const float y = eq.process(input[i], settings);
        if (i >= 48000) // settled: the crossfade and the filters' transients are over
        {
            in += static_cast<double>(input[i]) * input[i];
            out += static_cast<double>(y) * y;
        }
    }
    return static_cast<float>(10.0 * std::log10(out / in));
}

// The drawn curve's level at frequency f, read back from its pixels.
float drawnLevelDb(GraphFixture& f, float frequency)
{
    const auto points = f.graph.getResponsePoints();
    const float x = f.graph.getGeometry().frequencyToX(frequency);
    const auto after = std::lower_bound(points.begin(), points.end(), x,
                                        [](const juce::Point<float>& p, float v) { return p.x < v; });
    EXPECT_TRUE(after != points.begin() && after != points.end());
    const auto before = after - 1;
    const float t = (x - before->x) / (after->x - before->x);
    const float y = before->y + t * (after->y - before->y);
    const auto& g = f.graph.getGeometry();
    return 14.0f - 28.0f * (y - g.plotTop) / g.plotHeight;
}

TEST(EqGraphDisplay, TheDrawnCurveIsWhatTheAudioPathDoesToASine)
{
    GraphFixture f(snareChannel);
    f.processor->setPlayConfigDetails(0, 2, 48000.0, 512);
    f.processor->prepareToPlay(48000.0, 512);

    ModuleGs3Eq::Settings settings;
    settings.enabled = true;
    settings.frequency = { 120.0f, 2500.0f, 9000.0f };
    settings.gainDb = { 0.0f, 9.0f, -6.0f };
    settings.q = { 0.8f, 1.6f, 0.7f };
    settings.shape = { Kik9Eq::LowCut, Kik9Eq::Bell, Kik9Eq::TiltShelf };
    const char* names[3][4] = { { "Frequency", "Gain", "Q", "Shape" },
                                { "Frequency2", "Gain2", "Q2", "Shape2" },
                                { "Frequency3", "Gain3", "Q3", "Shape3" } };
    for (const char* enabled : { "Band1Enabled", "Band2Enabled", "Band3Enabled" })
        f.setEq(enabled, 1.0f);
    for (size_t b = 0; b < 3; ++b)
    {
        f.setEq(names[b][0], settings.frequency[b]);
        f.setEq(names[b][1], settings.gainDb[b]);
        f.setEq(names[b][2], settings.q[b]);
        f.setEq(names[b][3], static_cast<float>(settings.shape[b]));
    }
    for (const float frequency : { 40.0f, 120.0f, 700.0f, 2500.0f, 5000.0f, 15000.0f })
    {
        SCOPED_TRACE(frequency);
        // Half a pixel of the plot's 127 is 0.11 dB; the chord between drawn points adds a little.
        EXPECT_NEAR(drawnLevelDb(f, frequency), measuredGainDb(settings, frequency), 0.25f);
    }
}

TEST(EqGraphDisplay, ANotchIsDrawnDownToItsDipNotSkippedBetweenPoints)
{
    GraphFixture f(snareChannel);
    f.setEq("Band2Enabled", 1.0f);
    f.setEq("Shape2", static_cast<float>(Kik9Eq::Notch));
    f.setEq("Frequency2", 3001.0f);
    f.setEq("Q2", 12.0f);
    const auto points = f.graph.getResponsePoints();
    EXPECT_EQ(points.size(), 329u);
    float lowest = 0.0f;
    for (const auto& p : points)
        lowest = std::max(lowest, p.y);
    EXPECT_GE(lowest, f.graph.getGeometry().plotBottom());
}

// Before the audio device starts the engine has no rate yet; the curve is drawn at the last
// rate there was, or 48 kHz, never at a rate that puts every frequency above Nyquist.
TEST(EqGraphDisplay, BeforeTheEngineIsPreparedTheCurveIsDrawnAtASensibleRate)
{
    GraphFixture f(snareChannel);
    ASSERT_EQ(f.processor->getSampleRate(), 0.0);
    f.setEq("Band1Enabled", 0.0f);
    f.setEq("Band2Enabled", 0.0f);
    f.setEq("Band3Enabled", 1.0f);
    f.setEq("Shape3", static_cast<float>(Kik9Eq::HighShelf));
    f.setEq("Q3", 0.707f);
    f.setEq("Frequency3", 2000.0f);
    f.setEq("Gain3", 12.0f);
    EXPECT_EQ(f.graph.getDisplaySampleRate(), 48000.0);
    EXPECT_NEAR(drawnLevelDb(f, 100.0f), 0.0f, 0.2f);
    EXPECT_NEAR(drawnLevelDb(f, 15000.0f), 12.0f, 0.3f);

    DisplaySampleRate rate;
    const struct
    {
        double reported, used;
    } steps[] = { { 0.0, 48000.0 }, { 44100.0, 44100.0 }, { 0.0, 44100.0 }, { std::nan(""), 44100.0 },
                  { 96000.0, 96000.0 } };
    for (const auto& s : steps)
        EXPECT_EQ(rate.update(s.reported), s.used) << s.reported;
}

int loudestBin(const AnalyserTrace& analyser)
{
    int best = 0;
    for (int k = 1; k < analyser.binCount(); ++k)
        if (analyser.binLevel(k) > analyser.binLevel(best))
            best = k;
    return best;
}

TEST(EqGraphDisplay, ASineThroughTheEnginesBufferShowsItsPeakAtItsFrequency)
{
    const struct
    {
        bool detailed;
        float frequency;
    } cases[] = { { false, 1000.0f }, { false, 6000.0f }, { true, 93.75f } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.frequency);
        GraphFixture f(bassChannel);
        if (c.detailed)
        {
            f.graph.getAnalyserModeButton().triggerClick();
            EditorFixture::runMessageLoop(5);
        }
        ASSERT_EQ(f.graph.getAnalyser().isDetailed(), c.detailed);
        // Four ticks' worth of one unbroken sine: the display rises most of the way each tick.
        const auto tone = sine(c.frequency, 4 * 4096);
        for (int tick = 0; tick < 4; ++tick)
        {
            feedAnalyser(*f.processor, bassChannel, { tone.begin() + tick * 4096, tone.begin() + (tick + 1) * 4096 });
            f.editor->timerCallback();
        }

        const auto& analyser = f.graph.getAnalyser();
        ASSERT_TRUE(analyser.hasSpectrum());
        const double binWidth = 48000.0 / analyser.frameSize();
        EXPECT_NEAR(loudestBin(analyser) * binWidth, c.frequency, binWidth);
        // A sine of amplitude 0.5 reads -6 dB, less a little where it falls between two bins.
        EXPECT_NEAR(analyser.levelAt(c.frequency), -6.0f, 3.0f);
        EXPECT_LT(analyser.levelAt(c.frequency * 3.0f), analyser.levelAt(c.frequency) - 40.0f);
    }
}

TEST(EqGraphDisplay, TheSpectrumNeedsAWholeFrameClearsOnAModeSwitchAndFallsInSilence)
{
    GraphFixture f(bassChannel);
    const auto& analyser = f.graph.getAnalyser();
    feedAnalyser(*f.processor, bassChannel, sine(1000.0f, 2047));
    f.editor->timerCallback();
    EXPECT_FALSE(analyser.hasSpectrum());
    feedAnalyser(*f.processor, bassChannel, sine(1000.0f, 1));
    f.editor->timerCallback();
    EXPECT_TRUE(analyser.hasSpectrum());

    // Once the last sound has left the frame, every tick lowers the display by 0.45 dB.
    feedAnalyser(*f.processor, bassChannel, std::vector<float>(2048, 0.0f));
    f.editor->timerCallback();
    const float last = analyser.levelAt(1000.0f);
    EXPECT_GT(last, -60.0f);
    f.editor->timerCallback();
    f.editor->timerCallback();
    EXPECT_NEAR(analyser.levelAt(1000.0f), last - 0.9f, 0.01f);

    f.graph.getAnalyserModeButton().triggerClick();
    EditorFixture::runMessageLoop(5);
    EXPECT_EQ(f.graph.getAnalyserModeButton().getButtonText(), "ANALYSER: DETAILED");
    EXPECT_FALSE(analyser.hasSpectrum());
    EXPECT_EQ(analyser.levelAt(1000.0f), AnalyserTrace::floorDb);
}

TEST(EqGraphDisplay, AHiddenPanelKeepsDrainingTheEnginesBufferAndShowsNothing)
{
    GraphFixture f(chordChannel);
    f.strip->getBottomBlock().eqButton.setToggleState(false, juce::sendNotificationSync);
    auto& fifo = f.processor->moduleEqAnalyserBuffers[chordChannel]->fifo;
    for (int tick = 0; tick < 10; ++tick)
    {
        feedAnalyser(*f.processor, chordChannel, sine(440.0f, 4000));
        f.editor->timerCallback();
    }
    EXPECT_EQ(fifo.getNumReady(), 0);
    EXPECT_FALSE(f.graph.getAnalyser().hasSpectrum());
}

} // namespace
} // namespace kestrum::test
