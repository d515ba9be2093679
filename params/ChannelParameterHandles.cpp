#include "params/ChannelParameterHandles.h"

#include "params/ParameterIDs.h"

#include <algorithm>
#include <cmath>

namespace kestrum
{
namespace
{

// Calls visit(suffix, handleIndex) for every handle of the field table, in table order.
template <typename Visitor>
void forEachSuffix(Visitor&& visit)
{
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
    return conversion == FieldConversion::Clamp ? std::clamp(value, 0.0f, 1.0f) : value;
}

int32_t convertToInt(float value, FieldConversion conversion) noexcept
{
    // std::round takes halves away from zero, as every integer parameter is read.
    const auto rounded = static_cast<int32_t>(std::round(value));
    return conversion == FieldConversion::Waveform ? std::clamp(rounded, 0, 2) : rounded;
}

// The handle's value, or false when there is none to take: no handle, or a non-finite
// automation value, for which the record's default stands in.
bool read(ChannelParameterHandles::Handle handle, float& value) noexcept
{
    if (handle == nullptr)
        return false;
    value = handle->load();
    return std::isfinite(value);
}

int handleIndexOf(juce::StringRef suffix)
{
    int found = -1;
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
    record = ChannelParameters {};

    size_t index = 0;
    float value = 0.0f;
    for (const auto& row : channelFieldRows)
    {
        if (row.eq != nullptr)
        {
            auto& eq = record.*(row.eq);
            for (const auto& eqRow : eqFieldRows)
                if (read(handles[index++], value))
                {
                    auto& field = eqRow.real != nullptr ? eq.*(eqRow.real) : (eq.*(eqRow.bands))[eqRow.band];
                    field = convertToFloat(value, eqRow.conversion);
                }
            continue;
        }

        if (!read(handles[index++], value))
            continue;
        if (row.whole != nullptr)
            record.*(row.whole) = convertToInt(value, row.conversion);
        else
            record.*(row.real) = convertToFloat(value, row.conversion);
    }
}

} // namespace kestrum
