#pragma once

#include "engine/presets/PresetProblem.h"

#include <cstddef>

namespace kestrum
{

// Bounds on the shape of a preset's XML, checked in one pass over the raw bytes before the text
// is parsed. The framework's XML reader interns every element and attribute name in a global
// pool whose insertions cost time in proportion to its size, and it recurses once per nesting
// level; a file of a few megabytes with hundreds of thousands of distinct names would keep it
// busy for minutes, and deep nesting would exhaust the stack. A parameter state is two levels
// deep, about 1100 elements with two attributes each and a handful of distinct names, so these
// limits leave generous room for growth and still bound the parser's work to a fraction of a
// second for any input up to the size cap.
struct PresetShapeLimits
{
    int maximumNesting = 16;
    int maximumElements = 8192;
    int maximumAttributesPerElement = 64;
    int maximumAttributes = 65536;
    int maximumDistinctNames = 512; // element and attribute names together
};

// `none` when the text keeps within the limits. Malformed XML that stays within them passes:
// the parser rejects it afterwards.
PresetProblem scanPresetShape(const char* text, size_t size, const PresetShapeLimits& limits = {});

} // namespace kestrum
