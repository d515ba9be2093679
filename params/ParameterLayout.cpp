/*
 * Turns the row tables into the processor's parameter layout. The global parameters come first,
 * under their bare identifiers. Then each channel adds its tone block, common block, equaliser
 * block and step block, in that order. Last, every channel's three equaliser shape choices are
 * appended. The layout keeps the order of the add calls, which is the order a host sees, so moving
 * a call or a row changes that order. ChannelBuilder carries the channel index and display-name
 * prefix that every per-channel helper writes through, and makeParameter is the one place a table
 * row becomes a JUCE parameter object.
 */
#include "params/ParameterLayout.h"

#include "params/ChannelRoles.h"
#include "params/ParameterIDs.h"
#include "params/ParameterLayoutTables.h"
#include "params/SwitchParameter.h"

#include <cstring>

namespace kestrum
{
namespace
{

using namespace layout;

std::unique_ptr<juce::RangedAudioParameter> makeParameter(const juce::String& id, const juce::String& name,
                                                          const ParameterRow& row, const juce::StringArray& choices)
{
    // Every parameter is created with version hint 1.
    const juce::ParameterID parameterID { id, 1 };

    // The row's kind picks the parameter class: a float gets a NormalisableRange with the row's
    // step and skew, a switch is on when its default is at least 0.5, an int truncates its float
    // bounds and default, and a choice takes its default as an index into the texts.
    switch (row.kind)
    {
        case Kind::Float:
            return std::make_unique<juce::AudioParameterFloat>(
                parameterID, name, juce::NormalisableRange<float>(row.start, row.end, row.step, row.skew),
                row.defaultValue);
        case Kind::Switch:
            return std::make_unique<SwitchParameter>(parameterID, name, row.defaultValue >= 0.5f);
        case Kind::Int:
            return std::make_unique<juce::AudioParameterInt>(parameterID, name, static_cast<int>(row.start),
                                                             static_cast<int>(row.end),
                                                             static_cast<int>(row.defaultValue));
        case Kind::Choice:
            return std::make_unique<juce::AudioParameterChoice>(parameterID, name, choices,
                                                                static_cast<int>(row.defaultValue));
    }

    // Reached only when the kind matches none of the four cases; the result is an empty pointer.
    return {};
}

juce::StringArray choicesOf(const ParameterRow& row)
{
    // Splits on '|' with no quote characters, so "Sine|Triangle|Square" gives three texts. A row
    // without texts gives an empty array; the output route row gets its texts through
    // addWithChoices instead.
    return row.choices != nullptr ? juce::StringArray::fromTokens(row.choices, "|", "") : juce::StringArray {};
}

// Adds the parameters of one channel: identifiers get the "ch<N>" prefix and names the channel
// number and name in front of the row's name.
class ChannelBuilder
{
public:
    // channelIndex is declared before namePrefix, so it is already set when the prefix is built;
    // reordering the fields would break this. Example: channel 0 gives "1 KIK 9 ".
    ChannelBuilder(juce::AudioProcessorValueTreeState::ParameterLayout& layoutToFill, int channelIndexToUse)
        : channelIndex(channelIndexToUse),
          layout(layoutToFill),
          namePrefix(juce::String(channelIndex + 1) + " " + getChannelDescriptor(channelIndex).name + " ")
    {
    }

    // Uses the row's own suffix, name and default unchanged.
    void add(const ParameterRow& row) { addAs(row, row.suffix, row.name, row.defaultValue); }

    template <size_t N>
    void addAll(const std::array<ParameterRow, N>& rows)
    {
        for (const auto& row : rows)
            add(row);
    }

    // The row under another suffix, name or default; the identifier is prefixed, the name too.
    void addAs(const ParameterRow& row, const juce::String& suffix, const juce::String& name, float defaultValue)
    {
        // The suffix gets the channel prefix here, e.g. "Tune" on channel 1 becomes "ch2Tune".
        addWithID(row, getParameterID(channelIndex, suffix), name, defaultValue);
    }

