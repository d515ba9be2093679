#pragma once

#include <array>
#include <cstddef>

namespace druvex
{

// The kick's six alternative models (Models 2 to 7). At most one plays at a time; with none on,
// the kick is KIK 9, and its first nine knobs edit KIK 9's own parameters.
namespace kickModels
{
constexpr int count = 6;
constexpr int firstSlot = 10; // the model switches' control slots, in model order
constexpr int accentSlot = 9; // hidden while a model is on: the drive-circuit switch takes its place

inline constexpr std::array<const char*, count> suffixes { "Kik9AltModel", "Kik9Model3", "Kik9Model4",
                                                           "Kik9Model5",   "Kik9Model6", "Kik9Model7" };

using Flags = std::array<bool, count>;

// The user switched model m on or off: on makes it the only one.
Flags afterClick(Flags flags, int model, bool nowOn) noexcept;

// A loaded state may hold several: the highest-numbered one stays.
Flags keepHighest(Flags flags) noexcept;

bool anyOn(const Flags& flags) noexcept;

// What the first nine knobs edit, in KIK 9 and in the models' mode.
struct KnobRole
{
    const char* kik9Suffix;
    const char* kik9Caption;
    const char* modelsSuffix;
    const char* modelsCaption;
};

inline constexpr std::array<KnobRole, 9> knobRoles { {
    { "Kik9Tune", "TUNE", "Kik9AltPitch", "PITCH" },
    { "Kik9TuneDecay", "TUNE\nDEC", "Kik9AltTune", "TUNE" },
    { "Kik9TuneDepth", "TUNE\nDEP", "Kik9AltTuneDepth", "TUNE\nDEPTH" },
    { "Kik9Decay", "DECAY", "Kik9AltDecay", "DECAY" },
    { "Kik9Attack", "ATTACK", "Kik9AltAttack", "ATTACK" },
    { "Kik9Noise", "NOISE", "Kik9AltDrive424", "DRIVE" },
    { "Kik9Distortion", "DIST", "Kik9AltCompressionXla", "COMP" },
    { "Kik9Compression", "COMP", "Kik9AltLevel", "LEVEL" },
    { "Kik9Level", "LEVEL", "Kik9Accent", "ACCENT" },
} };
} // namespace kickModels

} // namespace druvex
