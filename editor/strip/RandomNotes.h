#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

namespace druvex
{

// RND NOTES: every step that is on gets a new random pitch within three octaves starting an
// octave below the channel's own note; steps that are off keep theirs, so switching one on
// later plays what it held.
struct RandomNotes
{
    static constexpr int span = 36;

    static int lowestPitch(int channel) noexcept;
    static int pickPitch(int channel, juce::Random& random) noexcept;

    // One generator for the whole program, seeded once from the system.
    static juce::Random& generator();

    static void apply(int channel, const std::array<juce::RangedAudioParameter*, 16>& stepOn,
                      const std::array<juce::RangedAudioParameter*, 16>& stepPitch, juce::Random& random);
};

} // namespace druvex
