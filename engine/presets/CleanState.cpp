#include "engine/presets/CleanState.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <unordered_set>

namespace kestrum
{

namespace
{
const juce::Identifier idProperty { "id" };
const juce::Identifier valueProperty { "value" };

// A number only when the whole text is one: "abc" and "1,5" are not 0 and 1.
std::optional<double> finiteNumber(const juce::var& value)
{
    if (value.isDouble() || value.isInt() || value.isInt64() || value.isBool())
    {
        const auto number = static_cast<double>(value);
        return std::isfinite(number) ? std::optional<double>(number) : std::nullopt;
    }
    if (!value.isString())
        return std::nullopt;
    const auto text = value.toString().trim().toStdString();
    if (text.empty())
        return std::nullopt;
    char* end = nullptr;
    const double number = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size() || !std::isfinite(number))
        return std::nullopt;
    return number;
}

} // namespace

void cleanLoadedState(juce::ValueTree& tree, const juce::AudioProcessorValueTreeState& parameters)
{
    // A repeated id keeps its first child: the tree must hold one per parameter.
    std::unordered_set<juce::String> seen;
    for (int i = 0; i < tree.getNumChildren();)
    {
        auto child = tree.getChild(i);
        const auto id = child.getProperty(idProperty).toString();
        if (id.isEmpty() || parameters.getParameter(id) == nullptr || !seen.insert(id).second)
        {
            tree.removeChild(i, nullptr);
            continue;
        }
        // Only "id" and "value" are the state's, once each: anything else a file brings goes,
        // and so does a repeated attribute, which the framework keeps beside the first (the
        // first is the one read, so a second "value" would travel on uncleaned).
        const bool hasValue = child.hasProperty(valueProperty);
        const auto value = child.getProperty(valueProperty);
        child.removeAllProperties(nullptr);
        child.setProperty(idProperty, id, nullptr);
        if (const auto number = hasValue ? finiteNumber(value) : std::nullopt)
        {
            const auto& range = parameters.getParameterRange(id);
            const auto legal = range.snapToLegalValue(static_cast<float>(juce::jlimit(
                static_cast<double>(range.start), static_cast<double>(range.end), *number)));
            child.setProperty(valueProperty, static_cast<double>(legal), nullptr);
        }
        ++i;
    }
}

juce::ValueTree stateForWriting(juce::AudioProcessorValueTreeState& parameters,
                                std::initializer_list<juce::Identifier> keptRootProperties)
{
    auto state = parameters.copyState();
    if (!state.isValid())
        return state;

    for (int i = state.getNumProperties(); --i >= 0;)
    {
        const auto name = state.getPropertyName(i);
        if (std::find(keptRootProperties.begin(), keptRootProperties.end(), name) == keptRootProperties.end())
            state.removeProperty(name, nullptr);
    }

    std::unordered_set<juce::String> seen;
    for (int i = 0; i < state.getNumChildren();)
    {
        auto child = state.getChild(i);
        const auto id = child.getProperty(idProperty).toString();
        const auto* value = id.isEmpty() ? nullptr : parameters.getRawParameterValue(id);
        if (value == nullptr || !seen.insert(id).second)
        {
            state.removeChild(i, nullptr);
            continue;
        }
        // The id and the value the parameter has, once each, not whatever the tree still holds.
        child.removeAllProperties(nullptr);
        child.setProperty(idProperty, id, nullptr);
        child.setProperty(valueProperty, static_cast<double>(value->load()), nullptr);
        ++i;
    }
    return state;
}

} // namespace kestrum
