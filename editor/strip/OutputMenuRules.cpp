/*
 * Builds the module output menu's entries from a routing snapshot: the master pair first, then
 * active stereo pairs from output 3 up, then active single outputs from 3 up. Each section gets a
 * header only if it has entries. effectiveOutputs falls back to all processor outputs when the
 * snapshot counts none, and outputRouteName turns a choice index back into text.
 */
#include "editor/strip/OutputMenuRules.h"

#include "engine/PluginProcessor.h"

#include <utility>

namespace druvex
{

namespace
{
constexpr int masterId = 1;

int monoId(int output) { return output - 1; }
// Pair 5-6 gets 128 + (5 - 3) / 2 = 129, which is choice index 128.
int stereoId(int firstOutput) { return 128 + (firstOutput - 3) / 2; }

bool active(const OutputRoutingState& outputs, int output) { return outputs.activeOutputChannels[output - 1]; }
} // namespace

std::vector<OutputMenuItem> outputMenuItems(const OutputRoutingState& outputs)
{
    const int n = juce::jlimit(0, kestrum::maxOutputChannels, outputs.outputChannelCount);
    std::vector<OutputMenuItem> items { { "OUT 1-2 MASTER", masterId, false } };

    bool headed = false;
    if (n > 3)
        for (int a = 3; a + 1 <= n; a += 2)
            if (active(outputs, a) && active(outputs, a + 1))
            {
                if (!std::exchange(headed, true))
                    items.push_back({ "STEREO OUTPUTS", 0, true });
                items.push_back({ "OUT " + juce::String(a) + "-" + juce::String(a + 1) + " STEREO", stereoId(a), false });
            }

    headed = false;
    if (n > 2)
        for (int a = 3; a <= n; ++a)
            if (active(outputs, a))
            {
                if (!std::exchange(headed, true))
                    items.push_back({ "MONO OUTPUTS", 0, true });
                items.push_back({ "OUT " + juce::String(a) + " MONO", monoId(a), false });
            }
    return items;
}

OutputRoutingState effectiveOutputs(const OutputRoutingState& snapshot, int processorOutputChannels)
{
    if (snapshot.outputChannelCount > 0)
        return snapshot;
    OutputRoutingState all;
    all.outputChannelCount = processorOutputChannels;
    all.activeOutputChannels.setRange(0, std::max(processorOutputChannels, 0), true);
    return all;
}

juce::String outputRouteName(int choiceIndex)
{
    if (choiceIndex <= 0)
        return "OUT 1-2 MASTER";
    if (choiceIndex <= 126)
        return "OUT " + juce::String(choiceIndex + 2) + " MONO";
    // Choice indices 0..126 are the master and mono routes; the rest are stereo. Choice 128 gives
    // a = 2 × 1 + 3 = 5, "OUT 5-6 STEREO", matching stereoId(5) - 1.
    const int a = 2 * (choiceIndex - 127) + 3;
    return "OUT " + juce::String(a) + "-" + juce::String(a + 1) + " STEREO";
}

} // namespace druvex
