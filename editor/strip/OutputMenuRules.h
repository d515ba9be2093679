#pragma once

#include "app/OutputRoutingSnapshot.h"

#include <vector>

namespace druvex
{

// Which destinations a module's output menu offers for the device's outputs. Item ids are the
// OutputRoute choice index + 1: the master pair 1, mono output a gets a - 1, the stereo pair
// starting at a gets 128 + (a - 3) / 2.
//
// The master pair is always offered, whether or not the device has outputs 1 and 2 enabled:
// a module sent to a direct output must always be able to come back to the master, and an
// unavailable master is the device's problem to fix, not a reason to strand the module.
struct OutputMenuItem
{
    juce::String text;
    int id = 0;            // 0 for a section header
    bool isHeader = false;
};

std::vector<OutputMenuItem> outputMenuItems(const OutputRoutingState& outputs);

// What the menu works from: the device's outputs, or, with no device (inside a plug-in host),
// all of the processor's own outputs.
OutputRoutingState effectiveOutputs(const OutputRoutingState& snapshot, int processorOutputChannels);

// The text of a route, also for one the device no longer offers.
juce::String outputRouteName(int choiceIndex);

} // namespace druvex
