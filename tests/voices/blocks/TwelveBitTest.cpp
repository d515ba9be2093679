/*
 * Checks the 12-bit helpers: a quantiser that snaps to multiples of 1/2047 within ±1, a converter
 * that pulls the quantised value towards the previous sample before a soft saturation, and a
 * sample-and-hold. The sample-and-hold keeps its clock in holdPhase and its last quantised value
 * in heldSample, both of which the tests read directly. restart() makes the next process() take a
 * fresh value, and the amount sets both the hold rate and the dry/wet blend.
 */
#include "voices/blocks/TwelveBit.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kestrum::test
{
namespace
{

TEST(TwelveBit, QuantiserSnapsToStepsOf1Over2047AndHoldsTheRails)
{
    for (int i = 0; i < 20000; ++i)
    {
        const float x = std::sin(0.001234f * static_cast<float>(i));
        const float q = quantise12Bit(x);
        const float steps = q * 2047.0f;
        // Being a whole number of 1/2047 steps means the output is exactly on the 12-bit grid. The
        // next check says rounding is to the nearest step, never more than half a step off.
        EXPECT_NEAR(steps, std::round(steps), 1e-3f) << x;
        EXPECT_LE(std::abs(q - x), 0.5f / 2047.0f + 1e-6f) << x;
    }

    struct Case
    {
        float in, out;
    };
    const Case rails[] = { { 1.0f, 1.0f }, { -1.0f, -1.0f }, { 3.0f, 1.0f }, { -3.0f, -1.0f }, { 0.0f, 0.0f } };
    for (const auto& c : rails)
        EXPECT_EQ(quantise12Bit(c.in), c.out) << c.in;
}

TEST(TwelveBit, ConverterRepeatsItselfOnSteadyInputAndSmearsAQuarterTowardsThePreviousSample)
{
    const float x = 0.3f;
    EXPECT_EQ(converter12Bit(x, x), converter12Bit(x, x));

    // With a silent previous sample the quantised value moves a quarter of the way to 0.
    const float q = quantise12Bit(x);
    const float steady = converter12Bit(x, x);
    const float smeared = converter12Bit(x, 0.0f);
    // Models the converter: with a previous sample of 0, a quarter smear leaves 0.75·q (about
    // 0.225 for x = 0.3). That value then goes through a 95/5 blend of linear and normalised tanh,
    // which maps ±1 onto ±1.
    const float shape = [](float m) { return 0.95f * m + 0.05f * std::tanh(1.1f * m) / std::tanh(1.1f); }(0.75f * q);
    EXPECT_NEAR(smeared, shape, 1e-6f);
    EXPECT_LT(smeared, steady);

    for (float in : { -5.0f, -1.0f, 1.0f, 5.0f })
        for (float prev : { -5.0f, 0.0f, 5.0f })
            EXPECT_LE(std::abs(converter12Bit(in, prev)), 1.0f);
}

TEST(TwelveBit, SampleHoldAtZeroIsBypassedEntirely)
{
    SampleHold12Bit hold;
    hold.restart();
    for (int i = 0; i < 1000; ++i)
    {
        const float y = 0.8f * std::sin(0.05f * static_cast<float>(i));
        EXPECT_EQ(hold.process(y, 0.0f, 1.0f / 48000.0f), y);
    }
    // Amount 0 leaves the clock at 1.0 and the held value at 0. That is the state restart()
    // leaves, so nothing was sampled.
    EXPECT_EQ(hold.holdPhase, 1.0f); // the clock did not run
    EXPECT_EQ(hold.heldSample, 0.0f);
}

TEST(TwelveBit, SampleHoldRateFallsWithTheAmountAndBlendsByIt)
{
    struct Case
    {
        float amount;
        int holdsPerSecond;
    };
    const Case cases[] = { { 0.5f, 19040 }, { 1.0f, 12040 }, { 0.25f, 22540 }, { 0.001f, 26026 } };

    for (const auto& c : cases)
    {
        SampleHold12Bit hold;
        int holds = 0;
        for (int i = 0; i < 48000; ++i)
        {
            const float y = 0.7f * std::sin(0.0123f * static_cast<float>(i));
            const float before = hold.holdPhase;
            const float out = hold.process(y, c.amount, 1.0f / 48000.0f);
            // A hold is counted whenever holdPhase wraps downward, so holds is the number of fresh
            // samples taken in one second.
            holds += hold.holdPhase < before ? 1 : 0;

            // Held values are 12-bit; the output is the input moved by `amount` towards the
            // saturated held value (half and half at 0.5).
            ASSERT_NEAR(hold.heldSample * 2047.0f, std::round(hold.heldSample * 2047.0f), 1e-3f);
            // The wet gain grows with the amount, for example 1.03 + 0.24·0.5 = 1.15 at half
            // amount.
            const float wet = std::tanh((1.03f + 0.24f * c.amount) * hold.heldSample);
            ASSERT_NEAR(out, (1.0f - c.amount) * y + c.amount * wet, 1e-6f);
        }
        EXPECT_NEAR(holds, c.holdsPerSecond, 1) << c.amount;
    }
}

TEST(TwelveBit, SampleHoldTakesAFreshValueOnTheFirstSampleAfterARestart)
{
    SampleHold12Bit hold;
    hold.heldSample = 0.5f;
    hold.holdPhase = 0.2f;
    // The earlier phase of 0.2 would otherwise delay the next hold. After restart, the very first
    // process() must sample regardless.
    hold.restart();
    hold.process(-0.4f, 0.5f, 1.0f / 48000.0f);
    EXPECT_NEAR(hold.heldSample, quantise12Bit(std::tanh(1.275f * -0.4f)), 1e-7f);
}

} // namespace
} // namespace kestrum::test
