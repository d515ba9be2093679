/*
 * Tests the identifier builders and the channel catalogue. The builders prefix "ch" and a
 * one-based channel number, pad step numbers to two digits and clamp the chord-note index. The
 * catalogue lookup clamps the channel index into the table. Each catalogue row's name, MIDI note,
 * voice type and used control slots are checked against hand-written lists.
 */
#include "params/ParameterIDs.h"

#include <gtest/gtest.h>

namespace kestrum::test
{
namespace
{

// A chord note index is clamped to 0..2 and then shown as that value plus 2. Index 0 gives
// "Chord2", while index 3 or 9 gives "Chord4" and index -5 gives "Chord2". The channel index is
// not clamped, so -1 and 8 produce "ch0" and "ch9".
TEST(LayoutIdentifiers, BuildersNumberChannelsAndStepsFromOne)
{
    struct Case
    {
        juce::String built;
        const char* expected;
    };

    const Case cases[] = {
        { getParameterID(0, "Kik9Tune"), "ch1Kik9Tune" },
        { getParameterID(6, "Sh101Octave"), "ch7Sh101Octave" },
        { getParameterID(-1, "Tune"), "ch0Tune" },          // not clamped: names no parameter
        { getParameterID(8, "Tune"), "ch9Tune" },
        { getStepParameterID(0, 0), "ch1Step01" },
        { getStepParameterID(1, 0), "ch2Step01" },
        { getStepParameterID(0, 9), "ch1Step10" },          // padding stops at two digits
        { getStepParameterID(0, 99), "ch1Step100" },        // longer numbers stay whole
        { getStepParameterID(-1, 0), "ch0Step01" },
        { getStepVelocityParameterID(0, 0), "ch1Step01Velocity" },
        { getStepPitchParameterID(6, 15), "ch7Step16Pitch" },
        { getStepChordCountParameterID(7, 4), "ch8Step05ChordCount" },
        { getStepChordPitchParameterID(6, 0, 2), "ch7Step01Chord4Pitch" },
        { getStepChordPitchParameterID(6, 0, 3), "ch7Step01Chord4Pitch" },   // chord note clamped
        { getStepChordPitchParameterID(6, 0, -1), "ch7Step01Chord2Pitch" },
        { getStepChordPitchParameterID(6, 0, -5), "ch7Step01Chord2Pitch" },
        { getStepChordPitchParameterID(6, 0, 9), "ch7Step01Chord4Pitch" },
        { getStepChordVelocityParameterID(7, 15, 0), "ch8Step16Chord2Velocity" },
        { getStepChordVelocityParameterID(7, 15, 1), "ch8Step16Chord3Velocity" },
    };

    for (const auto& c : cases)
        EXPECT_EQ(c.built, juce::String(c.expected));
}

TEST(LayoutCatalogue, LookupClampsTheChannelIndex)
{
    // Index 12 clamps to the last row and index -3 to the first.
    EXPECT_STREQ(getChannelDescriptor(12).name, "CHORD PULLER");
    EXPECT_STREQ(getChannelDescriptor(-3).name, "KIK 9");
    EXPECT_STREQ(getChannelDescriptor(4).shortName, "OH");
    // Comparing addresses shows that the lookup returns a reference into channelDescriptors
    // itself.
    EXPECT_EQ(&getChannelDescriptor(8), &channelDescriptors[7]);
}

TEST(LayoutCatalogue, RowsMatchTheirChannels)
{
    const char* names[] = { "KIK 9",          "808 Snare",      "808 Rim Shot", "808 Closed Hat",
                            "TEV HAT 9 Open", "General Drum A", "Bass Bin",     "CHORD PULLER" };
    const char* notes[] = { "C1", "C#1", "D1", "D#1", "E1", "F1", "F#1", "G1" };
    // Each count is the number of leading slots in use, and the slots beyond it must stay empty.
    const int counts[] = { 16, 11, 8, 7, 11, 13, 18, 15 };

    for (int c = 0; c < numChannels; ++c)
    {
        SCOPED_TRACE(c);
        const auto& row = channelDescriptors[static_cast<size_t>(c)];
        EXPECT_STREQ(row.name, names[c]);
        EXPECT_STREQ(row.noteName, notes[c]);
        // The voice type's underlying value equals the channel index.
        EXPECT_EQ(static_cast<int>(row.voiceType), c);
        // This is an ASSERT so that a wrong count stops the test before the slot loop relies on
        // it.
        ASSERT_EQ(row.controlCount, counts[c]);

        for (int slot = 0; slot < maxControlSlots; ++slot)
        {
            const bool used = slot < row.controlCount;
            const auto* label = row.controlLabels[static_cast<size_t>(slot)];
            const auto* suffix = row.parameterSuffixes[static_cast<size_t>(slot)];
            // A used slot needs a non-empty label and a non-empty suffix, and an unused slot must
            // have neither.
            EXPECT_EQ(label != nullptr && *label != 0, used) << "slot " << slot;
            EXPECT_EQ(suffix != nullptr && *suffix != 0, used) << "slot " << slot;
        }
    }
}

// Two-word labels are split with a newline, as in "TUNE\nDEC", so a space is only allowed in the
// single mode-switch label.
TEST(LayoutCatalogue, TwoWordLabelsBreakTheLineExceptTheModeSwitch)
{
    int modeLabels = 0;

    for (const auto& row : channelDescriptors)
        for (int slot = 0; slot < row.controlCount; ++slot)
        {
            const juce::String label = row.controlLabels[static_cast<size_t>(slot)];
            if (label == "FM  /  OBH")
                ++modeLabels;
            else
                EXPECT_FALSE(label.containsChar(' ')) << label;
        }

    // The spaced label must appear exactly once across all rows.
    EXPECT_EQ(modeLabels, 1);
    EXPECT_STREQ(channelDescriptors[0].controlLabels[1], "TUNE\nDEC");
}

} // namespace
} // namespace kestrum::test
