#pragma once

#include "params/ChannelRoles.h"

#include <juce_graphics/juce_graphics.h>

#include <array>

namespace kestrum
{

// Where a channel's module window was when the editor last saw it. The processor keeps these so
// that an editor opened later (a host closes and reopens editors at will) puts the windows back
// where the performer left them. They are not part of presets or of the saved state: a preset
// describes sound, not a desk arrangement.
struct FloatingModuleState
{
    bool floating = false;
    // The front counter's value when the window last came to the front; larger is more recent.
    int frontOrder = 0;
    juce::Rectangle<int> bounds;

    bool operator==(const FloatingModuleState& other) const noexcept
    {
        return floating == other.floating && frontOrder == other.frontOrder && bounds == other.bounds;
    }
};

// The eight records and the counter that orders them. Message thread only; the audio thread
// never looks here. A channel outside 0 to 7 reads as docked and is never written.
class FloatingModuleRecords
{
public:
    FloatingModuleState get(int channel) const noexcept { return isValid(channel) ? states[index(channel)] : FloatingModuleState {}; }
    int frontCounter() const noexcept { return counter; }

    // A window now holds the channel's strip.
    void markFloating(int channel, juce::Rectangle<int> bounds) noexcept
    {
        if (!isValid(channel))
            return;
        auto& s = states[index(channel)];
        s.floating = true;
        s.bounds = bounds;
    }

    // Moves and resizes of a docked channel's window (one being torn down) are not recorded.
    void noteBounds(int channel, juce::Rectangle<int> bounds) noexcept
    {
        if (isValid(channel) && states[index(channel)].floating)
            states[index(channel)].bounds = bounds;
    }

    void noteBroughtToFront(int channel) noexcept
    {
        if (isValid(channel) && states[index(channel)].floating)
            states[index(channel)].frontOrder = ++counter;
    }

    void markDocked(int channel) noexcept
    {
        if (isValid(channel))
            states[index(channel)] = {};
    }

private:
    static bool isValid(int channel) noexcept { return channel >= 0 && channel < numChannels; }
    static size_t index(int channel) noexcept { return static_cast<size_t>(channel); }

    std::array<FloatingModuleState, numChannels> states {};
    int counter = 0;
};

} // namespace kestrum
