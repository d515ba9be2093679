#include "voices/Snare808Voice.h"

#include "tests/voices/ChannelDefaults.h"
#include "tests/voices/VoiceTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kestrum::test
{
namespace
{

using test::snareDefaults;
using test::renderSamples;
using test::rms;

std::vector<float> renderNote(const ChannelParameters& p, float velocity = 1.0f, float ratio = 1.0f, int count = 4800)
{
    Snare808Voice voice;
    voice.prepare(test::testRate);
    voice.trigger(velocity, ratio);
    return renderSamples(voice, p, count);
}

TEST(Snare808Voice, Osc2OffKeepsResonatorBOutOfTheOutput)
{
    auto p = snareDefaults();
    p.osc2On = 0.0f;
    auto q = p;
    q.osc2Tune = 1300.0f;
    EXPECT_EQ(renderNote(p), renderNote(q));

    p.osc2On = q.osc2On = 1.0f;
    EXPECT_NE(renderNote(p), renderNote(q));
}

TEST(Snare808Voice, BodyPitchesAreLimited)
{
    struct Case
    {
        const char* what;
        float tuneA, osc2A, ratioA;
        float tuneB, osc2B, ratioB;
        bool same;
    };
    const Case cases[] = {
        { "tune 20 plays at the 40 Hz floor", 20.0f, 520.0f, 1.0f, 40.0f, 520.0f, 1.0f, true },
        { "tune above the floor is heard", 45.0f, 520.0f, 1.0f, 40.0f, 520.0f, 1.0f, false },
        { "tune 6000 plays at the 5000 Hz ceiling", 6000.0f, 520.0f, 1.0f, 5000.0f, 520.0f, 1.0f, true },
        { "the pitch ratio scales both", 265.0f, 400.0f, 2.0f, 530.0f, 800.0f, 1.0f, true },
        { "osc2 10000 plays at 8000", 265.0f, 10000.0f, 1.0f, 265.0f, 8000.0f, 1.0f, true },
        { "osc2 20 plays at 40", 265.0f, 20.0f, 1.0f, 265.0f, 40.0f, 1.0f, true },
        { "osc2 below the ceiling is heard", 265.0f, 7000.0f, 1.0f, 265.0f, 8000.0f, 1.0f, false },
    };

    for (const auto& c : cases)
    {
        auto a = snareDefaults();
        a.tune = c.tuneA;
        a.osc2Tune = c.osc2A;
        auto b = snareDefaults();
        b.tune = c.tuneB;
        b.osc2Tune = c.osc2B;
        const bool same = renderNote(a, 1.0f, c.ratioA) == renderNote(b, 1.0f, c.ratioB);
        EXPECT_EQ(same, c.same) << c.what;
    }
}

TEST(Snare808Voice, FullTwelveBitAmountHoldsTheOutputBetweenClockTicks)
{
    // At amount 1 the output is only the saturated held value: it changes at most at the
    // 12040 Hz hold clock, and only through 12-bit values.
    auto p = snareDefaults();
    p.sp1200On = 1.0f;
    const auto out = renderNote(p, 1.0f, 1.0f, 48000);
    const float gain = dsp::velocityGain(1.0f, 0.22f) * p.volume;

    int changes = 0;
    for (size_t i = 1; i < out.size(); ++i)
    {
        changes += out[i] != out[i - 1] ? 1 : 0;
        const float held = std::atanh(out[i] / gain) / 1.27f;
        ASSERT_NEAR(held * 2047.0f, std::round(held * 2047.0f), 0.02f) << i;
    }
    EXPECT_LE(changes, 12041);
    EXPECT_GT(changes, 1000); // the note is not silent

    p.sp1200On = 0.0f;
    EXPECT_GT(rms(renderNote(p), 0, 4800), 0.01);
}

// Measures the time constant of the noise layer: two voices that differ only in where their white
// noise sequence stands are subtracted, which leaves the noise alone. At a low velocity the chain
// is linear enough for the energy of the difference to follow the noise envelope squared.
double measuredNoiseDecay(float shape, double t1, double t2, double window)
{
    auto p = snareDefaults();
    p.shape = shape;
    p.noise = 0.0f; // the snap transient is then short and faint

    const size_t w = static_cast<size_t>(window * test::testRate);
    const size_t a1 = static_cast<size_t>(t1 * test::testRate);
    const size_t a2 = static_cast<size_t>(t2 * test::testRate);
    double e1 = 0.0, e2 = 0.0;

    for (int trial = 0; trial < 32; ++trial)
    {
        Snare808Voice a;
        a.prepare(test::testRate);
        renderSamples(a, p, 1 + 37 * trial);
        Snare808Voice b = a;
        renderSamples(b, p, 1);
        a.reset();
        b.reset();
        a.trigger(0.1f, 1.0f);
        b.trigger(0.1f, 1.0f);

        const auto x = renderSamples(a, p, static_cast<int>(a2 + w));
        const auto y = renderSamples(b, p, static_cast<int>(a2 + w));
        for (size_t i = 0; i < w; ++i)
        {
            e1 += std::pow(static_cast<double>(x[a1 + i]) - y[a1 + i], 2.0);
            e2 += std::pow(static_cast<double>(x[a2 + i]) - y[a2 + i], 2.0);
        }
    }
    return 2.0 * (t2 - t1) / std::log(e1 / e2);
}

TEST(Snare808Voice, NoiseDecayRunsFrom4To224Milliseconds)
{
    struct Case
    {
        float shape;
        double seconds, t1, t2, window;
    };
    const Case cases[] = {
        { 0.0f, 0.004, 0.006, 0.014, 0.002 },
        { 0.5f, 0.004 + 0.22 * std::pow(0.5, 1.8), 0.02, 0.08, 0.005 },
        { 1.0f, 0.224, 0.02, 0.12, 0.01 },
    };
    for (const auto& c : cases)
        EXPECT_NEAR(measuredNoiseDecay(c.shape, c.t1, c.t2, c.window), c.seconds, 0.1 * c.seconds) << c.shape;
}

TEST(Snare808Voice, LimiterLevelsLoudNotes)
{
    auto p = snareDefaults();
    p.snareLimit = 1.0f;
    const auto limited = renderNote(p);
    p.snareLimit = 0.0f;
    const auto open = renderNote(p);

    // Loud start pulled down to the limiter's 0.88 ceiling, quiet tail lifted.
    EXPECT_LE(test::peak(limited), 0.88f * dsp::velocityGain(1.0f, 0.22f) * p.volume + 1e-6f);
    EXPECT_GT(rms(limited, 3600, 4800), rms(open, 3600, 4800));
}

} // namespace
} // namespace kestrum::test
