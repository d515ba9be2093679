#pragma once

namespace kestrum
{

// Why bytes were not taken as a preset or a host's state. Each has one line of text for the
// user (`describe`), so every place that rejects a preset says the same thing.
enum class PresetProblem
{
    none,
    unreadable,        // the file is missing or cannot be read
    tooLarge,          // beyond the size cap
    badBlockHeader,    // a state block whose header is cut short or declares no text
    notAPreset,        // not XML, or XML of another kind
    nestedTooDeep,
    tooManyElements,
    tooManyAttributes, // on one element, in total, or too many different names
};

const char* describe(PresetProblem problem) noexcept;

// Anything larger is not a preset: a full state is a few tens of kilobytes.
inline constexpr long long maximumPresetBytes = 16LL * 1024 * 1024;

} // namespace kestrum
