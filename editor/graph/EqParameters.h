#pragma once

#include "editor/EngineView.h"
#include "voices/blocks/Kik9Eq.h"

#include <array>

namespace druvex
{

// One band as the graph draws and edits it.
struct EqBand
{
    float frequency = 700.0f;
    float gainDb = 0.0f;
    float q = 1.0f;
    kestrum::Kik9Eq::Shape shape = kestrum::Kik9Eq::Bell;
    bool enabled = false;

    bool hasGain() const noexcept { return kestrum::Kik9Eq::shapeHasGain(shape); }
};

using EqBands = std::array<EqBand, 3>;

// What a band's parameters do.
enum class EqRole
{
    Frequency,
    Gain,
    Q,
    Shape,
    Enabled
};

// The parameters of one channel's equaliser: the kick edits its match equaliser, the open hat the
// one inside its voice, every other channel its module equaliser; the three share their names
// after the prefix. Reads go through the values the audio thread reads, so the graph shows what
// is heard; a parameter missing from the layout reads as a neutral default and ignores writes.
class EqParameters
{
public:
    EqParameters(Kestrum8AudioProcessor& processor, int channel);

    static const char* prefixFor(int channel) noexcept;

    EqBand band(int band) const noexcept;
    EqBands bands() const noexcept;
    bool muted() const noexcept;
    bool post() const noexcept;

    juce::RangedAudioParameter* parameter(int band, EqRole role) const noexcept;
    juce::RangedAudioParameter* mutedParameter() const noexcept { return mutedParam; }
    juce::RangedAudioParameter* postParameter() const noexcept { return postParam; }

    // A write of its own, wrapped in one change gesture. Non-finite values are dropped: no
    // pointer position may ever put a NaN into the host's automation.
    static void writeWithGesture(juce::RangedAudioParameter* parameter, float plainValue);
    // A write inside a gesture the caller holds open (a drag).
    static void writeInGesture(juce::RangedAudioParameter* parameter, float plainValue);

private:
    struct Handle
    {
        juce::RangedAudioParameter* parameter = nullptr;
        const std::atomic<float>* value = nullptr;
    };
    static constexpr int numRoles = 5;

    static float read(const Handle& h, float fallback) noexcept;

    std::array<std::array<Handle, numRoles>, 3> handles {};
    Handle mutedHandle, postHandle;
    juce::RangedAudioParameter* mutedParam = nullptr;
    juce::RangedAudioParameter* postParam = nullptr;
};

} // namespace druvex
