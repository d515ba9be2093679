#pragma once

#include "params/ChannelParameterFields.h"
#include "params/ChannelParameters.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>

namespace kestrum
{

// The parameter handles behind one channel's ChannelParameters, one per field of the field table
// in table order, looked up once on the message thread. A handle is null when the channel has no
// such parameter; the field then keeps the record's own default.
struct ChannelParameterHandles
{
    using Handle = std::atomic<float>*;

    std::array<Handle, numChannelFieldHandles> handles {};

    // Looks up every handle of channel `channelIndex` (0..7). A parameter that belongs to one
    // design (the general drum's waveform, the chord synthesiser's mode) is looked up on that
    // design's channel only.
    static ChannelParameterHandles resolve(juce::AudioProcessorValueTreeState& parameters, int channelIndex);

    // How many handles are non-null.
    int countResolved() const;

    // The handle of the field set by the parameter with this suffix ("Tune", "Kik9MatchEqGain2"),
    // null when no field has that suffix. Builds names: not for the audio thread.
    Handle* find(juce::StringRef suffix);
    Handle get(juce::StringRef suffix) const;

    // Rebuilds `record` from the record defaults and the current parameter values. Runs per sample on
    // the audio thread: no allocation, no lock.
    void fill(ChannelParameters& record) const noexcept;
};

} // namespace kestrum
