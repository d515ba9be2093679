#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace kestrum
{

// An on/off parameter whose value, as hosts and the state read it, is always exactly 0 or 1.
// The framework's switch keeps whatever a host sends (0.14, say) while acting on it as off, so a
// host records and restores a value the state never held, and a restored state cannot bring that
// value back. Reading it through here gives what the switch does.
class SwitchParameter : public juce::AudioParameterBool
{
public:
    using juce::AudioParameterBool::AudioParameterBool;

    float getValue() const override { return get() ? 1.0f : 0.0f; }
};

} // namespace kestrum
