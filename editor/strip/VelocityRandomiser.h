#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <functional>
#include <optional>

namespace druvex
{

// What the V RAN button does to a channel's step velocities, and only when the user presses it:
// a preset, a host's automation or its undo may switch V RAN on or off, but the velocities then
// arrive as they were saved, untouched.
//
// Switching on randomises the velocities and remembers what they were. Switching off puts the
// remembered velocities back, on every step still holding its random value; a step the user has
// given a velocity since keeps it. With nothing remembered (V RAN came on with a preset, or in
// an earlier editor), switching off changes nothing: there is nothing random to undo that can be
// told from velocities set by hand.
class VelocityRandomiser
{
public:
    using Velocities = std::array<juce::RangedAudioParameter*, 16>;

    VelocityRandomiser(Velocities stepVelocities, std::function<void()> randomiseAll);

    void userSwitched(bool on);

    bool remembersVelocities() const noexcept { return remembered.has_value(); }

private:
    struct Memory
    {
        std::array<float, 16> before {}, after {};
    };
    std::array<float, 16> read() const;

    Velocities velocities;
    std::function<void()> randomise;
    std::optional<Memory> remembered;
};

} // namespace druvex
