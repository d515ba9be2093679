/*
 * Both functions end in one begin-set-end gesture; the plain-value one first converts through the
 * parameter's own range.
 */
#include "params/ParameterGesture.h"

namespace kestrum
{

void setParameterWithGesture(juce::RangedAudioParameter& parameter, float normalisedValue)
{
    parameter.beginChangeGesture();
    parameter.setValueNotifyingHost(normalisedValue);
    parameter.endChangeGesture();
}

void setPlainValueWithGesture(juce::RangedAudioParameter& parameter, float plainValue)
{
    setParameterWithGesture(parameter, parameter.convertTo0to1(plainValue));
}

} // namespace kestrum
