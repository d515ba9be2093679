/*
 * Tests MasterBus, which sums the kick and the other modules, adds the delay return, ducks by the
 * kick and applies output gain, glue and clip. A sample is beginSample, which returns the duck
 * gain, then addDelaySend and addToMaster calls, then endSample, which returns the output. The
 * engine's path is duckRun then finishRun over a run, and one test holds it bit-identical to the
 * per-sample path. beginRange takes the controls for each range; other tests check the delay mute,
 * clearDelay and the glue's gain-reduction meter.
 */
#include "engine/dsp/MasterBus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace kestrum::test
{
namespace
{

constexpr double sr = 48000.0;

// No delay, no glue, 0 dB: the master is the dry sum through trim and clip.
MasterControls dryControls()
{
    MasterControls c;
    c.delay.muted = true;
    return c;
}

// Each test starts from a bus prepared at 48 kHz and already inside a range opened with 120.0; it
// is returned by value, so MasterBus must be copyable or movable.
MasterBus preparedBus(const MasterControls& c)
{
    MasterBus bus;
    bus.prepare(sr, c);
    bus.beginRange(c, 120.0f);
    return bus;
}

TEST(MasterBus, DrySumsPassThroughTrimAndClip)
{
    struct Case
    {
        float kick, others, out;
    };
    // Kick and other sums weigh the same: 0.5 from either side, or 0.25 from each, gives 0.41, and
    // large sums are held at ±0.98.
    const Case cases[] = { { 0.5f, 0.0f, 0.41f }, { 0.0f, 0.5f, 0.41f }, { 0.25f, 0.25f, 0.41f },
                           { 1.0f, 1.0f, 0.98f }, { -3.0f, 0.5f, -0.98f } };
    for (const auto& c : cases)
    {
        auto bus = preparedBus(dryControls());
        bus.beginSample();
        bus.addToMaster(true, c.kick);
        bus.addToMaster(false, c.others);
        EXPECT_NEAR(bus.endSample(), c.out, 1.0e-6f) << c.kick << " " << c.others;

        // Sums start from nothing on every sample.
        bus.beginSample();
        EXPECT_EQ(bus.endSample(), 0.0f);
    }
}

TEST(MasterBus, ARunAtATimeIsBitForBitTheBusSampleBySample)
{
    // The engine feeds the bus whole runs; any difference from the per-sample calls (order of
    // the sums, ducker one sample off, a state left behind) shows here on a busy bus: kick duck,
    // delay with feedback, glue with the side-chain filter and auto gain.
    MasterControls c;
    c.kickDuck = true;
    c.delay.feedback = 0.9f;
    c.delay.time = 0.01f;
    c.output.glue = true;
    c.output.gluePush = 7.0f;
    c.output.sidechainFilter = true;
    c.output.autoGain = true;

    constexpr int n = 3000;
    std::vector<float> kick(n), others(n), sends(n);
    for (int k = 0; k < n; ++k)
    {
        // Kick bursts fill the first 200 of every 700 samples and a send lands every 500, so the
        // ducker, delay and glue change state both inside runs and across run boundaries.
        kick[static_cast<size_t>(k)] = k % 700 < 200 ? 0.8f * std::sin(0.01f * static_cast<float>(k)) : 0.0f;
        others[static_cast<size_t>(k)] = 0.3f * std::sin(0.37f * static_cast<float>(k));
        sends[static_cast<size_t>(k)] = k % 500 == 0 ? 0.6f : 0.0f;
    }

    auto bySample = preparedBus(c);
    auto byRun = preparedBus(c);
    // Both buses get the same trigger before any sample, so their ducker states match from the
    // start.
    bySample.raiseKickDuck(1.0f);
    byRun.raiseKickDuck(1.0f);

    std::vector<float> expected(n), gains(n), actual(n), duck(n);
    for (int k = 0; k < n; ++k)
    {
        const auto i = static_cast<size_t>(k);
        gains[i] = bySample.beginSample();
        bySample.addDelaySend(sends[i]);
        bySample.addToMaster(true, kick[i]);
        bySample.addToMaster(false, others[i]);
        expected[i] = bySample.endSample();
    }
    for (int start = 0; start < n; start += 256) // runs as the engine makes them, the last one short
    {
        // 3000 samples give eleven full runs of 256 and a last run of 184.
        const int count = std::min(256, n - start);
        const auto at = static_cast<size_t>(start);
        byRun.duckRun(kick.data() + at, duck.data() + at, count);
        byRun.finishRun(others.data() + at, kick.data() + at, sends.data() + at, actual.data() + at, count);
    }
    // Exact equality: duckRun's gains must match beginSample's and the run outputs must match
    // endSample's to the bit, with the meters agreeing at the end.
    EXPECT_EQ(duck, gains);
    EXPECT_EQ(actual, expected);
    EXPECT_EQ(byRun.getGainReductionMeter(), bySample.getGainReductionMeter());
}

TEST(MasterBus, KickAudioDucksTheNextSample)
{
    auto controls = dryControls();
    controls.kickDuck = true;
    auto bus = preparedBus(controls);

    EXPECT_EQ(bus.beginSample(), 1.0f);
    bus.addToMaster(false, 0.9f); // the other modules never raise the ducker
    bus.endSample();
    EXPECT_EQ(bus.beginSample(), 1.0f);
    bus.addToMaster(true, 0.3f);
    bus.endSample();
    // The kick sum 0.3 sets the envelope to 2.6 × 0.3 = 0.78 within that sample; the next
    // beginSample decays it by one step of the 180 ms time constant before turning it into the
    // gain.
    const float envelope = 2.6f * 0.3f * std::exp(-1.0f / (0.18f * 48000.0f));
    const float duckGain = bus.beginSample();
    EXPECT_NEAR(bus.getDucker().getEnvelope(), envelope, 1.0e-6f);
    EXPECT_NEAR(duckGain, 1.0f - 0.68f * envelope, 1.0e-6f);
}

TEST(MasterBus, KickTriggerDucksAtOnceWhenPreparedWithDuckOn)
{
    auto controls = dryControls();
    controls.kickDuck = true;
    auto bus = preparedBus(controls);
    bus.raiseKickDuck(1.0f);
    // A full trigger gives 1 − 0.68 = 0.32 on the very next sample.
    EXPECT_NEAR(bus.beginSample(), 0.32f, 1.0e-4f);

    controls.kickDuck = false;
    auto undisturbed = preparedBus(controls);
    undisturbed.raiseKickDuck(1.0f);
    // Prepared with kickDuck off, the same trigger leaves the gain at 1.
    EXPECT_EQ(undisturbed.beginSample(), 1.0f);
}

TEST(MasterBus, DelayReturnJoinsTheMasterBeforeTheOutputGain)
{
    // Glue off at full push: +12 dB clean, applied to the delay return as to the dry sum.
    MasterControls c;
    c.output.gluePush = 10.0f;
    c.delay.time = 0.0f; // 20 ms
    c.delay.feedback = 0.0f;
    c.delay.wet = 0.5f;
    auto bus = preparedBus(c);
    for (int i = 0; i < 60000; ++i)
    {
        bus.beginSample();
        bus.endSample();
    }

    float sum = 0.0f;
    for (int i = 0; i < 1100; ++i)
    {
        bus.beginSample();
        if (i == 0)
            bus.addDelaySend(0.1f);
        const float out = bus.endSample();
        // 20 ms is 960 samples at 48 kHz, so every output before sample 959 must be silent.
        if (i < 959)
        {
            ASSERT_EQ(out, 0.0f) << i; // the send itself is not heard dry
        }
        sum += out;
    }
    // Feedback 0 leaves a single echo, and summing the window takes it whole however it is spread
    // over samples: 0.1 sent × 0.5 wet × 3.9810717 (+12 dB) × masterTrim.
    EXPECT_NEAR(sum, 0.1f * 0.5f * 3.9810717f * masterTrim, 1.0e-5f);
}

TEST(MasterBus, DelayMuteFollowsEachRange)
{
    MasterControls c;
    c.delay.time = 0.0f;
    c.delay.feedback = 1.65f;
    c.delay.wet = 1.0f;
    auto bus = preparedBus(c);
    bus.beginSample();
    bus.addDelaySend(0.5f);
    bus.endSample();
    float peak = 0.0f;
    for (int i = 0; i < 96000; ++i)
    {
        bus.beginSample();
        peak = std::max(peak, std::abs(bus.endSample()));
    }
    // Feedback 1.65 keeps the echo going: two seconds on it must still peak above 0.2, so the
    // silence below can only come from the mute.
    ASSERT_GT(peak, 0.2f);

    // Muting for one range and unmuting at the next must empty the line: nothing of the old echo
    // comes back over the following two seconds.
    c.delay.muted = true;
    bus.beginRange(c, 120.0f);
    c.delay.muted = false;
    bus.beginRange(c, 120.0f);
    for (int i = 0; i < 96000; ++i)
    {
        bus.beginSample();
        ASSERT_EQ(bus.endSample(), 0.0f) << i;
    }
}

TEST(MasterBus, ClearDelayEmptiesTheLine)
{
    MasterControls c;
    c.delay.time = 0.0f;
    c.delay.feedback = 1.65f;
    auto bus = preparedBus(c);
    bus.beginSample();
    bus.addDelaySend(0.5f);
    bus.endSample();
    // After clearDelay, a full second at 48 kHz must be silent despite feedback 1.65.
    bus.clearDelay();
    for (int i = 0; i < 48000; ++i)
    {
        bus.beginSample();
        ASSERT_EQ(bus.endSample(), 0.0f) << i;
    }
}

TEST(MasterBus, GlueLimitsAndReportsItsGainReduction)
{
    auto c = dryControls();
    c.output.glue = true;
    c.output.gluePush = 10.0f;
    auto bus = preparedBus(c);
    float out = 0.0f;
    // Half a second of a steady 0.5 lets the glue settle before the output and the meter are read.
    for (int i = 0; i < 24000; ++i)
    {
        bus.beginSample();
        bus.addToMaster(false, 0.5f);
        out = bus.endSample();
    }
    EXPECT_NEAR(out, 0.40f * masterTrim, 0.002f);
    EXPECT_NEAR(bus.getGainReductionMeter(), 1.0f - 0.40f / (0.5f * 19.0f), 1.0e-3f);

    for (int i = 0; i < 24000; ++i)
    {
        bus.beginSample();
        bus.endSample();
    }
    // After half a second of silence the meter must read exactly 0, not merely near it.
    EXPECT_EQ(bus.getGainReductionMeter(), 0.0f);
}

} // namespace
} // namespace kestrum::test
