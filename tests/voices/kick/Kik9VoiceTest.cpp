#include "tests/voices/kick/Kik9TestSupport.h"
#include "voices/kick/Kik9Voice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace kestrum::test
{
namespace
{

constexpr double rate = 48000.0;

using test::selectKickModel;

ChannelParameters kickParameters(int model)
{
    ChannelParameters p;
    p.volume = 1.0f;
    selectKickModel(p, model);
    return p;
}

std::vector<float> render(Kik9Voice& voice, const ChannelParameters& p, int samples)
{
    std::vector<float> out(static_cast<size_t>(samples));
    for (auto& s : out)
        s = voice.process(p);
    return out;
}

// A prepared voice that has just been triggered, with its first `samples` samples.
std::vector<float> renderNote(const ChannelParameters& p, int samples, float velocity = 0.9f, float ratio = 1.0f)
{
    Kik9Voice voice;
    voice.prepare(rate);
    voice.trigger(velocity, ratio);
    return render(voice, p, samples);
}

float peak(const std::vector<float>& x, size_t from = 0, size_t to = SIZE_MAX)
{
    float result = 0.0f;
    for (size_t i = from; i < std::min(to, x.size()); ++i)
        result = std::max(result, std::abs(x[i]));
    return result;
}

float largestStep(const std::vector<float>& x, size_t from, size_t to)
{
    float result = 0.0f;
    for (size_t i = std::max<size_t>(from, 1); i < std::min(to, x.size()); ++i)
        result = std::max(result, std::abs(x[i] - x[i - 1]));
    return result;
}

// Fundamental from the rising zero crossings in [from, to), interpolated between samples.
double frequencyOf(const std::vector<float>& x, size_t from, size_t to, double sampleRate = rate)
{
    double first = -1.0, last = -1.0;
    int cycles = -1;
    for (size_t i = from + 1; i < to; ++i)
        if (x[i - 1] < 0.0f && x[i] >= 0.0f)
        {
            const double crossing = static_cast<double>(i - 1) + x[i - 1] / (x[i - 1] - x[i]);
            if (first < 0.0)
                first = crossing;
            last = crossing;
            ++cycles;
        }
    return cycles > 0 ? cycles * sampleRate / (last - first) : 0.0;
}

// The engine renders with denormals flushed to zero; long tails are tested the same way (and
// quickly: without it the last, denormal part of a tail is very slow to compute).
class FlushDenormals
{
public:
#if defined(__SSE__)
    FlushDenormals() : saved(_mm_getcsr()) { _mm_setcsr(saved | 0x8040u); }
    ~FlushDenormals() { _mm_setcsr(saved); }

private:
    unsigned int saved;
#endif
};

TEST(Kik9Parameters, TheHighestModelSwitchThatIsOnWins)
{
    struct Case
    {
        float alt, m3, m4, m5, m6, m7;
        int expected;
    };
    const Case cases[] = {
        { 0, 0, 0, 0, 0, 0, 1 },       { 1, 0, 0, 0, 0, 0, 2 },       { 0, 1, 0, 0, 0, 0, 3 },
        { 0, 0, 1, 0, 0, 0, 4 },       { 0, 0, 0, 1, 0, 0, 5 },       { 0, 0, 0, 0, 1, 0, 6 },
        { 0, 0, 0, 0, 0, 1, 7 },       { 1, 1, 0, 0, 0, 0, 3 },       { 0, 1, 1, 0, 0, 0, 4 },
        { 0, 0, 1, 1, 0, 0, 5 },       { 0, 0, 0, 1, 1, 0, 6 },       { 0, 0, 0, 0, 1, 1, 7 },
        { 1, 0, 0, 0, 0, 1, 7 },       { 1, 1, 1, 1, 1, 1, 7 },       { 0.49f, 0, 0, 0, 0, 0, 1 },
        { 0.5f, 0, 0, 0, 0, 0, 2 },    { 0, 0, 0, 0, 0.49f, 0.49f, 1 },
    };

    for (const auto& c : cases)
    {
        ChannelParameters p;
        p.kik9AltModel = c.alt;
        p.kik9Model3 = c.m3;
        p.kik9Model4 = c.m4;
        p.kik9Model5 = c.m5;
        p.kik9Model6 = c.m6;
        p.kik9Model7 = c.m7;
        EXPECT_EQ(selectKik9Model(p), c.expected)
            << c.alt << " " << c.m3 << " " << c.m4 << " " << c.m5 << " " << c.m6 << " " << c.m7;
        EXPECT_EQ(Kik9Parameters::fromChannel(p, 48000.0f).model, c.expected);
    }
}

TEST(Kik9Parameters, AlternativeModelsReadTheirOwnControlSet)
{
    ChannelParameters p;
    p.kik9Tune = 60.0f;
    p.kik9AltPitch = 45.0f;
    p.kik9Level = 0.5f;
    p.kik9AltLevel = 0.7f;
    p.kik9Attack = 0.3f;
    p.kik9AltAttack = 0.9f;
    p.kik9Distortion = 0.4f;
    p.kik9AltDrive424 = 0.2f;
    p.kik9Compression = 0.1f;
    p.kik9AltCompressionXla = 0.6f;
    p.kik9MatchEq.enabled = 1.0f;

    const auto main = Kik9Parameters::fromChannel(p, 48000.0f);
    EXPECT_EQ(main.pitch, 60.0f);
    EXPECT_EQ(main.level, 0.5f);
    EXPECT_EQ(main.attack, 0.3f);
    EXPECT_EQ(main.drive424, 0.4f); // the main model's drive follows its distortion
    EXPECT_EQ(main.compression, 0.1f);
    EXPECT_FALSE(main.matchEqEnabled); // the main model's equaliser runs in the mixer instead

    selectKickModel(p, 4);
    const auto alt = Kik9Parameters::fromChannel(p, 48000.0f);
    EXPECT_EQ(alt.pitch, 45.0f);
    EXPECT_EQ(alt.level, 0.7f);
    EXPECT_EQ(alt.attack, 0.9f);
    EXPECT_EQ(alt.distortion, 0.4f); // shared by both engines
    EXPECT_EQ(alt.drive424, 0.2f);
    EXPECT_EQ(alt.compression, 0.6f);
    EXPECT_TRUE(alt.matchEqEnabled);
}

TEST(Kik9Parameters, EqualiserShapesRoundHalfToEvenAndStayValid)
{
    struct Case
    {
        float value;
        int expected;
    };
    const Case cases[] = { { 2.5f, 2 }, { 3.5f, 4 }, { 2.49f, 2 }, { 0.5f, 0 }, { -3.0f, 0 }, { 12.0f, 9 }, { 8.6f, 9 } };
    for (const auto& c : cases)
    {
        ChannelParameters p;
        p.kik9MatchEq.shape = { c.value, c.value, c.value };
        const auto k = Kik9Parameters::fromChannel(p, 48000.0f);
        EXPECT_EQ(k.bands[2].shape, c.expected) << c.value;
    }
}

TEST(Kik9Voice, ModelsSixAndSevenTogetherPlayModelSevenASemitoneBelowTheAltPitch)
{
    auto p = kickParameters(6);
    p.kik9AltTuneDepth = 0.0f; // no sweep: the tone sits at its pitch from the start
    const auto six = renderNote(p, 14400);
    p.kik9Model7 = 1.0f;
    const auto both = renderNote(p, 14400);
    p.kik9Model6 = 0.0f;
    const auto seven = renderNote(p, 14400);

    EXPECT_EQ(both, seven);
    const double f6 = frequencyOf(six, 4800, 14400);
    const double f7 = frequencyOf(both, 4800, 14400);
    EXPECT_NEAR(f6, 53.0, 0.3);
    EXPECT_NEAR(f7 / f6, std::pow(2.0, -1.0 / 12.0), 0.003);
}

TEST(Kik9Voice, TheMainModelIgnoresTheAlternativeControls)
{
    auto p = kickParameters(1);
    const auto reference = renderNote(p, 4800);
    p.kik9AltPitch = 80.0f;
    p.kik9AltLevel = 0.2f;
    p.kik9AltDecay = 0.05f;
    p.kik9AltDrive424 = 0.9f;
    p.kik9AltCompressionXla = 0.9f;
    EXPECT_EQ(renderNote(p, 4800), reference);
}

TEST(Kik9Voice, SwitchingToModelSixMidNoteGlidesAndTheNextNoteJumps)
{
    Kik9Voice voice;
    voice.prepare(rate);
    auto p = kickParameters(1);
    voice.trigger(0.9f, 1.0f);
    auto before = render(voice, p, 2400);
    EXPECT_EQ(voice.getModelMix(), 0.0f);

    p.kik9Model6 = 1.0f;
    std::vector<float> mix;
    std::vector<float> out = before;
    for (int i = 0; i < 2400; ++i)
    {
        out.push_back(voice.process(p));
        mix.push_back(voice.getModelMix());
    }

    // A 5 ms one-pole glide: about 63 % after 5 ms, all but settled after 25 ms.
    EXPECT_GT(mix[0], 0.0f);
    EXPECT_LT(mix[0], 0.01f);
    EXPECT_NEAR(mix[239], 1.0f - std::exp(-1.0f), 0.01f);
    EXPECT_GT(mix[1199], 0.99f);
    EXPECT_TRUE(std::is_sorted(mix.begin(), mix.end()));
    // The switch itself does not jump. The one tick left is engine A moving from the tape
    // compressor to its own alternative chain, which starts cold: a few hundredths, against the
    // 0.3 or more a hard switch between the engines would step here.
    EXPECT_LT(largestStep(out, 2400, 2640), 0.05f);
    // The note that sounded fades out with the glide: engine B, held at nothing until the
    // switch, has no note of its own to take over.
    EXPECT_GT(peak(std::vector<float>(before.end() - 240, before.end())), 0.1f);
    EXPECT_LT(peak(std::vector<float>(out.end() - 240, out.end())), 0.01f);

    voice.trigger(0.9f, 1.0f);
    voice.process(p);
    EXPECT_EQ(voice.getModelMix(), 1.0f);

    selectKickModel(p, 1);
    voice.trigger(0.9f, 1.0f);
    voice.process(p);
    EXPECT_EQ(voice.getModelMix(), 0.0f);
}

TEST(Kik9Voice, AccentActsOnlyFromVelocity072)
{
    struct Case
    {
        float velocity;
        bool accented;
    };
    const Case cases[] = { { 0.3f, false }, { 0.71f, false }, { 0.72f, true }, { 1.0f, true } };

    for (int model : { 1, 6 })
        for (const auto& c : cases)
        {
            auto p = kickParameters(model);
            p.kik9Accent = 0.0f;
            const auto plain = renderNote(p, 2400, c.velocity);
            p.kik9Accent = 1.0f;
            const auto accented = renderNote(p, 2400, c.velocity);
            if (c.accented)
                EXPECT_GT(peak(accented), peak(plain) * 1.03f) << "model " << model << " velocity " << c.velocity;
            else
                EXPECT_EQ(accented, plain) << "model " << model << " velocity " << c.velocity;
        }
}

TEST(Kik9Voice, RetriggerContinuesFromThePreviousOutput)
{
    // Main model without attack click and compressor: the first sample of the new note is exactly
    // the last sample of the old one.
    {
        auto p = kickParameters(1);
        p.kik9Attack = 0.0f;
        p.kik9Compression = 0.0f;
        Kik9Voice voice;
        voice.prepare(rate);
        voice.trigger(0.9f, 1.0f);
        auto out = render(voice, p, 48);
        ASSERT_GT(std::abs(out.back()), 0.3f); // well into the first swing
        voice.trigger(0.9f, 1.0f);
        const auto after = render(voice, p, 200);
        EXPECT_EQ(after[0], out.back());
        out.insert(out.end(), after.begin(), after.end());
        EXPECT_LE(largestStep(out, 48, 48 + 72), largestStep(out, 1, 48) * 1.5f);
    }

    // Every model, retriggered at the top of its first swing (within 1.5 ms): the step into the new
    // note is no larger than the note's own start from silence or its natural slope. Restarting
    // without the fade would jump by 0.28 or more here.
    for (int model = 1; model <= 7; ++model)
    {
        auto p = kickParameters(model);
        p.kik9Attack = 0.0f;
        p.kik9AltAttack = 0.0f;
        const auto fresh = renderNote(p, 200);
        size_t r = 1;
        for (size_t i = 1; i < 72; ++i)
            if (std::abs(fresh[i]) > std::abs(fresh[r - 1]))
                r = i + 1;

        Kik9Voice voice;
        voice.prepare(rate);
        voice.trigger(0.9f, 1.0f);
        auto out = render(voice, p, static_cast<int>(r));
        voice.trigger(0.9f, 1.0f);
        const auto after = render(voice, p, 200);
        out.insert(out.end(), after.begin(), after.end());

        const float allowed = std::max(std::abs(fresh[0]), largestStep(fresh, 1, r)) + 0.02f;
        EXPECT_LE(std::abs(out[r] - out[r - 1]), allowed) << "model " << model;
        EXPECT_GT(std::abs(fresh[0] - out[r - 1]), 2.0f * allowed) << "model " << model << ": test would not see a click";
    }
}

TEST(Kik9Voice, EachEngineEndsByItselfAndTheVoiceFallsSilent)
{
    const FlushDenormals flush;
    for (int model : { 1, 3, 6 })
    {
        auto p = kickParameters(model);
        p.kik9Decay = 0.08f;
        p.kik9AltDecay = 0.022f;
        Kik9Voice voice;
        voice.prepare(rate);

        // (The alternative models' compressor settles a small offset of its own just after
        // prepare, so only the main model is exactly silent from the first sample.)
        if (model == 1)
            for (int i = 0; i < 100; ++i)
                ASSERT_EQ(voice.process(p), 0.0f) << "silent before any note";

        voice.trigger(1.0f, 1.0f);
        long endA = -1, endB = -1;
        for (long i = 0; i < 10 * static_cast<long>(rate) && (endA < 0 || endB < 0); ++i)
        {
            voice.process(p);
            if (endA < 0 && ! voice.isEngineAActive())
                endA = i;
            if (endB < 0 && ! voice.isEngineBActive())
                endB = i;
        }
        // The engine of the model in use ends by itself; the other one, held at nothing by the
        // model mix, drops its note at the first sample instead of being computed.
        ASSERT_GT(model == 1 ? endA : endB, 0) << "model " << model;
        ASSERT_EQ(model == 1 ? endB : endA, 0) << "model " << model;

        // Once the chains have let go the main model is exactly silent. The alternative chain's
        // compressor keeps a rounding floor in a slow low-pass (where its decrement underflows),
        // around 4e-38: far below anything audible, but not zero.
        render(voice, p, 3 * static_cast<int>(rate));
        const float rest = peak(render(voice, p, 4800));
        EXPECT_LT(rest, 1e-30f) << "model " << model;
#if defined(__SSE__)
        if (model == 1)
            EXPECT_EQ(rest, 0.0f);
#endif
    }
}

TEST(Kik9Voice, ResetSilencesAndTheNextNoteMatchesAFreshVoice)
{
    for (int model : { 1, 5 })
    {
        auto p = kickParameters(model);
        p.kik9MatchEq.enabled = 1.0f;
        p.kik9MatchEq.gain = { 4.0f, -3.0f, 5.0f };
        p.kik9AltDrive424 = 0.5f;
        p.kik9AltCompressionXla = 0.5f;
        p.kik9Compression = 0.5f;

        Kik9Voice voice;
        voice.prepare(rate);
        voice.trigger(1.0f, 2.0f);
        render(voice, p, 3000);
        voice.reset();
        EXPECT_FALSE(voice.isSounding());

        Kik9Voice fresh;
        fresh.prepare(rate);
        // The equaliser's dry/wet ramps run on across a reset by design; let both settle first.
        render(voice, p, 480);
        render(fresh, p, 480);
        voice.trigger(0.8f, 1.0f);
        fresh.trigger(0.8f, 1.0f);
        EXPECT_EQ(render(voice, p, 4800), render(fresh, p, 4800)) << "model " << model;
    }
}

TEST(Kik9Voice, SoundsTheSameAtOtherSampleRates)
{
    const auto measure = [](int model, double sampleRate) {
        auto p = kickParameters(model);
        p.kik9TuneDepth = 0.0f;
        p.kik9AltTuneDepth = 0.0f;
        Kik9Voice voice;
        voice.prepare(sampleRate);
        voice.trigger(0.9f, 1.0f);
        const auto out = render(voice, p, static_cast<int>(0.6 * sampleRate));
        const auto at = [sampleRate](double seconds) { return static_cast<size_t>(seconds * sampleRate); };
        double energy = 0.0;
        for (size_t i = at(0.2); i < at(0.3); ++i)
            energy += static_cast<double>(out[i]) * out[i];
        return std::make_pair(frequencyOf(out, at(0.3), at(0.6), sampleRate), std::sqrt(energy / static_cast<double>(at(0.3) - at(0.2))));
    };

    for (int model : { 1, 6 })
    {
        const auto reference = measure(model, rate);
        for (double sampleRate : { 44100.0, 96000.0 })
        {
            const auto other = measure(model, sampleRate);
            EXPECT_NEAR(other.first / reference.first, 1.0, 0.005) << "model " << model << " at " << sampleRate;
            // The engines' DC blockers and noise filters use fixed per-sample factors, so their
            // corners move with the rate: at 96 kHz the blockers sit near 76 Hz instead of 38 Hz
            // and take about 2.5 dB off the fundamental. Between 44.1 and 48 kHz that stays small.
            if (sampleRate < 50000.0)
                EXPECT_NEAR(other.second / reference.second, 1.0, 0.05) << "model " << model << " at " << sampleRate;
            else
                EXPECT_NEAR(other.second / reference.second, 0.74, 0.04) << "model " << model << " at " << sampleRate;
        }
    }
}

TEST(Kik9Voice, PitchRatioIsLimitedToTwoOctavesEachWay)
{
    const auto p = kickParameters(2);
    EXPECT_EQ(renderNote(p, 2400, 0.9f, 8.0f), renderNote(p, 2400, 0.9f, 4.0f));
    EXPECT_EQ(renderNote(p, 2400, 0.9f, 0.125f), renderNote(p, 2400, 0.9f, 0.25f));
    EXPECT_NE(renderNote(p, 2400, 0.9f, 2.0f), renderNote(p, 2400, 0.9f, 1.0f));
}

} // namespace
} // namespace kestrum::test
