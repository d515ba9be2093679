#pragma once

// Writes to a step's parameter objects, which are null where the channel lacks the parameter.

#include "params/ParameterGesture.h"

namespace kestrum
{

inline void writeNormalised(juce::RangedAudioParameter* parameter, float normalised)
{
    if (parameter != nullptr)
        setParameterWithGesture(*parameter, normalised);
}

inline void writePlain(juce::RangedAudioParameter* parameter, float plain)
{
    if (parameter != nullptr)
        setPlainValueWithGesture(*parameter, plain);
}

} // namespace kestrum
