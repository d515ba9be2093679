/*
 * Maps a parameter suffix to the kind of control its slot shows. Two named suffixes are checked
 * first, then a fixed list of on/off suffixes, then whether chooserItemsOf has texts for it.
 * controlKindsOf applies this to each catalogue slot of a channel.
 */
#include "editor/strip/ControlKinds.h"

#include "params/ParameterIDs.h"

namespace druvex
{

ControlKind controlKindOf(juce::StringRef suffix)
{
    const juce::String s(suffix);
    if (s.isEmpty())
        return ControlKind::none;
    if (s == "GenCSemMode")
        return ControlKind::modeSwitch;
    if (s == "GenAWaveform")
        return ControlKind::waveformSlider;

    static const juce::StringArray toggles { "Osc2On",      "SnareLimit", "Hat9RfBypass", "Hat9EqOn",
                                             "Hat9EqSat",   "Hat9Dac12",  "Kik9AltModel", "Kik9Model3",
                                             "Kik9Model4",  "Kik9Model5", "Kik9Model6",   "Kik9Model7",
                                             "PolyMode" };
    if (toggles.contains(s))
        return ControlKind::toggle;
    // Any other suffix becomes a chooser exactly when chooserItemsOf lists texts for it, so adding
    // a text list there turns a knob into a chooser without changing this function.
    return chooserItemsOf(suffix).isEmpty() ? ControlKind::knob : ControlKind::chooser;
}

juce::StringArray chooserItemsOf(juce::StringRef suffix)
{
    const juce::String s(suffix);
    if (s == "Sh101Octave")
        return { "32'", "16'", "8'", "4'", "2'" };
    if (s == "Sh101SubType")
        return { "-1 SQ", "-2 SQ", "-2 PW" };
    if (s == "Sh101LfoDestination")
        return { "OFF", "PITCH", "FILTER", "PWM" };
    if (s == "Kik9EqLowShelfFreq" || s == "SnareEqLowShelfFreq")
        return { "60 HZ", "120 HZ" };
    if (s == "Kik9EqHighShelfFreq" || s == "SnareEqHighShelfFreq")
        return { "8 KHZ", "12 KHZ" };
    return {};
}

std::array<ControlKind, 24> controlKindsOf(int channel)
{
    const auto& row = kestrum::getChannelDescriptor(channel);
    // The catalogue count is clamped to 0..maxControlSlots before the suffixes are read; slots
    // past it keep the none set by fill.
    const int count = juce::jlimit(0, kestrum::maxControlSlots, static_cast<int>(row.controlCount));
    std::array<ControlKind, 24> kinds {};
    kinds.fill(ControlKind::none);
    for (int k = 0; k < count; ++k)
        kinds[static_cast<size_t>(k)] = controlKindOf(row.parameterSuffixes[static_cast<size_t>(k)]);
    return kinds;
}

} // namespace druvex
