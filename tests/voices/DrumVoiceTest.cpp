/*
 * Tests drum voices built through the factory, along with the small DSP blocks they share. The
 * voice tests check that each design reports its own type, that trigger clamps its inputs, that
 * the noise state runs on across notes, that clones match sample for sample, and that the
 * synthesisers stay silent when no note is sounding. The block tests pin a ramp's step size, the
 * velocity curve's two ends and the one-pole filter's cutoff limits.
 */
#include "voices/DrumVoice.h"
#include "voices/VoiceFactory.h"

#include "tests/voices/VoiceTestSupport.h"

#include <gtest/gtest.h>

namespace kestrum::test
{
namespace
{

constexpr VoiceType allTypes[] = { VoiceType::Kik9,         VoiceType::Snare808,    VoiceType::RimShot808,
                                   VoiceType::ClosedHat808, VoiceType::TevHat9Open, VoiceType::GeneralDrumA,
                                   VoiceType::BassBin,      VoiceType::ChordPuller };

TEST(DrumVoice, FactoryBuildsEachTypeAndAnUnknownTypeIsSilent)
{
    for (auto type : allTypes)
        EXPECT_EQ(createVoice(type)->getType(), type);

    // A type value the factory does not map to any design must still give a working voice whose
    // output is always zero.
    auto unknown = createVoice(static_cast<VoiceType>(12));
    unknown->prepare(48000.0);
    unknown->trigger(1.0f, 1.0f);
    ChannelParameters p;
    p.volume = 1.0f;
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ(unknown->process(p), 0.0f);
}

TEST(DrumVoice, TriggerClampsVelocityAndPitchRatio)
{
    struct Case
    {
        float velocity, ratio, expectedVelocity, expectedRatio;
    };
    // Velocity is held to between 0.05 and 1, and the pitch ratio to between 0.125 and 8. For
    // example, 0 becomes 0.05 and 20 becomes 8, while values already in range pass through
    // unchanged.
    const Case cases[] = { { 0.0f, 20.0f, 0.05f, 8.0f },
                           { 2.0f, 0.01f, 1.0f, 0.125f },
                           { 0.5f, 1.5f, 0.5f, 1.5f } };

    for (auto type : allTypes)
        for (const auto& c : cases)
        {
            auto voice = createVoice(type);
            voice->trigger(c.velocity, c.ratio);
            EXPECT_FLOAT_EQ(voice->getVelocity(), c.expectedVelocity);
            EXPECT_FLOAT_EQ(voice->getPitchRatio(), c.expectedRatio);
        }
}

TEST(DrumVoice, NoiseStartsFromItsSeedAndRunsOnAcrossResetsAndPrepares)
{
    // A single draw from a default-seeded generator pins the generator's step, so the state the
    // snare reports can be checked against it.
    dsp::WhiteNoise noise;
    noise.next();
    EXPECT_EQ(noise.state, 0x87985aa5u);

    auto voice = createVoice(VoiceType::Snare808);
    EXPECT_EQ(voice->getNoiseState(), 0x12345678u);
    voice->prepare(48000.0);
    ChannelParameters p;
    voice->trigger(1.0f, 1.0f);
    for (int i = 0; i < 100; ++i)
        voice->process(p); // the snare draws noise every sample
    const auto running = voice->getNoiseState();
    ASSERT_NE(running, 0x12345678u);

    // Neither reset nor prepare reseeds the noise, so notes do not repeat the same random
    // sequence.
    voice->reset();
    EXPECT_EQ(voice->getNoiseState(), running);
    voice->prepare(96000.0);
    EXPECT_EQ(voice->getNoiseState(), running);
    EXPECT_FLOAT_EQ(voice->getSampleRate(), 96000.0f);
}

TEST(DrumVoice, ClonesAreIndependentCopiesWithTheSameState)
{
    for (auto type : allTypes)
    {
        auto voice = createVoice(type);
        voice->prepare(44100.0);
        // The clone is taken before either voice is triggered. Identical output over 2000 samples
        // then shows that every piece of running state was copied and that the two voices share
        // none of it.
        auto copy = voice->clone();
        EXPECT_EQ(copy->getType(), type);

        ChannelParameters p;
        p.volume = 1.0f;
        voice->trigger(0.9f, 1.0f);
        copy->trigger(0.9f, 1.0f);
        for (int i = 0; i < 2000; ++i)
            ASSERT_EQ(voice->process(p), copy->process(p)) << "type " << static_cast<int>(type) << " sample " << i;
    }
}

TEST(DrumVoice, EachSynthIsSilentBeforeItsFirstNoteAndAfterReset)
{
    for (auto type : { VoiceType::GeneralDrumA, VoiceType::BassBin, VoiceType::ChordPuller })
    {
        SCOPED_TRACE(static_cast<int>(type));
        auto voice = createVoice(type);
        voice->prepare(test::testRate);
        ChannelParameters p;
        p.volume = 1.0f;
        for (float s : test::renderSamples(*voice, p, 2000))
            ASSERT_EQ(s, 0.0f);

        voice->trigger(1.0f, 1.0f);
        test::renderSamples(*voice, p, 2000);
        voice->reset();
        for (float s : test::renderSamples(*voice, p, 2000))
            ASSERT_EQ(s, 0.0f);
    }
}

TEST(DspBlocks, LinearRampMovesInWholeSamplesAndJumpsWithoutLength)
{
    dsp::LinearRamp ramp;
    // Given a length of 4, the ramp rises from 0 to 1 in steps of 0.25 and then holds at 1. A ramp
    // with no length set jumps straight to its target.
    ramp.reset(4);
    ramp.setTargetValue(1.0f);
    const float expected[] = { 0.25f, 0.5f, 0.75f, 1.0f, 1.0f };
    for (float e : expected)
        EXPECT_FLOAT_EQ(ramp.getNextValue(), e);

    dsp::LinearRamp jump;
    jump.setTargetValue(0.7f);
    EXPECT_FLOAT_EQ(jump.getNextValue(), 0.7f);
    EXPECT_FALSE(jump.isSmoothing());
}

TEST(DspBlocks, VelocityGainCurveEnds)
{
    // The gain is the floor plus a curve term times one minus the floor. At velocity 0.05 the
    // curve term is 0.34, and at velocity 1 it is 1.18. Velocities above 1 are treated as 1.
    EXPECT_NEAR(dsp::velocityGain(0.05f, 0.22f), 0.22f + 0.34f * 0.78f, 1e-6f);
    EXPECT_NEAR(dsp::velocityGain(1.0f, 0.22f), 0.22f + 1.18f * 0.78f, 1e-6f);
    EXPECT_NEAR(dsp::velocityGain(3.0f, 0.5f), dsp::velocityGain(1.0f, 0.5f), 1e-7f);
}

TEST(DspBlocks, OnePoleLimitsItsCutoff)
{
    // The cutoff is held to at least 10 Hz and at most 0.45 of the sample rate, which is 21600 Hz
    // at 48 kHz.
    EXPECT_FLOAT_EQ(dsp::OnePole::coefficientFor(2.0f, 48000.0f), dsp::OnePole::coefficientFor(10.0f, 48000.0f));
    EXPECT_FLOAT_EQ(dsp::OnePole::coefficientFor(40000.0f, 48000.0f),
                    dsp::OnePole::coefficientFor(0.45f * 48000.0f, 48000.0f));
}

} // namespace
} // namespace kestrum::test
