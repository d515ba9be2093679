#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace kestrum
{

// Writes a parameter on behalf of code (a pattern operation, a recording, a button that sets
// several values) the way a control would: inside one change gesture, so hosts record it as
// automation and treat it as the user's edit.
void setParameterWithGesture(juce::RangedAudioParameter& parameter, float normalisedValue);

// The same with a value in the parameter's own range.
void setPlainValueWithGesture(juce::RangedAudioParameter& parameter, float plainValue);

} // namespace kestrum
