#pragma once

#include "engine/PluginProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstddef>
#include <cstdint>

namespace druvex::fuzz
{

// The one processor every input of a fuzzing run goes to, made on first use with the framework
// started: making one per input would spend the run on construction instead of on the reader.
Kestrum8AudioProcessor& engine();

// Aborts (so the fuzzer keeps the input) unless every child of `tree` names a known parameter
// and holds a finite value within its range.
void requireCleanParameterTree(const juce::ValueTree& tree);

// Aborts unless `state` is one the engine could have written:
// it reads back without a problem, and every parameter it holds is known, finite and within its
// range. A state read from damaged bytes must never be handed on damaged.
void requireWellFormedState(const juce::MemoryBlock& state);

} // namespace druvex::fuzz
