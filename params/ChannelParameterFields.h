#pragma once

// Which parameter sets which field of the per-sample channel record, and how its value is
// converted. This table is the only list of the record's fields besides the record itself:
// resolving, counting and filling the handles all walk it, so a new channel parameter needs its
// layout row, its record field and one row here.

#include "params/ChannelParameters.h"
#include "params/ChannelRoles.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace kestrum
{

// How a parameter value becomes a record field.
enum class FieldConversion
{
    AsRead,  // the parameter's own range applies
    Clamp,   // limited to 0..1
    Round,   // nearest integer, halves away from zero
    Waveform // rounded, then limited to the three waveforms 0..2
};

// One row: a float field, an int32 field or a whole equaliser (exactly one member is set). An
// equaliser row stands for every row of eqFieldRows, with its suffix as their prefix.
struct ChannelFieldRow
{
    const char* suffix;
    float ChannelParameters::*real = nullptr;
    int32_t ChannelParameters::*whole = nullptr;
    EqFieldSet ChannelParameters::*eq = nullptr;
    FieldConversion conversion = FieldConversion::AsRead;
    int onlyOnChannel = -1; // a parameter that only its own design's channel may pick up
};

// The fields of one equaliser: scalar switches, or band `band` of a three-band array.
struct EqFieldRow
{
    const char* suffix;
    float EqFieldSet::*real = nullptr;
    std::array<float, 3> EqFieldSet::*bands = nullptr;
    size_t band = 0;
    FieldConversion conversion = FieldConversion::AsRead;
};

namespace fields
{
using R = ChannelParameters;
using C = FieldConversion;

constexpr ChannelFieldRow real(const char* suffix, float R::*member, C conversion, int onlyOnChannel = -1)
{
    return { suffix, member, nullptr, nullptr, conversion, onlyOnChannel };
}
constexpr ChannelFieldRow whole(const char* suffix, int32_t R::*member, C conversion, int onlyOnChannel = -1)
{
    return { suffix, nullptr, member, nullptr, conversion, onlyOnChannel };
}
constexpr ChannelFieldRow eq(const char* prefix, EqFieldSet R::*member)
{
    return { prefix, nullptr, nullptr, member, C::AsRead, -1 };
}
constexpr EqFieldRow eqSwitch(const char* suffix, float EqFieldSet::*member) { return { suffix, member, nullptr, 0, C::Clamp }; }
constexpr EqFieldRow eqBand(const char* suffix, std::array<float, 3> EqFieldSet::*member, size_t band, C conversion)
{
    return { suffix, nullptr, member, band, conversion };
}

// An equaliser's parameters are named after its prefix: the first band's values have no number,
// the others add theirs; the band switches always carry one.
inline constexpr std::array<EqFieldRow, 18> eqFieldRows { {
    eqSwitch("Enabled", &EqFieldSet::enabled),
    eqSwitch("Muted", &EqFieldSet::muted),
    eqSwitch("Post", &EqFieldSet::post),
    eqBand("Band1Enabled", &EqFieldSet::bandEnabled, 0, C::Clamp),
    eqBand("Band2Enabled", &EqFieldSet::bandEnabled, 1, C::Clamp),
    eqBand("Band3Enabled", &EqFieldSet::bandEnabled, 2, C::Clamp),
    eqBand("Frequency", &EqFieldSet::frequency, 0, C::AsRead),
    eqBand("Frequency2", &EqFieldSet::frequency, 1, C::AsRead),
    eqBand("Frequency3", &EqFieldSet::frequency, 2, C::AsRead),
    eqBand("Gain", &EqFieldSet::gain, 0, C::AsRead),
    eqBand("Gain2", &EqFieldSet::gain, 1, C::AsRead),
    eqBand("Gain3", &EqFieldSet::gain, 2, C::AsRead),
    eqBand("Q", &EqFieldSet::q, 0, C::AsRead),
    eqBand("Q2", &EqFieldSet::q, 1, C::AsRead),
    eqBand("Q3", &EqFieldSet::q, 2, C::AsRead),
    eqBand("Shape", &EqFieldSet::shape, 0, C::AsRead),
    eqBand("Shape2", &EqFieldSet::shape, 1, C::AsRead),
    eqBand("Shape3", &EqFieldSet::shape, 2, C::AsRead),
} };

// In record order.
inline constexpr ChannelFieldRow channelFieldRows[] {
    // Common drum fields
    real("Tune", &R::tune, C::AsRead),
    real("Decay", &R::decay, C::AsRead),
    real("Tone", &R::tone, C::Clamp),
    real("Shape", &R::shape, C::Clamp),
    real("Noise", &R::noise, C::Clamp),

    // Rim shot
    real("RimLowTune", &R::rimLowTune, C::AsRead),
    real("RimHighTune", &R::rimHighTune, C::AsRead),
    real("RimDecay", &R::rimDecay, C::AsRead),
    real("RimLowLevel", &R::rimLowLevel, C::Clamp),
    real("RimHighLevel", &R::rimHighLevel, C::Clamp),
    real("RimHighPass", &R::rimHighPass, C::Clamp),
    real("RimDrive", &R::rimDrive, C::Clamp),
    real("RimSnap", &R::rimSnap, C::Clamp),

    // Kick
    real("Kik9Tune", &R::kik9Tune, C::AsRead),
    real("Kik9TuneDecay", &R::kik9TuneDecay, C::AsRead),
    real("Kik9TuneDepth", &R::kik9TuneDepth, C::AsRead),
    real("Kik9Decay", &R::kik9Decay, C::AsRead),
    real("Kik9Attack", &R::kik9Attack, C::Clamp),
    real("Kik9Noise", &R::kik9Noise, C::Clamp),
    real("Kik9Distortion", &R::kik9Distortion, C::Clamp),
    real("Kik9Compression", &R::kik9Compression, C::Clamp),
    real("Kik9Level", &R::kik9Level, C::Clamp),
    real("Kik9Accent", &R::kik9Accent, C::Clamp),
    real("Kik9AltModel", &R::kik9AltModel, C::Clamp),
    real("Kik9Model3", &R::kik9Model3, C::Clamp),
    real("Kik9Model4", &R::kik9Model4, C::Clamp),
    real("Kik9Model5", &R::kik9Model5, C::Clamp),
    real("Kik9Model6", &R::kik9Model6, C::Clamp),
    real("Kik9Model7", &R::kik9Model7, C::Clamp),
    real("Kik9AltPitch", &R::kik9AltPitch, C::AsRead),
    real("Kik9AltTune", &R::kik9AltTune, C::AsRead),
    real("Kik9AltTuneDepth", &R::kik9AltTuneDepth, C::AsRead),
    real("Kik9AltDecay", &R::kik9AltDecay, C::AsRead),
    real("Kik9AltAttack", &R::kik9AltAttack, C::Clamp),
    real("Kik9AltLevel", &R::kik9AltLevel, C::Clamp),
    real("Kik9AltDrive424", &R::kik9AltDrive424, C::Clamp),
    real("Kik9AltDrive424Enabled", &R::kik9AltDrive424Enabled, C::Clamp),
    real("Kik9AltCompressionXla", &R::kik9AltCompressionXla, C::Clamp),

    // Hats
    real("HatSaturation", &R::hatSaturation, C::Clamp),
    real("HatGain", &R::hatGain, C::AsRead),
    real("Hat9OpenDecay", &R::hat9OpenDecay, C::AsRead),
    real("Hat9OpenTune", &R::hat9OpenTune, C::AsRead),
    real("Hat9OpenLevel", &R::hat9OpenLevel, C::AsRead),
    real("Hat9Accent", &R::hat9Accent, C::Clamp),
    real("Hat9RfCutoff", &R::hat9RfCutoff, C::AsRead),
    real("Hat9RfRes", &R::hat9RfRes, C::AsRead),
    real("Hat9RfBypass", &R::hat9RfBypass, C::Clamp),
    real("Hat9EqSat", &R::hat9EqSat, C::Clamp),
    real("Hat9Dac12", &R::hat9Dac12, C::Clamp),

    // The equalisers the kick and the open hat run inside their voices
    eq("Kik9MatchEq", &R::kik9MatchEq),
    eq("Hat9Gs3Eq", &R::hat9Gs3Eq),

    // Synthesisers and snare processing
    real("Foldback", &R::foldback, C::Clamp),
    real("FMAmount", &R::fmAmount, C::Clamp),
    whole("GenAWaveform", &R::genAWaveform, C::Waveform, generalDrumChannel),
    real("GenCSemMode", &R::genCSemMode, C::Clamp, chordChannel),
    real("Osc2Tune", &R::osc2Tune, C::AsRead),
    real("Osc2On", &R::osc2On, C::Clamp),
    real("FilterCutoff", &R::filterCutoff, C::Clamp),
    real("FilterEnv", &R::filterEnv, C::Clamp),
    real("Sp1200On", &R::sp1200On, C::Clamp),
    real("Sp1200Cutoff", &R::sp1200Cutoff, C::Clamp),
    real("Sp1200Resonance", &R::sp1200Resonance, C::Clamp),
    real("SnareLimit", &R::snareLimit, C::Clamp),
    whole("Sh101Octave", &R::sh101Octave, C::Round),
    real("Sh101Tune", &R::sh101Tune, C::AsRead),
    real("Sh101SawLevel", &R::sh101SawLevel, C::Clamp),
    real("Sh101PulseLevel", &R::sh101PulseLevel, C::Clamp),
    real("Sh101PulseWidth", &R::sh101PulseWidth, C::Clamp),
    real("Sh101SubDetune", &R::sh101SubDetune, C::AsRead),
    real("Sh101SubLevel", &R::sh101SubLevel, C::Clamp),
    whole("Sh101SubType", &R::sh101SubType, C::Round),
    real("Sh101Cutoff", &R::sh101Cutoff, C::Clamp),
    real("Sh101Resonance", &R::sh101Resonance, C::Clamp),
    real("Sh101FilterEnv", &R::sh101FilterEnv, C::AsRead),
    real("Sh101LfoRate", &R::sh101LfoRate, C::AsRead),
    real("Sh101LfoAmount", &R::sh101LfoAmount, C::Clamp),
    whole("Sh101LfoDestination", &R::sh101LfoDestination, C::Round),
    real("Sh101Attack", &R::sh101Attack, C::AsRead),
    real("Sh101Decay", &R::sh101Decay, C::AsRead),
    real("Sh101Sustain", &R::sh101Sustain, C::Clamp),
    real("Sh101Release", &R::sh101Release, C::AsRead),

    // Output
    real("Volume", &R::volume, C::Clamp),
};

} // namespace fields

using fields::channelFieldRows;
using fields::eqFieldRows;

// How many handles the rows need: one per scalar row, one per equaliser field.
constexpr size_t countChannelFieldHandles() noexcept
{
    size_t n = 0;
    for (const auto& row : channelFieldRows)
        n += row.eq != nullptr ? eqFieldRows.size() : 1;
    return n;
}

inline constexpr size_t numChannelFieldHandles = countChannelFieldHandles();

} // namespace kestrum
