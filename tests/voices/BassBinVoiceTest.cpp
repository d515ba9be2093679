/*
 * Drives BassBinVoice directly, one sample at a time, and checks its pitch and waveform. The tests
 * cover octave clamping, sub-oscillator divide and duty, pulse-width limits under the LFO,
 * retriggering that restarts only the envelope, and finite bounded output at extreme settings.
 * bassSource isolates one oscillator with a steady envelope. playBass prepares a voice at 48 kHz,
 * triggers it at pitch ratio 1 and renders through the shared render helper. The spectral and
 * square-wave measurements come from the SynthTestSignals helpers.
 */
#include "tests/voices/SynthTestSignals.h"
#include "voices/BassBinVoice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace kestrum::test
{
namespace
{

using test::magnitudeAt;
using test::measureSquare;
using test::render;
using test::slice;

constexpr double sr = 48000.0;
// Octave setting 2 plays at this F#2 frequency. Each octave step doubles or halves it.
constexpr double fSharp2 = 92.498604;

// One source at a time, a steady envelope, no resonance, no filter envelope, no LFO.
ChannelParameters bassSource(float saw, float pulse, float sub)
{
    ChannelParameters p;
    p.sh101SawLevel = saw;
    p.sh101PulseLevel = pulse;
    p.sh101SubLevel = sub;
    p.sh101Cutoff = 1.0f;
    p.sh101Resonance = 0.0f;
    p.sh101FilterEnv = 0.0f;
    p.sh101LfoDestination = 0;
    // The short attack and full sustain give a level that stays steady after the first 4800
    // samples that the tests skip. The long release never starts, because no note is released.
    p.sh101Attack = 0.002f;
    p.sh101Sustain = 1.0f;
    p.sh101Release = 4.0f;
    p.volume = 1.0f;
    return p;
}

std::vector<float> playBass(const ChannelParameters& p, int numSamples, float velocity = 0.3f)
{
    BassBinVoice voice;
    voice.prepare(sr);
    voice.trigger(velocity, 1.0f);
    return render(voice, p, numSamples);
}

TEST(BassBinVoice, OctaveIndexIsClampedToTheFiveFootages)
{
    struct Case
    {
        int octave, playsAs;
        double frequency;
    };
    // Out-of-range octaves must clamp: 7 and 100 play as octave 4 (4 × F#2 ≈ 370 Hz), and -1 plays
    // as octave 0 (≈ 23.1 Hz). 2 and 1 are in range and play as themselves.
    const Case cases[] = { { 7, 4, 4.0 * fSharp2 }, { 100, 4, 4.0 * fSharp2 }, { -1, 0, 0.25 * fSharp2 },
                           { 2, 2, fSharp2 },       { 1, 1, 0.5 * fSharp2 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.octave);
        auto p = bassSource(1.0f, 0.0f, 0.0f);
        p.sh101Cutoff = 0.5f;
        p.sh101Octave = c.octave;
        auto reference = p;
        reference.sh101Octave = c.playsAs;

        // Forty cycles after the attack: enough resolution to tell a semitone apart at 23 Hz.
        const int length = static_cast<int>(40.0 * sr / c.frequency);
        const auto out = playBass(p, 4800 + length);
        // The clamped setting must render bit for bit the same as the octave it clamps to.
        ASSERT_EQ(out, playBass(reference, 4800 + length));

        const auto tail = slice(out, 4800, static_cast<size_t>(length));
        const double fundamental = magnitudeAt(tail, c.frequency, sr);
        EXPECT_GT(fundamental, 4.0 * magnitudeAt(tail, 0.5 * c.frequency, sr)) << "an octave low";
        EXPECT_GT(fundamental, 1.5 * magnitudeAt(tail, 2.0 * c.frequency, sr)) << "an octave high";
        // 1.0595 is about one semitone up, so a fundamental four times stronger than that bin
        // rules out a semitone pitch error.
        EXPECT_GT(fundamental, 4.0 * magnitudeAt(tail, c.frequency * 1.0595, sr)) << "off pitch";
    }
}

TEST(BassBinVoice, SubOscillatorTypesSetOctaveAndDuty)
{
    struct Case
    {
        int type;
        double divide, duty;
        const char* name;
    };
    // Type 0 is a square one octave down. Type 1 is a square two octaves down. Type 2 is two
    // octaves down with a 36% duty cycle.
    const Case cases[] = { { 0, 2.0, 0.5, "-1 SQ" }, { 1, 4.0, 0.5, "-2 SQ" }, { 2, 4.0, 0.36, "-2 PW" } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto p = bassSource(0.0f, 0.0f, 1.0f);
        p.sh101Octave = 4; // 370 Hz, so the sub sits at 185 or 92.5 Hz
        p.sh101SubType = c.type;

        const auto m = measureSquare(slice(playBass(p, 19200), 4800, 14400));
        // Type 0 gives 48000 / (369.99 / 2) ≈ 259.5 samples per cycle. Types 1 and 2 give about
        // 519.
        const double expectedPeriod = sr / (4.0 * fSharp2 / c.divide);
        EXPECT_NEAR(m.period, expectedPeriod, 0.01 * expectedPeriod);
        EXPECT_NEAR(m.duty, c.duty, 0.02);
    }
}

TEST(BassBinVoice, PulseWidthModulationStaysWithinFiveAndNinetyFivePercent)
{
    struct Case
    {
        float width, widest, narrowest; // the LFO swings the width by +-0.42
    };
    // With the ±0.42 swing, width 0.9 would reach 1.32 and is held at 0.95. Width 0.1 would reach
    // -0.32 and is held at 0.05. Width 0.5 spans 0.08 to 0.92, inside both limits.
    const Case cases[] = { { 0.9f, 0.95f, 0.48f }, { 0.1f, 0.52f, 0.05f }, { 0.5f, 0.92f, 0.08f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.width);
        auto p = bassSource(0.0f, 1.0f, 0.0f);
        p.sh101Octave = 2;
        p.sh101PulseWidth = c.width;
        // Destination 3 sends the LFO to the pulse width. The two-second render covers the LFO
        // sweep.
        p.sh101LfoDestination = 3;
        p.sh101LfoAmount = 1.0f;
        p.sh101LfoRate = 0.5f;

        const auto out = playBass(p, 2 * 48000 + 4800);
        const int period = 519; // one cycle of F#2 at 48 kHz, within 0.1 sample
        // The first pass finds the largest peak-to-peak range of any cycle. The second pass then
        // requires every cycle to reach half of it, so each window contains both edges and its
        // duty reading is meaningful.
        float globalRange = 0.0f;
        for (int start = 4800; start + period <= static_cast<int>(out.size()); start += period)
            globalRange = std::max(globalRange, static_cast<float>(measureSquare(slice(out, start, period)).range));

        double lowest = 1.0, highest = 0.0;
        for (int start = 4800; start + period <= static_cast<int>(out.size()); start += period)
        {
            const auto m = measureSquare(slice(out, start, period));
            ASSERT_GT(m.range, 0.5 * globalRange) << "a cycle without both edges at sample " << start;
            // The inverted pulse is low for the set width.
            const double width = 1.0 - m.duty;
            lowest = std::min(lowest, width);
            highest = std::max(highest, width);
        }
        // The 0.04 and 0.96 bounds allow 0.01 of measurement slack around the 5% and 95% limits.
        EXPECT_GE(lowest, 0.04);
        EXPECT_LE(highest, 0.96);
        EXPECT_NEAR(highest, c.widest, 0.015);
        EXPECT_NEAR(lowest, c.narrowest, 0.015);
    }
}

TEST(BassBinVoice, TriggerRestartsTheEnvelopeWhileOscillatorsLfoAndFilterRunOn)
{
    // Without a filter envelope nothing but the amplitude depends on the note. So a retriggered
    // voice must sound exactly like one that ran silently until the same moment, and follow the
    // waveform of one that was never retriggered, only at another level.
    ChannelParameters p;
    p.sh101FilterEnv = 0.0f;
    // Destination 2 sends the LFO to the filter. Resonance makes any restart of the filter state
    // audible.
    p.sh101LfoDestination = 2;
    p.sh101Resonance = 0.6f;
    p.volume = 1.0f;
    const int retriggerAt = 9000;

    BassBinVoice retriggered, silentUntilThen, notRetriggered;
    for (auto* v : { &retriggered, &silentUntilThen, &notRetriggered })
        v->prepare(sr);
    retriggered.trigger(0.9f, 1.0f);
    notRetriggered.trigger(0.9f, 1.0f);
    float peak = 0.0f;
    for (int i = 0; i < retriggerAt; ++i)
    {
        peak = std::max(peak, std::abs(retriggered.process(p)));
        notRetriggered.process(p);
        // The untriggered voice must output exact zeros. It is still processed every sample so
        // that its oscillators, LFO and filter advance in step with the other two.
        EXPECT_EQ(silentUntilThen.process(p), 0.0f);
    }
    ASSERT_GT(peak, 0.1f);

    retriggered.trigger(0.6f, 1.0f);
    silentUntilThen.trigger(0.6f, 1.0f);
    int signDisagreements = 0;
    for (int i = 0; i < 9600; ++i)
    {
        const float y = retriggered.process(p);
        // Bit equality with the voice triggered only now shows that the retrigger resets nothing
        // except the envelope.
        ASSERT_EQ(y, silentUntilThen.process(p)) << "sample " << i;
        const float reference = notRetriggered.process(p);
        // The first sample and near-zero reference values are skipped, because their sign says
        // nothing about the phase.
        if (i > 0 && std::abs(reference) > 0.01f && (y > 0.0f) != (reference > 0.0f))
            ++signDisagreements;
    }
    EXPECT_EQ(signDisagreements, 0) << "the waveform restarted instead of running on";
}

TEST(BassBinVoice, StaysFiniteAndBoundedAtExtremeSettings)
{
    ChannelParameters p;
    // Top octave, +50 tune, a pitch ratio of 8, full resonance, a negative filter envelope and a
    // fast pitch LFO all push the oscillator and filter to their extremes.
    p.sh101Octave = 4;
    p.sh101Tune = 50.0f;
    p.sh101Resonance = 1.0f;
    p.sh101Cutoff = 1.0f;
    p.sh101FilterEnv = -1.0f;
    p.sh101LfoDestination = 1;
    p.sh101LfoAmount = 1.0f;
    p.sh101LfoRate = 30.0f;
    p.sh101SubType = 2;
    p.sh101SawLevel = p.sh101PulseLevel = p.sh101SubLevel = 0.0f; // the 0.28 floor of the mix
    p.volume = 1.0f;

    // Both a very low rate and a very high rate are tried, since per-sample coefficients change
    // most at the ends of the range.
    for (double rate : { 8000.0, 192000.0 })
    {
        BassBinVoice voice;
        voice.prepare(rate);
        voice.trigger(1.0f, 8.0f);
        for (float s : render(voice, p, 8000))
        {
            ASSERT_TRUE(std::isfinite(s));
            // Output must stay finite and within ±1.2 for all 8000 samples.
            ASSERT_LE(std::abs(s), 1.2f);
        }
    }
}

} // namespace
} // namespace kestrum::test
