/*
 * Drives KickDucker sample by sample at 48 kHz. raise takes a kick trigger and followKick takes
 * kick audio. advance, given the on/off switch, steps the state and returns the duck gain, while
 * getEnvelope and getAmount expose the state. The expected gains follow 1 − 0.68 × envelope while
 * the switch is fully on, floored at 0.28.
 */
#include "engine/dsp/KickDucker.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kestrum::test
{
namespace
{

constexpr float sr = 48000.0f;

TEST(KickDucker, KickTriggerDucksAtOnceAndRecoversOver180Milliseconds)
{
    struct Case
    {
        float velocity;
        float envelope;
    };
    // The cases fit envelope = 0.5 + 0.5 × velocity, so even velocity 0 ducks halfway.
    for (const auto& c : { Case { 1.0f, 1.0f }, Case { 0.5f, 0.75f }, Case { 0.0f, 0.5f } })
    {
        SCOPED_TRACE(c.velocity);
        KickDucker ducker;
        ducker.prepare(sr, true);
        EXPECT_EQ(ducker.advance(true), 1.0f);

        ducker.raise(c.velocity);
        EXPECT_EQ(ducker.getEnvelope(), c.envelope);
        EXPECT_NEAR(ducker.advance(true), 1.0f - 0.68f * c.envelope, 1.0e-4f);

        // 8640 samples is 180 ms at 48 kHz, one time constant counting the advance above, so the
        // envelope falls to e^-1 of its start.
        for (int i = 1; i < 8640; ++i)
            ducker.advance(true);
        EXPECT_NEAR(ducker.getEnvelope(), c.envelope * std::exp(-1.0f), 1.0e-3f);
        EXPECT_NEAR(ducker.advance(true), 1.0f - 0.68f * c.envelope * std::exp(-1.0f), 1.0e-3f);
    }
}

TEST(KickDucker, RaiseNeverLowersTheEnvelope)
{
    KickDucker ducker;
    ducker.prepare(sr, true);
    ducker.raise(1.0f);
    // A weaker trigger while the envelope is high leaves it at 1.
    ducker.raise(0.2f);
    EXPECT_EQ(ducker.getEnvelope(), 1.0f);
}

TEST(KickDucker, KickAudioHoldsTheEnvelopeUpToItsLimit)
{
    struct Case
    {
        float kickSum;
        float envelope;
        float duckGain;
    };
    // Above 0.72 of the envelope the ducking stops deepening: 0.28 is the floor.
    const Case cases[] = { { 0.2f, 0.52f, 1.0f - 0.68f * 0.52f },
                           { -0.2f, 0.52f, 1.0f - 0.68f * 0.52f },
                           { 0.45f, 1.17f, 0.28f },
                           { 3.0f, 1.25f, 0.28f } };
    // The expected envelopes are 2.6 × |kickSum| capped at 1.25; 0.45 gives 1.17, whose gain 1 −
    // 0.68 × 1.17 ≈ 0.204 falls below the 0.28 floor.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.kickSum);
        KickDucker ducker;
        ducker.prepare(sr, true);
        ducker.advance(true);
        ducker.followKick(c.kickSum);
        EXPECT_NEAR(ducker.getEnvelope(), c.envelope, 1.0e-6f);
        EXPECT_NEAR(ducker.advance(true), c.duckGain, 1.0e-4f);
    }
}

TEST(KickDucker, SwitchFadesTheDuckingInAndOut)
{
    KickDucker off;
    off.prepare(sr, false);
    off.raise(1.0f);
    // Prepared off, a trigger changes nothing while the switch stays off.
    EXPECT_EQ(off.advance(false), 1.0f);

    // Switched on, the ducking arrives with a 5 ms time constant.
    EXPECT_NEAR(off.advance(true), 1.0f - 0.68f * (1.0f - std::exp(-1.0f / 240.0f)), 1.0e-4f);
    // With the step above, 240 steps make 5 ms, one time constant, so the amount reaches 1 − e^-1.
    for (int i = 0; i < 239; ++i)
        off.advance(true);
    EXPECT_NEAR(off.getAmount(), 1.0f - std::exp(-1.0f), 1.0e-3f);

    KickDucker on;
    on.prepare(sr, true);
    on.raise(1.0f);
    // One step after switching off, the amount has barely moved from full.
    on.advance(false);
    EXPECT_GT(on.getAmount(), 0.99f); // switching off fades out as well
}

} // namespace
} // namespace kestrum::test
