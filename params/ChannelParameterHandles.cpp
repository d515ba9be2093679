/*
 * Connects one channel's parameter values to its per-sample record by walking the field table.
 * `resolve` builds each parameter name from the channel index and a table suffix and stores the
 * handle at its table position. `find` and `get` recover that position by rebuilding the names.
 * `fill` resets the record and then runs one compile-time-unrolled `fillRow` per table row. Each
 * row reads its handle(s) at the offset `firstHandleOf` computes, which must match the running
 * index `forEachSuffix` hands out.
 */
#include "params/ChannelParameterHandles.h"

#include "params/ParameterIDs.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

namespace kestrum
{
namespace
{

// Calls visit(suffix, handleIndex) for every handle of the field table, in table order.
template <typename Visitor>
void forEachSuffix(Visitor&& visit)
{
    // Scalar rows take one index, and equaliser rows take eqFieldRows.size() (18). With 49 scalar
    // rows ahead of it, "Kik9MatchEq" spans indices 49 to 66.
    size_t index = 0;
    for (const auto& row : channelFieldRows)
    {
        if (row.eq == nullptr)
        {
            visit(juce::String(row.suffix), row, index++);
            continue;
        }
        for (const auto& eqRow : eqFieldRows)
            visit(juce::String(row.suffix) + eqRow.suffix, row, index++);
    }
}

float convertToFloat(float value, FieldConversion conversion) noexcept
{
    // Only Clamp alters a float: 1.3 becomes 1.0, while AsRead keeps the parameter's own range.
    return conversion == FieldConversion::Clamp ? std::clamp(value, 0.0f, 1.0f) : value;
}

int32_t convertToInt(float value, FieldConversion conversion) noexcept
{
    // std::round takes halves away from zero, as every integer parameter is read.
    const auto rounded = static_cast<int32_t>(std::round(value));
    // Rounding comes before clamping for Waveform, so 2.6 rounds to 3 and clamps to 2, and -0.5
    // rounds to -1 and clamps to 0.
    return conversion == FieldConversion::Waveform ? std::clamp(rounded, 0, 2) : rounded;
}

// The handle's value, or false when there is none to take: no handle, or a non-finite
// automation value, for which the record's default stands in.
bool read(ChannelParameterHandles::Handle handle, float& value) noexcept
{
    if (handle == nullptr)
        return false;
    value = handle->load();
    // False for NaN or infinity, so the caller leaves the field at the default `fill` reset it to.
    return std::isfinite(value);
}

// The fill runs per channel and sample, so the table is unrolled at compile time: every row
// becomes a direct load, test and store, as if the fields were written out by hand.
constexpr size_t firstHandleOf(size_t row) noexcept
{
    // Counts exactly as `forEachSuffix` does, so `fill` reads the same slots `resolve` wrote. For
    // the "Hat9Gs3Eq" row this gives 49 + 18 = 67.
    size_t n = 0;
    for (size_t r = 0; r < row; ++r)
        n += channelFieldRows[r].eq != nullptr ? eqFieldRows.size() : 1;
    return n;
}

template <size_t Row, size_t... Field>
void fillEqFields(const ChannelParameterHandles::Handle* handles, EqFieldSet& eq, std::index_sequence<Field...>) noexcept
{
    constexpr size_t first = firstHandleOf(Row);
    // Shared by every field's lambda; each one overwrites it via `read` before using it.
    float value = 0.0f;
    (
        [&] {
            constexpr const EqFieldRow& f = eqFieldRows[Field];
            if (!read(handles[first + Field], value))
                return;
            // Chosen at compile time: a switch writes its scalar member, and a band row writes one
            // element of its three-band array.
            if constexpr (f.real != nullptr)
                eq.*(f.real) = convertToFloat(value, f.conversion);
            else
                (eq.*(f.bands))[f.band] = convertToFloat(value, f.conversion);
        }(),
        ...);
}

template <size_t Row>
void fillRow(const ChannelParameterHandles::Handle* handles, ChannelParameters& record) noexcept
{
    constexpr const ChannelFieldRow& row = channelFieldRows[Row];
    if constexpr (row.eq != nullptr)
    {
        fillEqFields<Row>(handles, record.*(row.eq), std::make_index_sequence<eqFieldRows.size()>());
    }
    else
    {
        float value = 0.0f;
        if (!read(handles[firstHandleOf(Row)], value))
            return;
        if constexpr (row.whole != nullptr)
            record.*(row.whole) = convertToInt(value, row.conversion);
        else
            record.*(row.real) = convertToFloat(value, row.conversion);
    }
}

template <size_t... Row>
void fillRows(const ChannelParameterHandles::Handle* handles, ChannelParameters& record,
              std::index_sequence<Row...>) noexcept
{
    (fillRow<Row>(handles, record), ...);
}

int handleIndexOf(juce::StringRef suffix)
{
    int found = -1;
    // The first match wins, but the walk still builds every name. "Kik9MatchEqGain2" resolves to
    // 49 + 10 = 59.
    forEachSuffix([&](const juce::String& candidate, const ChannelFieldRow&, size_t index) {
        if (found < 0 && candidate == suffix)
            found = static_cast<int>(index);
    });
    return found;
}

} // namespace

ChannelParameterHandles ChannelParameterHandles::resolve(juce::AudioProcessorValueTreeState& parameters,
                                                         int channelIndex)
{
    ChannelParameterHandles resolved;
    forEachSuffix([&](const juce::String& suffix, const ChannelFieldRow& row, size_t index) {
        // A design-specific row stays null on other channels, so `fill` keeps the record default
        // there.
        const bool mayHave = row.onlyOnChannel < 0 || row.onlyOnChannel == channelIndex;
        resolved.handles[index] = mayHave ? parameters.getRawParameterValue(getParameterID(channelIndex, suffix))
                                          : nullptr;
    });
    return resolved;
}

int ChannelParameterHandles::countResolved() const
{
    return static_cast<int>(std::count_if(handles.begin(), handles.end(), [](Handle h) { return h != nullptr; }));
}

ChannelParameterHandles::Handle* ChannelParameterHandles::find(juce::StringRef suffix)
{
    const int index = handleIndexOf(suffix);
    return index >= 0 ? &handles[static_cast<size_t>(index)] : nullptr;
}

ChannelParameterHandles::Handle ChannelParameterHandles::get(juce::StringRef suffix) const
{
    const int index = handleIndexOf(suffix);
    return index >= 0 ? handles[static_cast<size_t>(index)] : nullptr;
}

void ChannelParameterHandles::fill(ChannelParameters& record) const noexcept
{
    // Reset first because skipped fields return without writing and rely on these defaults.
    record = ChannelParameters {};
    fillRows(handles.data(), record, std::make_index_sequence<std::size(channelFieldRows)>());
}

} // namespace kestrum