    void addWithID(const ParameterRow& row, const juce::String& id, const juce::String& name, float defaultValue)
    {
        // Works on a copy, so the default can be replaced without touching the constexpr table.
        auto adjusted = row;
        adjusted.defaultValue = defaultValue;
        layout.add(makeParameter(id, namePrefix + name, adjusted, choicesOf(row)));
    }

    void addWithChoices(const ParameterRow& row, const juce::String& suffix, const juce::String& name,
                        const juce::StringArray& choices)
    {
        // The row keeps its own default; only the texts come from the caller.
        layout.add(makeParameter(getParameterID(channelIndex, suffix), namePrefix + name, row, choices));
    }

    // A parameter whose display name is not prefixed with the channel (the equaliser shapes).
    void addWithWholeName(const ParameterRow& row, const juce::String& suffix, const juce::String& wholeName)
    {
        // The display name is used exactly as given, with no channel number or channel name in
        // front.
        layout.add(makeParameter(getParameterID(channelIndex, suffix), wholeName, row, choicesOf(row)));
    }

    // Public and const, so the free helpers can read the channel being built without being able to
    // change it.
    const int channelIndex;

private:
    juce::AudioProcessorValueTreeState::ParameterLayout& layout;
    const juce::String namePrefix;
};

// ---------------------------------------------------------------------------------------------
// Shared tone block

int sharedToneRowIndex(const char* suffix)
{
    // Linear search by exact string match. An unknown suffix asserts in a debug build and falls
    // back to row 0 otherwise.
    for (size_t i = 0; i < sharedToneRows.size(); ++i)
        if (std::strcmp(sharedToneRows[i].row.suffix, suffix) == 0)
            return static_cast<int>(i);

    jassertfalse;
    return 0;
}

void addSharedToneRow(ChannelBuilder& builder, const SharedToneRow& shared)
{
    const int c = builder.channelIndex;
    const auto& channelDefaults = parameterDefaults[static_cast<size_t>(c)];
    auto row = shared.row;
    // Channel 2 shows its own name when the row provides one, e.g. "Tone" appears as "Noise
    // Pitch".
    juce::String name = (c == snareChannel && shared.snareName != nullptr) ? shared.snareName : shared.row.name;

    switch (shared.column)
    {
        case ToneColumn::Tune:
            // The tune range comes from the channel: the snare runs 155..700 with default 265.
            row.start = channelDefaults.tuneStart;
            row.end = channelDefaults.tuneEnd;
            row.defaultValue = channelDefaults.tuneDefault;
            break;
        case ToneColumn::Decay:
            row.start = channelDefaults.decayStart;
            row.end = channelDefaults.decayEnd;
            row.defaultValue = channelDefaults.decayDefault;
            break;
        case ToneColumn::Tone: row.defaultValue = channelDefaults.tone; break;
        case ToneColumn::Shape: row.defaultValue = channelDefaults.shape; break;
        case ToneColumn::Noise: row.defaultValue = channelDefaults.noise; break;
        case ToneColumn::None:
            // Picks the channel's column of the row's defaults: channel 4 maps to column 2, so
            // HatSaturation defaults to 0.18. Channels 0 and 2 map to -1 and must never reach this
            // line; their tone blocks do not use the shared rows.
            row.defaultValue = shared.defaults[static_cast<size_t>(sharedToneColumnOfChannel[static_cast<size_t>(c)])];
            break;
    }

    // An override replaces the name and range but not the default. On the bass, Osc2Tune runs
    // 8..9000 and keeps 390 from column 4. All overrides are scanned, so a later match wins.
    for (const auto& override : sharedToneOverrides)
    {
        if (override.channelIndex == c && std::strcmp(override.suffix, row.suffix) == 0)
        {
            name = override.name;
            row.start = override.start;
            row.end = override.end;
            row.step = override.step;
            row.skew = override.skew;
        }
    }

    // The row passed here already carries the adjusted range, so only the suffix, name and default
    // are read from it.
    builder.addAs(row, row.suffix, name, row.defaultValue);
}

// The shared rows from `first` to `last`, both included.
void addSharedTone(ChannelBuilder& builder, const char* first, const char* last)
{
    // Row order in sharedToneRows decides what lies between the two ends. "Tune".."Noise" covers
    // rows 0..4, five parameters, and "FMAmount".."SnareLimit" covers rows 7..18.
    for (int i = sharedToneRowIndex(first); i <= sharedToneRowIndex(last); ++i)
        addSharedToneRow(builder, sharedToneRows[static_cast<size_t>(i)]);
}

void addDrumAmpEnvelope(ChannelBuilder& builder)
{
    // Same suffixes, ranges and defaults as the bass envelope; only the display names are taken
    // index by index from drumAmpEnvelopeNames.
    for (size_t i = 0; i < ampEnvelopeRows.size(); ++i)
        builder.addAs(ampEnvelopeRows[i], ampEnvelopeRows[i].suffix, drumAmpEnvelopeNames[i],
                      ampEnvelopeRows[i].defaultValue);
}

// ---------------------------------------------------------------------------------------------
// Equaliser blocks

void addEqualiser(ChannelBuilder& builder, EqVariant variant)
{
    const auto v = static_cast<size_t>(variant);
    // The variant prefix goes between the channel prefix and the row suffix, e.g. channel 2's band
    // 2 gain becomes "ch3ModuleGs3EqGain2".
    const juce::String prefix = eqVariants[v].prefix;

    // A row with a null name takes the variant's post name, and each row takes the default for
    // this variant.
    for (const auto& eq : eqRows)
        builder.addAs(eq.row, prefix + eq.row.suffix, eq.row.name != nullptr ? eq.row.name : eqVariants[v].postName,
                      eq.defaults[v]);

    // Only the kick adds the four fourth-band rows, after the fifteen shared ones.
    if (variant == EqVariant::Kick)
        for (const auto& row : kickFourthBandRows)
            builder.addAs(row, prefix + row.suffix, row.name, row.defaultValue);
}

void addEqualiserShapes(juce::AudioProcessorValueTreeState::ParameterLayout& layout, int channelIndex)
{
    // The kick gets its match equaliser's prefix, the open hat its own, and every other channel
    // the module prefix.
    const auto variant = isKickChannel(channelIndex)   ? EqVariant::Kick
                         : hasModuleEq(channelIndex) ? EqVariant::Module
                                                     : EqVariant::OpenHat;
    const juce::String prefix = eqVariants[static_cast<size_t>(variant)].prefix;
    ChannelBuilder builder(layout, channelIndex);

    for (size_t band = 0; band < eqShapeSuffixes.size(); ++band)
    {
        // Example: channel 4 band 2 becomes identifier "ch5Hat9Gs3EqShape3", named "OH EQ Band 3
        // Shape", defaulting to index 3.
        const auto row = choiceRow(eqShapeSuffixes[band], nullptr, eqShapeChoices, eqShapeDefaults[band]);
        builder.addWithWholeName(row, prefix + eqShapeSuffixes[band],
                                 juce::String(getChannelDescriptor(channelIndex).shortName) + " EQ Band "
                                     + juce::String(static_cast<int>(band) + 1) + " Shape");
    }
}

// ---------------------------------------------------------------------------------------------
// Common and step blocks

void addCommonBlock(ChannelBuilder& builder, const juce::StringArray& outputRoutes)
{
    const int c = builder.channelIndex;

    for (const auto& row : commonRows)
    {
        const juce::String suffix = row.suffix;

        // Three common rows need per-channel treatment: Volume takes the channel's default,
        // OutputRoute takes the route texts, and PolyMode starts on only for the chord channel.
        if (suffix == "Volume")
            builder.addAs(row, suffix, row.name, parameterDefaults[static_cast<size_t>(c)].volume);
        else if (suffix == "OutputRoute")
            builder.addWithChoices(row, suffix, row.name, outputRoutes);
        else if (suffix == "PolyMode")
            builder.addAs(row, suffix, row.name, c == chordChannel ? 1.0f : 0.0f);
        else
            builder.add(row);
    }

    // The kick and the snare label these gains after the console-style stages they drive, with more range.
    const bool trident = c == kickChannel || c == snareChannel;
    // The three gains span -limit..limit, so the kick and snare get ±15 dB and the other channels
    // ±12 dB.
    const float limit = trident ? 15.0f : 12.0f;

    for (const auto& gain : commonEqGainRows)
        builder.addAs(floatRow(gain.suffix, gain.name, -limit, limit, 0.001f, 1.0f, 0.0f), gain.suffix,
                      trident ? gain.tridentName : gain.name, 0.0f);
}

void addStepBlock(ChannelBuilder& builder)
{
    const int c = builder.channelIndex;
    const bool hasChords = hasChordSteps(c);
    // These template rows have empty suffixes and names because addWithID supplies the full
    // identifier and name. The pitch default is the channel's own note, e.g. 39 for channel 3.
    const auto stepSwitch = switchRow("", "", false);
    const auto velocity = floatRow("", "", 0.25f, 1.0f, 0.001f, 1.0f, defaultStepVelocity);
    const auto pitch = intRow("", "", 0, 127, ownPitchOf(c));
    const auto chordCount = intRow("", "", 1, 4, 1);

    for (int step = 0; step < numSteps; ++step)
    {
        const juce::String stepName = "Step " + juce::String(step + 1);

        builder.addWithID(stepSwitch, getStepParameterID(c, step), stepName, stepSwitch.defaultValue);
        builder.addWithID(velocity, getStepVelocityParameterID(c, step), stepName + " Velocity",
                          velocity.defaultValue);
        builder.addWithID(pitch, getStepPitchParameterID(c, step), stepName + " Pitch", pitch.defaultValue);

        // Channels without chord steps get three parameters per step, 48 in all. The bass and
        // chord channels add a count plus three pitch and velocity pairs, ten per step.
        if (!hasChords)
            continue;

        builder.addWithID(chordCount, getStepChordCountParameterID(c, step), stepName + " Chord Notes",
                          chordCount.defaultValue);

        for (int note = 0; note < numChordNotes; ++note)
        {
            // Numbering starts at 2 so the names match the "Chord2".."Chord4" identifiers.
            const juce::String chordName = stepName + " Chord " + juce::String(note + 2);
            builder.addWithID(pitch, getStepChordPitchParameterID(c, step, note), chordName + " Pitch",
                              pitch.defaultValue);
            builder.addWithID(velocity, getStepChordVelocityParameterID(c, step, note), chordName + " Velocity",
                              velocity.defaultValue);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Tone blocks, one per channel

void addKickTone(ChannelBuilder& builder)
{
    // The kick's equaliser sits between its own rows and its Model 2 rows.
    builder.addAll(kick9Rows);
    addEqualiser(builder, EqVariant::Kick);
    builder.addAll(kick9AltRows);
}

void addSnareTone(ChannelBuilder& builder)
{
    // The snare inserts its Trident frequency rows between the first five shared rows and the
    // rest.
    addSharedTone(builder, "Tune", "Noise");
    builder.addAll(snareTridentFrequencyRows);
    addSharedTone(builder, "HatSaturation", "SnareLimit");
}

void addOpenHatTone(ChannelBuilder& builder)
{
    addSharedTone(builder, "Tune", "HatGain");
    builder.addAll(openHatRows);
    addEqualiser(builder, EqVariant::OpenHat);
    addSharedTone(builder, "FMAmount", "SnareLimit");
}

// The general drum and the chord synthesiser each have one parameter of their own after FMAmount.
void addDrumSynthTone(ChannelBuilder& builder, const ParameterRow& ownRow)
{
    // The channel's own row falls between FMAmount and Foldback; the drum-named amplitude envelope
    // follows the shared rows.
    addSharedTone(builder, "Tune", "FMAmount");
    builder.add(ownRow);
    addSharedTone(builder, "Foldback", "SnareLimit");
    addDrumAmpEnvelope(builder);
}

void addBassTone(ChannelBuilder& builder)
{
    addSharedTone(builder, "Tune", "SnareLimit");
    builder.addAll(bassSynthRows);
    // The bass adds the envelope rows unchanged, so they keep their SH-101 names.
    builder.addAll(ampEnvelopeRows);
}

void addToneBlock(ChannelBuilder& builder)
{
    switch (getChannelDescriptor(builder.channelIndex).voiceType)
    {
        case VoiceType::Kik9: addKickTone(builder); break;
        case VoiceType::Snare808: addSnareTone(builder); break;
        // The rim shot uses only its own rows, and the closed hat uses the whole shared block.
        case VoiceType::RimShot808: builder.addAll(rimShotRows); break;
        case VoiceType::ClosedHat808: addSharedTone(builder, "Tune", "SnareLimit"); break;
        case VoiceType::TevHat9Open: addOpenHatTone(builder); break;
        case VoiceType::GeneralDrumA: addDrumSynthTone(builder, genAWaveformRow); break;
        case VoiceType::BassBin: addBassTone(builder); break;
        case VoiceType::ChordPuller: addDrumSynthTone(builder, genCSemModeRow); break;
    }
}

// What follows the common block: the kick's and snare's Trident high-shelf gain and the module
// equaliser. The open hat's equaliser sits in its tone block instead.
void addEqualiserBlock(ChannelBuilder& builder)
{
    const int c = builder.channelIndex;
    // The kick's equaliser was already added in its tone block, so here it only gets the Trident
    // high-shelf gain. The snare gets the module equaliser and then its own high-shelf gain.
    if (isKickChannel(c))
        builder.add(kick9TridentHighShelfGain);
    else if (hasModuleEq(c))
        addEqualiser(builder, EqVariant::Module);

    if (c == snareChannel)
        builder.add(snareTridentHighShelfGain);
}

} // namespace

juce::StringArray getOutputRouteChoices()
{
    // Index 0, the stereo master pair, is the default.
    juce::StringArray texts;
    texts.add("OUT 1-2 MASTER");

    // 126 mono outputs, 3 through 128.
    for (int output = 3; output <= 128; ++output)
        texts.add("OUT " + juce::String(output) + " MONO");

    // 63 stereo pairs, 3-4 through 127-128, giving 190 texts in all.
    for (int first = 3; first < 128; first += 2)
        texts.add("OUT " + juce::String(first) + "-" + juce::String(first + 1) + " STEREO");

    return texts;
}

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    // The suffix is used as the whole identifier and the name as the whole display name, with no
    // channel prefix.
    for (const auto& row : globalRows)
        layout.add(makeParameter(row.suffix, row.name, row, choicesOf(row)));

    // Built once and shared by all eight channels.
    const auto outputRoutes = getOutputRouteChoices();

    for (int c = 0; c < numChannels; ++c)
    {
        // Each channel gets a fresh builder, so the identifier and name prefixes follow the loop
        // index.
        ChannelBuilder builder(layout, c);
        addToneBlock(builder);
        addCommonBlock(builder, outputRoutes);
        addEqualiserBlock(builder);
        addStepBlock(builder);
    }

    // Every channel's three shapes follow all the channel blocks, as hosts have always numbered them.
    for (int c = 0; c < numChannels; ++c)
        addEqualiserShapes(layout, c);

    return layout;
}

} // namespace kestrum
