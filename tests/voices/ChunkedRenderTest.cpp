// The snare, rim shot and bass render a run in chunks, stage by stage over small arrays. Whatever
// the run lengths (shorter than a chunk, a chunk and a bit, ragged), and wherever a note starts or
// the voice comes to rest inside a chunk, the run must be what rendering sample by sample gives,
// bit for bit, and the voice must rest at the same sample. Each case switches on a stage that
// has its own loop (sample-and-hold, limiter, LFO destinations, sub oscillators).

#include "tests/voices/ChannelDefaults.h"
#include "tests/voices/VoiceTestSupport.h"
#include "voices/VoiceFactory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace kestrum::test
{
namespace
{

struct ChunkCase
{
    const char* name;
    VoiceType design;
    ChannelParameters setting;
    bool rests;      // whether the design must come to rest after each note
    int noteSamples; // how long each note is rendered (long enough to rest where it rests)
};

std::vector<ChunkCase> chunkCases()
{
    auto heldSnare = snareDefaults();
    heldSnare.sp1200On = 0.6f;
    heldSnare.snareLimit = 1.0f;
    heldSnare.sp1200Resonance = 0.9f;
    auto darkSnare = snareDefaults();
    darkSnare.osc2On = 0.0f;
    darkSnare.sp1200Cutoff = 0.05f;
    darkSnare.sp1200Resonance = 0.8f;
    darkSnare.decay = 0.0035f;
    darkSnare.shape = 0.0f;

    auto drivenRim = rimDefaults();
    drivenRim.rimDrive = 1.0f;
    drivenRim.rimSnap = 1.0f;
    drivenRim.rimDecay = 0.003f;
    drivenRim.rimHighPass = 1.0f;

    auto bassPitch = bassDefaults();
    bassPitch.sh101LfoDestination = 1;
    bassPitch.sh101LfoRate = 7.0f;
    bassPitch.sh101SubType = 1;
    bassPitch.sh101SubDetune = 12.0f;
    auto bassFilter = bassDefaults();
    bassFilter.sh101LfoDestination = 2;
    bassFilter.sh101SubType = 2;
    bassFilter.sh101FilterEnv = -0.7f;
    bassFilter.sh101Resonance = 0.9f;
    auto bassWidth = bassDefaults();
    bassWidth.sh101LfoDestination = 3;
    bassWidth.sh101LfoAmount = 1.0f;
    bassWidth.sh101Octave = 4;
    bassWidth.sh101Release = 0.04f; // the amplitude envelope ends at exactly zero mid-run

    return {
        { "snare", VoiceType::Snare808, snareDefaults(), true, 48000 * 30 },
        { "snare, held and limited", VoiceType::Snare808, heldSnare, true, 48000 * 30 },
        { "snare, one body, filter nearly closed", VoiceType::Snare808, darkSnare, true, 48000 * 30 },
        { "rim shot", VoiceType::RimShot808, rimDefaults(), true, 48000 * 5 },
        { "rim shot, driven, short and high-passed", VoiceType::RimShot808, drivenRim, true, 48000 * 5 },
        { "bass", VoiceType::BassBin, bassDefaults(), false, 24000 },
        { "bass, LFO to pitch, detuned sub", VoiceType::BassBin, bassPitch, false, 24000 },
        { "bass, LFO to filter, narrow sub, closing envelope", VoiceType::BassBin, bassFilter, false, 24000 },
        { "bass, LFO to pulse width, short release", VoiceType::BassBin, bassWidth, false, 24000 },
    };
}

uint32_t bitsOf(float x)
{
    uint32_t u;
    std::memcpy(&u, &x, sizeof u);
    return u;
}

TEST(ChunkedRender, RaggedRunsRenderExactlyAsSampleBySample)
{
    // Shorter than a chunk, exactly one, one either side, several and a bit.
    const int runLengths[] = { 1, 63, 64, 65, 127, 129, 7, 200, 512, 1000, 3 };
    constexpr int runKinds = static_cast<int>(sizeof runLengths / sizeof runLengths[0]);

    for (const auto& c : chunkCases())
    {
        SCOPED_TRACE(c.name);
        auto bySample = createVoice(c.design);
        bySample->prepare(testRate);
        auto byRun = bySample->clone();

        // A note, a second one struck during it, then (after its rest) one at another pitch.
        struct Note
        {
            float velocity, pitchRatio;
            int samples;
        };
        const Note notes[] = { { 0.9f, 1.0f, 3001 }, { 0.6f, 1.5f, c.noteSamples }, { 0.75f, 0.8f, 4800 } };

        int kind = 0;
        int64_t sample = 0;
        float loudest = 0.0f;
        for (const auto& note : notes)
        {
            bySample->trigger(note.velocity, note.pitchRatio);
            byRun->trigger(note.velocity, note.pitchRatio);
            bool rested = false;
            std::vector<float> run;
            for (int left = note.samples; left > 0;)
            {
                const int n = std::min(left, runLengths[kind++ % runKinds]);
                run.assign(static_cast<size_t>(n), 1.0f);
                byRun->processRun(c.setting, run.data(), n);
                for (int i = 0; i < n; ++i, ++sample)
                {
                    const float expected = bySample->process(c.setting);
                    ASSERT_EQ(bitsOf(run[static_cast<size_t>(i)]), bitsOf(expected)) << "sample " << sample;
                    loudest = std::max(loudest, std::abs(expected));
                }
                ASSERT_EQ(byRun->isResting(), bySample->isResting()) << "after sample " << sample;
                rested = rested || bySample->isResting();
                left -= n;
            }
            if (&note == &notes[1])
                EXPECT_EQ(rested, c.rests) << "whether the voice came to rest";
        }
        EXPECT_GT(loudest, 0.01f) << "the case must actually sound";
    }
}

} // namespace
} // namespace kestrum::test
