// Short renders of every design compared with references in tests/golden, so that no change of
// code changes a sound unnoticed. Regenerate deliberately with `make golden`.

#include "tests/support/Golden.h"
#include "tests/voices/ChannelDefaults.h"
#include "tests/voices/VoiceTestSupport.h"
#include "tests/voices/kick/Kik9TestSupport.h"
#include "params/ChannelRoles.h"
#include "voices/VoiceFactory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace kestrum::test
{
namespace
{

// Room for another compiler's or libm's rounding in sin/tanh/exp through the filters (-80 dB),
// far too small for a changed formula to pass.
constexpr float tolerance = 1e-4f;

// Before a render is worth freezing as a reference it must look like what it claims to be.
using Check = ::testing::AssertionResult (*)(const std::vector<float>&);

// A drum note: finite, audible, and quieter at its end than at its loudest.
::testing::AssertionResult decayingNote(const std::vector<float>& x) { return isSaneNote(x); }

// A kick: a strong attack within its first 50 ms that has clearly decayed by its last 25 ms.
::testing::AssertionResult strongDecayingKick(const std::vector<float>& x)
{
    float firstPeak = 0.0f, lastPeak = 0.0f;
    for (size_t i = 0; i < x.size(); ++i)
    {
        if (!std::isfinite(x[i]))
            return ::testing::AssertionFailure() << "sample " << i << " is not finite";
        const float a = std::abs(x[i]);
        if (i < 2400)
            firstPeak = std::max(firstPeak, a);
        else if (i >= x.size() - 1200)
            lastPeak = std::max(lastPeak, a);
    }
    if (firstPeak <= 0.3f || firstPeak > 1.0f || lastPeak >= 0.8f * firstPeak)
        return ::testing::AssertionFailure() << "first peak " << firstPeak << ", last peak " << lastPeak;
    return ::testing::AssertionSuccess();
}

// A synthesiser's sound, which may sustain: finite, audible, not clipping wildly.
::testing::AssertionResult audibleSound(const std::vector<float>& x)
{
    double energy = 0.0;
    float top = 0.0f;
    for (float s : x)
    {
        if (!std::isfinite(s))
            return ::testing::AssertionFailure() << "non-finite sample";
        top = std::max(top, std::abs(s));
        energy += static_cast<double>(s) * s;
    }
    const double level = std::sqrt(energy / static_cast<double>(x.size()));
    if (top < 0.05f || top > 1.2f || level < 0.01)
        return ::testing::AssertionFailure() << "peak " << top << ", rms " << level;
    return ::testing::AssertionSuccess();
}

// The kick's models 2 to 7 run with their drive, compressor and match equaliser engaged, so the
// references also pin the chain's wiring.
ChannelParameters kickModel(int model)
{
    ChannelParameters p;
    p.volume = 1.0f;
    selectKickModel(p, model);
    if (model > 1)
    {
        p.kik9AltAttack = 0.3f;
        p.kik9AltDecay = 0.08f;
        p.kik9AltDrive424 = 0.35f;
        p.kik9AltCompressionXla = 0.4f;
        p.kik9MatchEq.enabled = 1.0f;
        p.kik9MatchEq.post = model % 2 == 0 ? 1.0f : 0.0f;
        p.kik9MatchEq.gain = { 3.0f, -2.5f, 4.0f };
    }
    return p;
}

struct GoldenCase
{
    const char* reference;
    VoiceType design;
    float velocity;
    // Pitch ratios of the notes struck together. Several notes are played as the engine plays a
    // chord: each on its own copy of one prepared voice, every copy reset first.
    std::vector<float> pitches;
    int length; // samples at 48 kHz
    ChannelParameters setting;
    Check check;
};

std::vector<float> renderCase(const GoldenCase& c)
{
    if (c.pitches.size() == 1)
    {
        auto voice = createVoice(c.design);
        voice->prepare(testRate);
        voice->trigger(c.velocity, c.pitches[0]);
        return renderSamples(*voice, c.setting, c.length);
    }

    auto prototype = createVoice(c.design);
    prototype->prepare(testRate);
    std::vector<std::unique_ptr<DrumVoice>> voices;
    for (float pitch : c.pitches)
    {
        voices.push_back(prototype->clone());
        voices.back()->reset();
        voices.back()->trigger(c.velocity, pitch);
    }

    std::vector<float> out(static_cast<size_t>(c.length), 0.0f);
    for (auto& s : out)
        for (auto& v : voices)
            s += v->process(c.setting);
    return out;
}

std::vector<GoldenCase> goldenCases()
{
    // A sequencer step's default velocity, for the synthesisers.
    constexpr float step = defaultStepVelocity;
    const std::vector<float> one { 1.0f };

    auto drivenHat = closedHatDefaults();
    drivenHat.hatSaturation = 0.8f;
    drivenHat.hatGain = 2.0f;
    drivenHat.shape = 0.2f;
    drivenHat.decay = 0.3f;
    drivenHat.noise = 0.6f;

    auto drivenRim = rimDefaults();
    drivenRim.rimDrive = 0.9f;
    drivenRim.rimSnap = 0.1f;
    drivenRim.rimHighPass = 0.2f;
    drivenRim.rimDecay = 0.05f;
    drivenRim.rimLowLevel = 1.0f;

    auto crushedSnare = snareDefaults();
    crushedSnare.tone = 0.8f;
    crushedSnare.shape = 0.7f;
    crushedSnare.sp1200On = 0.6f;
    crushedSnare.sp1200Resonance = 0.7f;
    crushedSnare.snareLimit = 1.0f;

    auto ladderHat = openHatDefaults();
    ladderHat.hat9RfBypass = 0.0f;
    ladderHat.hat9RfCutoff = 55.0f;
    ladderHat.hat9RfRes = 70.0f;
    ladderHat.hat9OpenTune = -5.0f;
    ladderHat.hat9OpenDecay = 0.12f;
    ladderHat.hat9Dac12 = 0.0f;
    ladderHat.hat9Gs3Eq.post = 0.0f;
    ladderHat.hat9Accent = 1.0f;
    ladderHat.hatSaturation = 0.6f;

    auto obh = chordDefaults();
    obh.genCSemMode = 1.0f;
    obh.fmAmount = 0.55f;
    obh.foldback = 0.35f;
    obh.filterEnv = 0.5f;
    auto fm = chordDefaults();
    fm.fmAmount = 0.6f;
    auto bassModulated = bassDefaults();
    bassModulated.sh101LfoDestination = 2;
    bassModulated.sh101Resonance = 0.8f;
    bassModulated.sh101SubType = 2;
    bassModulated.sh101FilterEnv = -0.5f;

    // Root, major third, fifth and major seventh.
    const std::vector<float> majorSeventh { 1.0f, std::exp2(4.0f / 12.0f), std::exp2(7.0f / 12.0f),
                                            std::exp2(11.0f / 12.0f) };

    std::vector<GoldenCase> cases {
        { "kik9_model1", VoiceType::Kik9, 0.9f, one, 7200, kickModel(1), strongDecayingKick },
        { "kik9_model2", VoiceType::Kik9, 0.9f, one, 7200, kickModel(2), strongDecayingKick },
        { "kik9_model3", VoiceType::Kik9, 0.9f, one, 7200, kickModel(3), strongDecayingKick },
        { "kik9_model4", VoiceType::Kik9, 0.9f, one, 7200, kickModel(4), strongDecayingKick },
        { "kik9_model5", VoiceType::Kik9, 0.9f, one, 7200, kickModel(5), strongDecayingKick },
        { "kik9_model6", VoiceType::Kik9, 0.9f, one, 7200, kickModel(6), strongDecayingKick },
        { "kik9_model7", VoiceType::Kik9, 0.9f, one, 7200, kickModel(7), strongDecayingKick },
        { "snare808_default", VoiceType::Snare808, 1.0f, one, 7200, snareDefaults(), decayingNote },
        { "snare808_crushed_limited", VoiceType::Snare808, 0.7f, { 1.25f }, 7200, crushedSnare, decayingNote },
        { "rimshot808_default", VoiceType::RimShot808, 1.0f, one, 4800, rimDefaults(), decayingNote },
        { "rimshot808_driven_low", VoiceType::RimShot808, 0.6f, { 0.8f }, 4800, drivenRim, decayingNote },
        { "closedhat808_default", VoiceType::ClosedHat808, 1.0f, one, 4800, closedHatDefaults(), decayingNote },
        { "closedhat808_driven_long", VoiceType::ClosedHat808, 0.5f, { 1.5f }, 4800, drivenHat, decayingNote },
        { "tevhat9open_default", VoiceType::TevHat9Open, 1.0f, one, 7200, openHatDefaults(), decayingNote },
        { "tevhat9open_ladder_pre_eq", VoiceType::TevHat9Open, 0.95f, one, 7200, ladderHat, decayingNote },
        { "general_drum_a_defaults", VoiceType::GeneralDrumA, step, one, 12000, generalDrumDefaults(), audibleSound },
        { "bass_bin_defaults", VoiceType::BassBin, step, one, 12000, bassDefaults(), audibleSound },
        { "bass_bin_lfo_filter_pw_sub", VoiceType::BassBin, step, one, 12000, bassModulated, audibleSound },
        { "chord_puller_defaults", VoiceType::ChordPuller, step, one, 12000, chordDefaults(), audibleSound },
        { "chord_puller_fm", VoiceType::ChordPuller, step, one, 12000, fm, audibleSound },
        { "chord_puller_obh_folded", VoiceType::ChordPuller, step, one, 12000, obh, audibleSound },
        { "chord_puller_four_note_chord", VoiceType::ChordPuller, step, majorSeventh, 12000, chordDefaults(),
          audibleSound },
    };
    return cases;
}

TEST(GoldenRenders, EveryDesignMatchesItsReferences)
{
    for (const auto& c : goldenCases())
    {
        SCOPED_TRACE(c.reference);
        const auto out = renderCase(c);
        EXPECT_TRUE(c.check(out));
        EXPECT_TRUE(matchesGolden(c.reference, out, tolerance));
    }
}

} // namespace
} // namespace kestrum::test
