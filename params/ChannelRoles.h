#pragma once

// What each of the eight channels is for. Code that treats one channel differently from the
// others asks here instead of comparing with a number, so a channel can change its place or its
// role in one file.

#include "params/VoiceType.h"

#include <array>
#include <cstddef>

namespace kestrum
{

constexpr int numChannels = 8;

// A design renders the channel whose index equals its type's value.
constexpr int channelOf(VoiceType type) noexcept { return static_cast<int>(type); }

constexpr int kickChannel = channelOf(VoiceType::Kik9);
constexpr int snareChannel = channelOf(VoiceType::Snare808);
constexpr int openHatChannel = channelOf(VoiceType::TevHat9Open);
constexpr int generalDrumChannel = channelOf(VoiceType::GeneralDrumA);
constexpr int bassChannel = channelOf(VoiceType::BassBin);
constexpr int chordChannel = channelOf(VoiceType::ChordPuller);

// The kick feeds the ducker and takes the master bus's kick path.
constexpr bool isKickChannel(int channel) noexcept { return channel == kickChannel; }

// The open hat runs its equaliser inside its voice; every other channel has a module equaliser
// in the mixer (the kick's is its match equaliser).
constexpr bool hasModuleEq(int channel) noexcept { return channel != openHatChannel; }

// The bass and the chord synthesiser store up to four notes per step.
constexpr bool hasChordSteps(int channel) noexcept { return channel == bassChannel || channel == chordChannel; }

// Voices: one per channel, at the channel's index, then the extra voices of the polyphonic
// channels, which take turns while the channel's poly mode is on.
constexpr int extraVoicesPerPolyChannel = 4;

struct PolyChannel
{
    int channel;
    int firstExtraVoice;
};

inline constexpr std::array<PolyChannel, 2> polyChannels { {
    { generalDrumChannel, numChannels },
    { chordChannel, numChannels + extraVoicesPerPolyChannel },
} };

constexpr int numVoices = numChannels + static_cast<int>(polyChannels.size()) * extraVoicesPerPolyChannel;

// Position of the channel in polyChannels, -1 when it plays one voice only.
constexpr int polySlotOf(int channel) noexcept
{
    for (size_t slot = 0; slot < polyChannels.size(); ++slot)
        if (polyChannels[slot].channel == channel)
            return static_cast<int>(slot);
    return -1;
}

static_assert(polySlotOf(generalDrumChannel) >= 0 && polySlotOf(chordChannel) >= 0);
constexpr size_t chordPolySlot = static_cast<size_t>(polySlotOf(chordChannel));

// The MIDI note that plays channel 0 at its own pitch; the channels follow chromatically, so a
// keyboard plays the kit from this note up and a step's pitch starts at its channel's own.
constexpr int firstChannelNote = 36;
constexpr int ownPitchOf(int channel) noexcept { return firstChannelNote + channel; }

// The velocity a step gets when it is created or reset.
constexpr float defaultStepVelocity = 0.86f;

} // namespace kestrum
