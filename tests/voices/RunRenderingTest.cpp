// The engine renders each voice in runs of samples; a design that derives its coefficients once
// per run must still produce exactly what it produces one sample at a time. A coefficient cached
// across a run boundary (kept from the previous record) or across a note start shows up here as
// the first differing sample.

#include "tests/voices/ChannelDefaults.h"
#include "tests/voices/VoiceTestSupport.h"
#include "tests/voices/kick/Kik9TestSupport.h"
#include "voices/VoiceFactory.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace kestrum::test
{
namespace
{

struct RunCase
{
    const char* name;
    VoiceType design;
    ChannelParameters first;  // the record of the runs before the change
    ChannelParameters second; // the record after it, at a run boundary, mid-note
};

ChannelParameters kick(int model, float decay)
{
    ChannelParameters p;
    selectKickModel(p, model);
    p.kik9Decay = decay;
    p.kik9AltDecay = decay * 0.4f;
    return p;
}

ChannelParameters withTone(ChannelParameters p, float tone, float decay)
{
    p.tone = tone;
    p.decay = decay;
    p.sp1200Cutoff = tone;
    p.filterCutoff = tone;
    p.sh101Cutoff = tone;
    return p;
}

std::vector<RunCase> runCases()
{
    return {
        { "kick main model, decay turned", VoiceType::Kik9, kick(1, 0.58f), kick(1, 0.2f) },
        { "kick switched to model 4 mid-note", VoiceType::Kik9, kick(1, 0.58f), kick(4, 0.58f) },
        { "snare", VoiceType::Snare808, snareDefaults(), withTone(snareDefaults(), 0.9f, 0.2f) },
        { "rim shot", VoiceType::RimShot808, rimDefaults(), withTone(rimDefaults(), 0.2f, 0.3f) },
        { "closed hat", VoiceType::ClosedHat808, closedHatDefaults(), withTone(closedHatDefaults(), 0.8f, 0.1f) },
        { "open hat", VoiceType::TevHat9Open, openHatDefaults(), withTone(openHatDefaults(), 0.8f, 0.1f) },
        { "general drum", VoiceType::GeneralDrumA, generalDrumDefaults(), withTone(generalDrumDefaults(), 0.9f, 0.3f) },
        { "bass", VoiceType::BassBin, bassDefaults(), withTone(bassDefaults(), 0.9f, 0.3f) },
        { "chord", VoiceType::ChordPuller, chordDefaults(), withTone(chordDefaults(), 0.1f, 0.3f) },
    };
}

TEST(RunRendering, EveryDesignRendersARunExactlyAsSampleBySample)
{
    // Uneven runs, a note restarted at a run boundary while the first still sounds, and the record
    // changed at a later boundary.
    const std::vector<int> runs { 1, 7, 64, 256, 3, 200, 256, 256, 100, 256, 256 };
    constexpr size_t retriggerBefore = 4;
    constexpr size_t changeBefore = 6;

    for (const auto& c : runCases())
    {
        SCOPED_TRACE(c.name);
        auto bySample = createVoice(c.design);
        bySample->prepare(testRate);
        auto byRun = bySample->clone();
        bySample->trigger(0.9f, 1.0f);
        byRun->trigger(0.9f, 1.0f);

        std::vector<float> expected, actual;
        for (size_t r = 0; r < runs.size(); ++r)
        {
            if (r == retriggerBefore)
            {
                bySample->trigger(0.6f, 1.5f);
                byRun->trigger(0.6f, 1.5f);
            }
            const auto& p = r < changeBefore ? c.first : c.second;
            for (int i = 0; i < runs[r]; ++i)
                expected.push_back(bySample->process(p));
            std::vector<float> run(static_cast<size_t>(runs[r]));
            byRun->processRun(p, run.data(), runs[r]);
            actual.insert(actual.end(), run.begin(), run.end());
        }

        ASSERT_EQ(actual.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i)
            ASSERT_EQ(actual[i], expected[i]) << "sample " << i;
        EXPECT_GT(peak(expected), 0.01f) << "the case must actually sound";
    }
}

} // namespace
} // namespace kestrum::test
