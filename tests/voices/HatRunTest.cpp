// The hats render their runs in chunks, stage by stage, and may come to rest part way through a
// chunk. Rendered in runs of awkward lengths through whole notes, their rests and the notes after
// them, with the record switching back and forth, they must give exactly what process() gives
// one sample at a time.

#include "tests/voices/ChannelDefaults.h"
#include "tests/voices/VoiceTestSupport.h"
#include "voices/VoiceFactory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace kestrum::test
{
namespace
{

struct HatRunCase
{
    const char* name;
    VoiceType design;
    ChannelParameters a; // the record alternates between these every few thousand samples
    ChannelParameters b;
};

std::vector<HatRunCase> hatRunCases()
{
    auto closedShort = closedHatDefaults();
    closedShort.decay = 0.02f;
    auto closedDriven = closedShort;
    closedDriven.hatSaturation = 0.9f;
    closedDriven.tone = 0.2f;
    // A pitch at which the fastest square moves more than 6 radians a sample: the per-sample path.
    auto closedHigh = closedShort;
    closedHigh.tune = 11000.0f;

    auto openShort = openHatDefaults();
    openShort.hat9OpenDecay = 0.03f;
    auto openLaddered = openShort;
    openLaddered.hat9RfBypass = 0.0f;
    openLaddered.hat9RfCutoff = 55.0f;
    openLaddered.hat9RfRes = 60.0f;
    auto openLadderMoved = openLaddered; // the glides are still moving when the voice rests
    openLadderMoved.hat9RfCutoff = 75.0f;
    openLadderMoved.hat9RfRes = 20.0f;
    auto openPreEq = openShort;
    openPreEq.hat9Gs3Eq.post = 0.0f;
    openPreEq.hat9Dac12 = 0.0f;
    openPreEq.hat9EqSat = 0.0f;
    auto openEqOut = openPreEq; // the equaliser crossfades out and in, one band switched off
    openEqOut.hat9Gs3Eq.enabled = 0.0f;
    openEqOut.hat9Gs3Eq.bandEnabled[1] = 0.0f;
    openEqOut.hat9Gs3Eq.shape[2] = 7.0f; // a two-section band

    return {
        { "closed hat", VoiceType::ClosedHat808, closedShort, closedDriven },
        { "closed hat, high and low pitch", VoiceType::ClosedHat808, closedShort, closedHigh },
        { "open hat", VoiceType::TevHat9Open, openShort, openShort },
        { "open hat, ladder gliding", VoiceType::TevHat9Open, openLaddered, openLadderMoved },
        { "open hat, equaliser switching", VoiceType::TevHat9Open, openPreEq, openEqOut },
    };
}

TEST(HatRuns, RunsOfAnyLengthThroughNotesAndRestsMatchSampleBySample)
{
    const int lengths[] = { 1, 63, 64, 65, 129, 7, 300, 2, 191 };
    constexpr int total = 48000 * 3;
    // The second note cuts into the first; after each of the first rests another note follows
    // 37 samples later, while the record's glides are still moving.
    std::vector<int> notes { 0, 48000, 48000 + 700 };
    constexpr int switchEvery = 600;

    for (const auto& c : hatRunCases())
    {
        SCOPED_TRACE(c.name);
        auto bySample = createVoice(c.design);
        bySample->prepare(testRate);
        auto byRun = bySample->clone();

        auto pending = notes;
        int rests = 0;
        std::vector<float> run(300);
        for (int at = 0, k = 0; at < total; ++k)
        {
            if (! pending.empty() && at == pending.front())
            {
                const float velocity = rests % 2 == 0 ? 1.0f : 0.7f;
                bySample->trigger(velocity, 1.0f);
                byRun->trigger(velocity, 1.0f);
                pending.erase(pending.begin());
                continue;
            }
            // Runs end where a note starts or the record switches, as the engine's runs do.
            const int nextNote = pending.empty() ? total : pending.front();
            const int n = std::min({ lengths[k % 9], nextNote - at, (at / switchEvery + 1) * switchEvery - at,
                                     total - at });
            const auto& p = (at / switchEvery) % 2 == 0 ? c.a : c.b;

            const bool restingBefore = byRun->isResting();
            byRun->processRun(p, run.data(), n);
            for (int i = 0; i < n; ++i)
                ASSERT_EQ(run[static_cast<size_t>(i)], bySample->process(p)) << "sample " << at + i;
            ASSERT_EQ(byRun->isResting(), bySample->isResting()) << "after sample " << at + n;
            at += n;
            if (! restingBefore && byRun->isResting() && ++rests <= 2)
            {
                pending.push_back(at + 37);
                std::sort(pending.begin(), pending.end());
            }
        }
        EXPECT_GE(rests, 3) << "the notes must come to rest within the render";
    }
}

} // namespace
} // namespace kestrum::test
