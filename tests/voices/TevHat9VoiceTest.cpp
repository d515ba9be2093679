/*
 * Tests the sample table block on its own: loading an 8-bit WAV into a table with its mean
 * removed, falling back to silence on an unusable file, and the per-note player that startPlayer
 * creates and renderPlayer advances by one output sample per call. Each test builds its WAV bytes
 * with tableBytes and pcmWav, then calls prepare to set the table-to-output rate ratio before
 * rendering. renderPlayer takes the player, a decay time in seconds, a tune in semitones and an
 * accent value that it may raise.
 */
#include "voices/TevHat9Voice.h"

#include "tests/voices/VoiceTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace kestrum::test
{
namespace
{

using test::pcmWav;

// Calls byteAt once per index; the default count fills exactly one table, and a larger or smaller
// count makes over-long or too-short data.
std::vector<uint8_t> tableBytes(const std::function<uint8_t(int)>& byteAt, int count = TevHat9Voice::tableSize)
{
    std::vector<uint8_t> data(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        data[static_cast<size_t>(i)] = byteAt(i);
    return data;
}

TEST(TevHat9Voice, TableHoldsTheRecordingWithItsMeanRemoved)
{
    // Bytes 128 + 64 for the first quarter, 128 elsewhere: mean 0.125 of full scale.
    const auto wav = pcmWav(tableBytes([](int i) { return static_cast<uint8_t>(i < 8192 ? 192 : 128); }));
    TevHat9Voice block;
    ASSERT_TRUE(block.loadFromWav(wav.data(), wav.size()));
    // Byte 192 reads (192 − 128) / 128 = 0.5 over a quarter of the table, so the mean is 0.125;
    // entry 0 becomes 0.375 and entry 20000 becomes −0.125.
    EXPECT_FLOAT_EQ(block.sampleAt(0), 0.5f - 0.125f);
    EXPECT_FLOAT_EQ(block.sampleAt(20000), -0.125f);
    EXPECT_EQ(block.getSampleCount(), TevHat9Voice::tableSize);

    // Longer data is fine; only the table's length is read.
    const auto longer = pcmWav(tableBytes([](int) { return uint8_t { 200 }; }, 40000));
    ASSERT_TRUE(block.loadFromWav(longer.data(), longer.size()));
    // A constant 200 is all mean, so once the mean is removed every entry reads zero.
    EXPECT_FLOAT_EQ(block.sampleAt(123), 0.0f);
}

TEST(TevHat9Voice, AnUnusableFileLeavesASilentTable)
{
    const auto loud = tableBytes([](int i) { return static_cast<uint8_t>(i * 37); });
    struct Case
    {
        std::string what;
        std::vector<uint8_t> file;
    };
    const Case cases[] = {
        { "stereo", pcmWav(loud, 32000, 2) },
        { "16-bit", pcmWav(loud, 32000, 1, 16) },
        { "44.1 kHz", pcmWav(loud, 44100) },
        { "float format", pcmWav(loud, 32000, 1, 8, 3) },
        { "too short", pcmWav(tableBytes([](int i) { return static_cast<uint8_t>(i); }, 30000)) },
        { "not a WAV", loud },
    };

    for (const auto& c : cases)
    {
        TevHat9Voice block;
        const auto good = pcmWav(loud);
        // A good file is loaded first, so the check shows that a failed load clears the table
        // rather than keeping what was there.
        ASSERT_TRUE(block.loadFromWav(good.data(), good.size()));
        EXPECT_FALSE(block.loadFromWav(c.file.data(), c.file.size())) << c.what;
        for (int i = 0; i < TevHat9Voice::tableSize; ++i)
            ASSERT_EQ(block.sampleAt(i), 0.0f) << c.what << " at " << i;
    }
}

TEST(TevHat9Voice, TriggerSetsAccentOnlyAboveVelocity082AndLimitsTheGain)
{
    struct Case
    {
        float velocity, accentKnob, accent, gain;
    };
    // Gain is (0.46 + 0.54·velocity) · (1 + 0.58·accent) · 0.95, and in these cases accent is knob
    // · (velocity − 0.82) / 0.18. Example: velocity 0.91 with knob 1 gives accent 0.5 and a factor
    // of 1.29. Full velocity with a full knob gives 1.58 · 0.95 = 1.501, which is capped at 1.25.
    const Case cases[] = {
        { 0.82f, 1.0f, 0.0f, (0.46f + 0.54f * 0.82f) * 0.95f },   // no accent at 0.82
        { 0.5f, 1.0f, 0.0f, (0.46f + 0.54f * 0.5f) * 0.95f },
        { 0.91f, 1.0f, 0.5f, (0.46f + 0.54f * 0.91f) * 1.29f * 0.95f },
        { 1.0f, 0.5f, 0.5f, 1.0f * 1.29f * 0.95f },
        { 1.0f, 0.0f, 0.0f, 0.95f },
        { 1.0f, 1.0f, 1.0f, 1.25f },                               // 1.501 limited
    };
    for (const auto& c : cases)
    {
        const auto player = TevHat9Voice::startPlayer(c.velocity, 1.0f, c.accentKnob);
        EXPECT_NEAR(player.accent, c.accent, 1e-5f) << c.velocity << " " << c.accentKnob;
        EXPECT_NEAR(player.gain, c.gain, 1e-5f) << c.velocity << " " << c.accentKnob;
        EXPECT_TRUE(player.active);
        EXPECT_EQ(player.position, 0.0);
        EXPECT_EQ(player.end, 24640.0);
    }

    // The pitch ratio becomes 12·log2(ratio) semitones: 2 gives 12, and 0.125 or 8 would give ±36,
    // the clamp.
    EXPECT_FLOAT_EQ(TevHat9Voice::startPlayer(1.0f, 0.125f, 0.0f).semitones, -36.0f);
    EXPECT_FLOAT_EQ(TevHat9Voice::startPlayer(1.0f, 8.0f, 0.0f).semitones, 36.0f);
    EXPECT_NEAR(TevHat9Voice::startPlayer(1.0f, 2.0f, 0.0f).semitones, 12.0f, 1e-5f);
}

// How many samples a note lasts and how far it moves per sample.
struct PlayerRun
{
    int length = 0;
    double firstStep = 0.0;
};

PlayerRun runPlayer(const TevHat9Voice& block, float tune, float pitchRatio)
{
    // Velocity 1 with the accent knob at 0, so only pitch and decay vary between runs.
    auto player = TevHat9Voice::startPlayer(1.0f, pitchRatio, 0.0f);
    PlayerRun run;
    float accent = 0.0f;
    // The player starts at position 0, so after one call its position equals the first step.
    block.renderPlayer(player, 0.62f, tune, accent);
    run.firstStep = player.position;
    run.length = 1;
    // The cap keeps a player that never stops from hanging the test.
    while (player.active && run.length < 1000000)
    {
        block.renderPlayer(player, 0.62f, tune, accent);
        ++run.length;
    }
    return run;
}

TEST(TevHat9Voice, TuneShiftsThePlayerAndTheTotalShiftStopsAt36Semitones)
{
    TevHat9Voice block;
    block.prepare(48000.0);
    // At unity pitch each 48 kHz output sample moves 0.667 table entries.
    const double ratio = block.getRateRatio();
    ASSERT_DOUBLE_EQ(ratio, 32000.0 / 48000.0);

    struct Case
    {
        float tune, pitchRatio;
        double step;
    };
    const Case cases[] = {
        { 0.0f, 1.0f, 1.0 },
        { 12.0f, 1.0f, 2.0 },         // an octave up
        { -12.0f, 0.125f, 0.125 },    // -48 held at -36
        { 12.0f, 8.0f, 8.0 },         // +48 held at +36
        { -7.0f, 1.0f, std::pow(2.0, -7.0 / 12.0) },
    };
    for (const auto& c : cases)
        EXPECT_NEAR(runPlayer(block, c.tune, c.pitchRatio).firstStep, ratio * c.step, 1e-9) << c.tune;

    // 24640 source samples at 32 kHz are 0.77 s: 36960 samples at 48 kHz, half that an octave up.
    const int normal = runPlayer(block, 0.0f, 1.0f).length;
    const int octaveUp = runPlayer(block, 12.0f, 1.0f).length;
    EXPECT_NEAR(normal, 36960, 1);
    EXPECT_NEAR(octaveUp, 18480, 1);
}

TEST(TevHat9Voice, PlayerInterpolatesDecaysAndStopsWhenInaudible)
{
    // A ramp table read at half speed lands halfway between entries on every other sample.
    const auto wav = pcmWav(tableBytes([](int i) { return static_cast<uint8_t>(i % 256); }));
    TevHat9Voice block;
    ASSERT_TRUE(block.loadFromWav(wav.data(), wav.size()));
    // At 32 kHz the rate ratio is 1, so tune −12 gives a step of exactly 0.5.
    block.prepare(32000.0);

    auto player = TevHat9Voice::startPlayer(0.5f, 1.0f, 0.0f);
    const float gain0 = player.gain;
    const float decay = std::exp(-1.0f / (0.1f * 32000.0f));
    float accent = 0.0f;
    // The first call reads entry 0 at full gain and only then applies one decay step, so the
    // second call shows a single decay factor.
    EXPECT_FLOAT_EQ(block.renderPlayer(player, 0.1f, -12.0f, accent), block.sampleAt(0) * gain0);
    EXPECT_FLOAT_EQ(block.renderPlayer(player, 0.1f, -12.0f, accent),
                    0.5f * (block.sampleAt(0) + block.sampleAt(1)) * gain0 * decay);
    EXPECT_EQ(accent, 0.0f);

    // The shortest decay fades below audibility long before the end of the recording.
    int length = 0;
    while (player.active)
    {
        block.renderPlayer(player, 0.015f, 0.0f, accent);
        ++length;
    }
    // Decay 0.015 s stops the note in under a quarter second, well before position 24640.
    EXPECT_LT(length, 32000 / 4);
    EXPECT_LT(player.gain, 0.00004f);
    // A stopped player outputs zero.
    EXPECT_EQ(block.renderPlayer(player, 0.015f, 0.0f, accent), 0.0f);
}

TEST(TevHat9Voice, AccentOutIsTheNoteAccentScaledByItsGain)
{
    TevHat9Voice block;
    block.prepare(48000.0);
    auto player = TevHat9Voice::startPlayer(1.0f, 1.0f, 0.5f);
    float accent = 0.1f;
    // The 0.1 passed in is replaced by 0.5 · 1.29 · 0.95, the note accent times its starting gain.
    block.renderPlayer(player, 0.38f, 0.0f, accent);
    EXPECT_NEAR(accent, 0.5f * 1.29f * 0.95f, 1e-5f);

    float high = 0.9f; // a larger value is kept
    block.renderPlayer(player, 0.38f, 0.0f, high);
    EXPECT_EQ(high, 0.9f);
}

} // namespace
} // namespace kestrum::test
