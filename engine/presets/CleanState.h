#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace kestrum
{

// A loaded state made fit for the parameter tree: children whose id names no parameter (and
// repeats of an id) go, every property but "id" and "value" goes, and a value that is not a
// finite number is dropped (the parameter takes its default) while any other is clamped and
// snapped into its parameter's range. Without this the tree keeps the text it was given ("1e39",
// "abc", "-1") whenever the clamped value happens to equal the current one, and the next save
// hands the damage on to the host.
void cleanLoadedState(juce::ValueTree& tree, const juce::AudioProcessorValueTreeState& parameters);

// The state as the engine writes it: one child per known parameter holding the value the
// parameter really has, and the root properties listed in `keptRootProperties` only.
juce::ValueTree stateForWriting(juce::AudioProcessorValueTreeState& parameters,
                                std::initializer_list<juce::Identifier> keptRootProperties);

} // namespace kestrum
