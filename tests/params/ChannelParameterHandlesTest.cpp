/*
 * Tests how a channel's parameter handles are looked up in a parameter tree and then copied into a
 * ChannelParameters record. resolve(tree, channelIndex) binds the handles that channel has,
 * countResolved reports how many were found, and get(suffix) returns a bound handle or null.
 * fill(record) puts the record back to its own defaults and then copies every bound value,
 * clamping, rounding or passing it through by field. Most tests run against the full layout
 * through LayoutProcessor. The last test skips the tree, using find(suffix) to point a single
 * handle at a local atomic value.
 */
#include "tests/params/LayoutProcessor.h"
#include "params/ChannelParameterHandles.h"
#include "params/ParameterIDs.h"

#include <gtest/gtest.h>

#include <functional>

namespace kestrum::test
{
namespace
{

using kestrum::test::LayoutProcessor;

TEST(SnapshotHandles, EachChannelResolvesExactlyTheFieldsItHas)
{
    LayoutProcessor processor;

    // kick: its 43 fields + volume; snare and closed hat: the drum, hat-drive and snare-processing
    // fields; rim: its 8 + volume; open hat: drum + all hat fields + processing; general drum and
    // chord: drum + processing + their own mode + amp envelope; bass: drum + processing + the 18
    // synthesiser fields.
    const int expected[numChannels] = { 44, 18, 9, 18, 45, 23, 36, 23 };

    // Channel indices are zero-based here, so index 6 is the bass channel whose identifiers begin
    // "ch7".
    for (int c = 0; c < numChannels; ++c)
        EXPECT_EQ(ChannelParameterHandles::resolve(processor.parameters, c).countResolved(), expected[c])
            << "channel index " << c;

    // Index 8 and index -1 both fall outside the eight entries of the table above, and each must
    // bind no handle at all rather than borrow a neighbouring channel's.
    EXPECT_EQ(ChannelParameterHandles::resolve(processor.parameters, 8).countResolved(), 0);
    EXPECT_EQ(ChannelParameterHandles::resolve(processor.parameters, -1).countResolved(), 0);
}

TEST(SnapshotHandles, ModeParametersAreOnlyTakenFromTheirOwnChannel)
{
    // A tree that (wrongly) gives every channel a waveform and a mode switch: only the general drum
    // (index 5) may read the waveform and only the chord synthesiser (index 7) the mode.
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    // Both parameters are added to every channel, including those whose layout normally lacks
    // them, so only the handle lookup can keep them apart.
    for (int c = 0; c < numChannels; ++c)
    {
        // The waveform's default of 1 and the switch's default of true differ from the record's 0
        // and 0.0f, so a nonzero value after fill proves that the handle was bound.
        layout.add(std::make_unique<juce::AudioParameterInt>(juce::ParameterID { getParameterID(c, "GenAWaveform"), 1 },
                                                             "w", 0, 2, 1));
        layout.add(std::make_unique<juce::AudioParameterBool>(juce::ParameterID { getParameterID(c, "GenCSemMode"), 1 },
                                                              "m", true));
    }
    LayoutProcessor processor(std::move(layout));

    for (int c = 0; c < numChannels; ++c)
    {
        // Each channel gets its own resolve call on the same tree.
        const auto handles = ChannelParameterHandles::resolve(processor.parameters, c);
        EXPECT_EQ(handles.get("GenAWaveform") != nullptr, c == 5) << c;
        EXPECT_EQ(handles.get("GenCSemMode") != nullptr, c == 7) << c;

        ChannelParameters record;
        handles.fill(record);
        // On channels 5 and 7 the values come from the defaults above. On every other channel the
        // record keeps its own zero default because nothing was bound.
        EXPECT_EQ(record.genAWaveform, c == 5 ? 1 : 0) << c;
        EXPECT_EQ(record.genCSemMode, c == 7 ? 1.0f : 0.0f) << c;
    }
}

// A missing parameter leaves the record's default in place, while a present parameter overwrites
// it with the layout's default even where the two differ.
TEST(SnapshotFill, MissingParametersKeepTheRecordDefaultsNotTheLayouts)
{
    LayoutProcessor processor;
    const ChannelParameters defaults;

    ChannelParameters kick;
    ChannelParameterHandles::resolve(processor.parameters, 0).fill(kick);
    EXPECT_EQ(kick.tune, 80.0f);                     // the kick has no Tune
    EXPECT_EQ(kick.hatSaturation, defaults.hatSaturation);
    // The kick has no Sh101Octave, so this 1 is the record's own default.
    EXPECT_EQ(kick.sh101Octave, 1);
    EXPECT_FLOAT_EQ(kick.volume, 0.82f);             // present: the layout's default

    // Present parameters bring the layout's defaults, even where the record's differ.
    EXPECT_FLOAT_EQ(kick.kik9MatchEq.frequency[1], 1000.0f);
    EXPECT_FLOAT_EQ(kick.kik9MatchEq.q[0], 0.7f);
    EXPECT_FLOAT_EQ(kick.kik9MatchEq.shape[2], 3.0f);

    ChannelParameters snare;
    ChannelParameterHandles::resolve(processor.parameters, 1).fill(snare);
    // The snare has Tune, so it reads the layout's default of 265 Hz rather than the record's 80.
    EXPECT_FLOAT_EQ(snare.tune, 265.0f);
    EXPECT_FLOAT_EQ(snare.sp1200Cutoff, 0.82f);
    EXPECT_FLOAT_EQ(snare.sp1200Resonance, 0.14f);
    // HatSaturation is part of the snare's tone block, so this 0 comes from the layout.
    EXPECT_FLOAT_EQ(snare.hatSaturation, 0.0f);
    // Rim, kick and open-hat fields are absent on the snare and keep the record defaults.
    EXPECT_EQ(snare.rimLowTune, defaults.rimLowTune);
    EXPECT_EQ(snare.kik9Tune, defaults.kik9Tune);
    EXPECT_EQ(snare.hat9Gs3Eq.gain, defaults.hat9Gs3Eq.gain);

    ChannelParameters openHat;
    ChannelParameterHandles::resolve(processor.parameters, 4).fill(openHat);
    EXPECT_FLOAT_EQ(openHat.hat9Gs3Eq.gain[0], 0.0f); // layout 0, record -1.6
    EXPECT_FLOAT_EQ(openHat.hat9Gs3Eq.frequency[1], 653.0f);
    EXPECT_FLOAT_EQ(openHat.hat9OpenDecay, 0.38f);
}

// Fields written into the record before fill must not survive, even where the channel has no
// parameter to overwrite them.
TEST(SnapshotFill, StartsOverFromTheDefaultsEveryTime)
{
    LayoutProcessor processor;
    ChannelParameters record;
    record.tune = 999.0f;
    record.genAWaveform = 2;
    record.volume = 0.1f;

    ChannelParameterHandles::resolve(processor.parameters, 0).fill(record);
    // The kick has no Tune and no waveform, so 80 and 0 can only come from fill resetting the
    // whole record.
    EXPECT_EQ(record.tune, 80.0f);
    EXPECT_EQ(record.genAWaveform, 0);
    EXPECT_FLOAT_EQ(record.volume, 0.82f);
}

TEST(SnapshotFill, FollowsParameterChanges)
{
    LayoutProcessor processor;
    // The handles are resolved once, before any value changes, and fill still sees the later
    // values. They therefore point at the live parameter values rather than at copies.
    const auto bass = ChannelParameterHandles::resolve(processor.parameters, 6);
    ChannelParameters record;

    processor.set("ch7Tune", 300.0f);
    // The octave is a choice parameter, so the plain value 3 is the fourth option's index and
    // reaches the record as the integer 3.
    processor.set("ch7Sh101Octave", 3.0f);
    processor.set("ch7Sh101LfoDestination", 2.0f);
    processor.set("ch7Volume", 0.5f);
    bass.fill(record);

    EXPECT_FLOAT_EQ(record.tune, 300.0f);
    EXPECT_EQ(record.sh101Octave, 3);
    EXPECT_EQ(record.sh101LfoDestination, 2);
    EXPECT_FLOAT_EQ(record.volume, 0.5f);
}

TEST(SnapshotFill, ConversionsClampRoundOrPassThrough)
{
    using Handles = ChannelParameterHandles;
    struct Case
    {
        const char* suffix;
        std::function<double(const ChannelParameters&)> read;
        float value;
        double expected;
    };

    // Worked cases: the octave 1.5 rounds to 2 and -1.5 to -2, halves away from zero. The waveform
    // -0.6 rounds to -1 and is then clamped to 0, and 1.5 rounds to 2, which lies within 0..2.
    const Case cases[] = {
        // clamp to 0..1
        { "Tone", [](auto& r) { return r.tone; }, 1.3f, 1.0 },
        { "Tone", [](auto& r) { return r.tone; }, -0.2f, 0.0 },
        { "Volume", [](auto& r) { return r.volume; }, 1.3f, 1.0 },
        { "Kik9MatchEqBand3Enabled", [](auto& r) { return r.kik9MatchEq.bandEnabled[2]; }, 2.0f, 1.0 },
        { "Sh101Sustain", [](auto& r) { return r.sh101Sustain; }, 0.37f, 0.37f },
        // as read: the parameter's own range applies
        { "Kik9Tune", [](auto& r) { return r.kik9Tune; }, 91.37f, 91.37f },
        { "HatGain", [](auto& r) { return r.hatGain; }, 2.4f, 2.4f },
        { "Sh101FilterEnv", [](auto& r) { return r.sh101FilterEnv; }, -0.7f, -0.7f },
        { "Kik9MatchEqShape3", [](auto& r) { return r.kik9MatchEq.shape[2]; }, 2.6f, 2.6f },
        { "Hat9Gs3EqGain2", [](auto& r) { return r.hat9Gs3Eq.gain[1]; }, -12.5f, -12.5f },
        // round, halves away from zero
        { "Sh101Octave", [](auto& r) { return r.sh101Octave; }, 1.5f, 2 },
        { "Sh101Octave", [](auto& r) { return r.sh101Octave; }, 2.49f, 2 },
        { "Sh101Octave", [](auto& r) { return r.sh101Octave; }, -1.5f, -2 },
        { "Sh101SubType", [](auto& r) { return r.sh101SubType; }, 0.5f, 1 },
        { "Sh101LfoDestination", [](auto& r) { return r.sh101LfoDestination; }, 2.5f, 3 },
        // the waveform rounds, then stays among the three waveforms
        { "GenAWaveform", [](auto& r) { return r.genAWaveform; }, 2.6f, 2 },
        { "GenAWaveform", [](auto& r) { return r.genAWaveform; }, -0.4f, 0 },
        { "GenAWaveform", [](auto& r) { return r.genAWaveform; }, -0.6f, 0 },
        { "GenAWaveform", [](auto& r) { return r.genAWaveform; }, 1.5f, 2 },
        { "GenAWaveform", [](auto& r) { return r.genAWaveform; }, 1.49f, 1 },
    };

    for (const auto& c : cases)
    {
        // The atomic lives inside the loop body and the handle points at it, so it must outlive
        // the fill call below.
        std::atomic<float> value { c.value };
        // Default-constructed handles bind nothing, so the one handle assigned below is the only
        // source for fill.
        Handles handles;
        auto* handle = handles.find(c.suffix);
        ASSERT_NE(handle, nullptr) << c.suffix;
        *handle = &value;
        ChannelParameters record;
        handles.fill(record);
        // Expected values are float literals widened to double, so pass-through fields compare
        // equal within the small tolerance.
        EXPECT_NEAR(c.read(record), c.expected, 1e-6) << c.suffix << " read as " << c.value;
    }
}

} // namespace
} // namespace kestrum::test
