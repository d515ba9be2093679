// Voices that come to rest. A design whose decays have ended rests: it must then be exactly
// silent, stay so until its next note, and a voice whose rest was skipped (one call for a whole
// run, as the engine makes) must play its next note exactly as one that was asked for every
// resting sample one at a time - same noise, same oscillators, same switch crossfade.

#include "tests/voices/ChannelDefaults.h"
#include "tests/voices/VoiceTestSupport.h"
#include "voices/VoiceFactory.h"
#include "voices/blocks/XorshiftJump.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace kestrum::test
{
namespace
{

struct RestCase
{
    const char* name;
    VoiceType design;
    ChannelParameters setting;
    int restsWithin; // samples after a note by which the design must be resting
};

std::vector<RestCase> restCases()
{
    auto shortChord = chordDefaults();
    shortChord.sh101Release = 0.04f;
    shortChord.genCSemMode = 1.0f; // the crossfade must also catch up
    auto shortDrum = generalDrumDefaults();
    shortDrum.sh101Release = 0.04f;
    auto limitedSnare = snareDefaults();
    limitedSnare.snareLimit = 1.0f;
    limitedSnare.sp1200On = 0.5f;
    auto ladderedOpenHat = openHatDefaults();
    ladderedOpenHat.hat9RfBypass = 0.0f;
    ladderedOpenHat.hat9RfCutoff = 60.0f;
    ladderedOpenHat.hat9RfRes = 70.0f;
    ladderedOpenHat.hat9Gs3Eq.enabled = 1.0f;
    ladderedOpenHat.hat9Gs3Eq.post = 0.0f;
    ladderedOpenHat.hat9Dac12 = 1.0f;
    ChannelParameters kick;
    kick.volume = 1.0f;
    auto compressedKick = kick;
    compressedKick.kik9Compression = 0.8f; // the tape compressor's memory must end too
    return {
        { "kick, main model", VoiceType::Kik9, kick, 48000 * 10 },
        { "kick, main model compressed", VoiceType::Kik9, compressedKick, 48000 * 10 },
        { "rim shot", VoiceType::RimShot808, rimDefaults(), 48000 * 5 },
        { "closed hat", VoiceType::ClosedHat808, closedHatDefaults(), 48000 * 5 },
        { "open hat", VoiceType::TevHat9Open, openHatDefaults(), 48000 * 10 },
        { "open hat through ladder and equaliser", VoiceType::TevHat9Open, ladderedOpenHat, 48000 * 10 },
        { "snare", VoiceType::Snare808, snareDefaults(), 48000 * 30 },
        { "snare, limited and held", VoiceType::Snare808, limitedSnare, 48000 * 30 },
        { "general drum", VoiceType::GeneralDrumA, shortDrum, 48000 * 2 },
        { "chord", VoiceType::ChordPuller, shortChord, 48000 * 2 },
    };
}

// Renders until the voice rests, in runs of 256; the samples it took, or -1.
int renderUntilResting(DrumVoice& voice, const ChannelParameters& p, int limit)
{
    std::vector<float> run(256);
    for (int done = 0; done < limit; done += 256)
    {
        if (voice.isResting())
            return done;
        voice.processRun(p, run.data(), 256);
    }
    return voice.isResting() ? limit : -1;
}

TEST(RestingVoice, ARestingVoiceIsExactlySilentAndSkippingItChangesNothing)
{
    for (const auto& c : restCases())
    {
        SCOPED_TRACE(c.name);
        auto voice = createVoice(c.design);
        voice->prepare(testRate);
        voice->trigger(1.0f, 1.0f);
        ASSERT_GE(renderUntilResting(*voice, c.setting, c.restsWithin), 0) << "never came to rest";

        // Two copies rest for the same time: one asked sample by sample, one in a single run.
        auto bySample = voice->clone();
        auto skipped = voice->clone();
        constexpr int rest = 12345;
        std::vector<float> run(256);
        for (int i = 0; i < rest; ++i)
            ASSERT_EQ(bySample->process(c.setting), 0.0f) << "sample " << i << " of the rest";
        for (int left = rest; left > 0; left -= 256)
        {
            const int n = std::min(left, 256);
            std::fill(run.begin(), run.end(), 1.0f);
            skipped->processRun(c.setting, run.data(), n);
            for (int i = 0; i < n; ++i)
                ASSERT_EQ(run[static_cast<size_t>(i)], 0.0f);
        }

        // The next note: audible, and the same bit for bit.
        bySample->trigger(0.8f, 1.0f);
        skipped->trigger(0.8f, 1.0f);
        const auto a = renderSamples(*bySample, c.setting, 4800);
        const auto b = renderSamples(*skipped, c.setting, 4800);
        EXPECT_GT(peak(a), 0.01f);
        EXPECT_EQ(a, b);
    }
}

TEST(RestingVoice, RunsEndTheNoteAtTheSampleThatSampleBySampleEndsIt)
{
    // Designs render a run stage by stage in stretches; the note's end and the rest must still
    // fall on the same sample wherever the stretches and runs happen to split it, and the next
    // note (which catches up what the rest skipped) must be the same too.
    const int runLengths[] = { 37, 64, 129, 5, 256, 1, 63 };
    for (const auto& c : restCases())
    {
        SCOPED_TRACE(c.name);
        auto bySample = createVoice(c.design);
        bySample->prepare(testRate);
        auto byRun = bySample->clone();
        bySample->trigger(1.0f, 1.0f);
        byRun->trigger(1.0f, 1.0f);

        std::vector<float> expected, actual, run(256);
        int restedAt = -1;
        for (int i = 0; i < c.restsWithin && restedAt < 0; ++i)
        {
            expected.push_back(bySample->process(c.setting));
            if (bySample->isResting())
                restedAt = i + 1;
        }
        ASSERT_GT(restedAt, 0) << "never came to rest";
        for (size_t r = 0; static_cast<int>(actual.size()) < restedAt + 300; ++r)
        {
            const int n = runLengths[r % std::size(runLengths)];
            const int start = static_cast<int>(actual.size());
            byRun->processRun(c.setting, run.data(), n);
            actual.insert(actual.end(), run.begin(), run.begin() + n);
            // Resting once the run reached the rest, not before.
            ASSERT_EQ(byRun->isResting(), start + n >= restedAt) << "run ending at " << start + n;
        }
        for (int i = restedAt; i < static_cast<int>(actual.size()); ++i)
            expected.push_back(bySample->process(c.setting));
        ASSERT_EQ(actual, expected);

        bySample->trigger(0.7f, 1.2f);
        byRun->trigger(0.7f, 1.2f);
        EXPECT_EQ(renderSamples(*bySample, c.setting, 2400), renderSamples(*byRun, c.setting, 2400));
    }
}

TEST(RestingVoice, TheNoiseRunsOnThroughARestAndAReset)
{
    // A note after a rest must not start from the noise the last note started from: the register
    // catches up by exactly the draws the rest would have made, and a reset keeps that.
    auto voice = createVoice(VoiceType::Snare808);
    voice->prepare(testRate);
    voice->trigger(1.0f, 1.0f);
    ASSERT_GE(renderUntilResting(*voice, snareDefaults(), 48000 * 30), 0);
    const uint32_t atRest = voice->getNoiseState();
    auto resetAtOnce = voice->clone();
    std::vector<float> run(1000);
    voice->processRun(snareDefaults(), run.data(), 1000);
    EXPECT_EQ(voice->getNoiseState(), atRest) << "a resting voice draws no noise";
    voice->reset();
    resetAtOnce->reset();
    EXPECT_NE(resetAtOnce->getNoiseState(), atRest) << "the rest so far was caught up";
    EXPECT_EQ(voice->getNoiseState(), dsp::xorshiftJump(resetAtOnce->getNoiseState(), 1000));
}

TEST(RestingVoice, TheNoiseJumpEqualsDrawingEveryStep)
{
    for (uint64_t n : { 0ull, 1ull, 2ull, 31ull, 32ull, 1000ull, 65537ull, 1234567ull })
    {
        dsp::WhiteNoise drawn;
        for (uint64_t i = 0; i < n; ++i)
            drawn.next();
        dsp::WhiteNoise jumped;
        jumped.skip(n);
        EXPECT_EQ(jumped.state, drawn.state) << n;
    }
}

TEST(RestingVoice, ANoteDuringItsDecayDoesNotRest)
{
    // The rest level is far below hearing: a snare is still running 1 s after its note, and a
    // fresh note wakes a resting voice at once.
    auto voice = createVoice(VoiceType::Snare808);
    voice->prepare(testRate);
    voice->trigger(1.0f, 1.0f);
    renderSamples(*voice, snareDefaults(), 48000);
    EXPECT_FALSE(voice->isResting());
    ASSERT_GE(renderUntilResting(*voice, snareDefaults(), 48000 * 30), 0);
    voice->trigger(1.0f, 1.0f);
    EXPECT_FALSE(voice->isResting());
    EXPECT_GT(peak(renderSamples(*voice, snareDefaults(), 2400)), 0.05f);
}

} // namespace
} // namespace kestrum::test
