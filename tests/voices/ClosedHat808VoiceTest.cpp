#include "voices/ClosedHat808Voice.h"

#include "tests/voices/ChannelDefaults.h"
#include "tests/voices/VoiceTestSupport.h"

#include <gtest/gtest.h>

namespace kestrum::test
{
namespace
{

using test::closedHatDefaults;
using test::renderSamples;

TEST(ClosedHat808Voice, OscillatorPhasesRunOnAcrossTriggers)
{
    ClosedHat808Voice voice;
    voice.prepare(test::testRate);
    renderSamples(voice, closedHatDefaults(), 777);
    ClosedHat808Voice untriggered = voice;

    voice.trigger(1.0f, 1.0f);
    EXPECT_EQ(voice.oscillatorPhases(), untriggered.oscillatorPhases());
    renderSamples(voice, closedHatDefaults(), 100);
    renderSamples(untriggered, closedHatDefaults(), 100);
    EXPECT_EQ(voice.oscillatorPhases(), untriggered.oscillatorPhases());

    voice.reset();
    for (float ph : voice.oscillatorPhases())
        EXPECT_EQ(ph, 0.0f);
}

TEST(ClosedHat808Voice, ARetriggerRestartsOnlyTheEnvelopes)
{
    // With the drive at 0 nothing after the envelopes remembers the previous note, so a hat
    // struck twice sounds, from its second stroke on, exactly like one struck only then. The one
    // struck only then has rested until its stroke, so this also holds the warm-up of its filter
    // chain to the chain that never stopped - at the slowest tone, where the filters remember
    // longest, and at a high rate, where they remember for more samples.
    for (double rate : { test::testRate, 192000.0 })
        for (float tone : { 0.0f, 1.0f })
        {
            SCOPED_TRACE(rate);
            SCOPED_TRACE(tone);
            auto p = closedHatDefaults();
            p.hatSaturation = 0.0f;
            p.tone = tone;

            ClosedHat808Voice twice;
            twice.prepare(rate);
            ClosedHat808Voice once = twice;

            twice.trigger(1.0f, 1.0f);
            const auto first = renderSamples(twice, p, 1000);
            ASSERT_GT(test::peak(first), 0.05f);
            renderSamples(once, p, 1000);
            ASSERT_TRUE(once.isResting());
            ASSERT_FALSE(twice.isResting());

            twice.trigger(0.7f, 1.0f);
            once.trigger(0.7f, 1.0f);
            EXPECT_EQ(renderSamples(twice, p, 2000), renderSamples(once, p, 2000));
        }
}

} // namespace
} // namespace kestrum::test
