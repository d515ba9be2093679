#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace druvex
{

// The master's gain-reduction meter: a "GR" caption and sixteen segments, green, amber, then red.
class GrMeter : public juce::Component
{
public:
    static constexpr int segmentCount = 16;

    // Stores the level clamped to 0 … 1 (anything not finite counts as 0) and repaints.
    void setLevel(float newLevel);
    float getLevel() const noexcept { return level; }

    // How many segments a level lights: none below 0.02, otherwise ceil(level × 16).
    static int litSegmentCount(float level);

    void paint(juce::Graphics& g) override;

private:
    float level = 0.0f;
};

} // namespace druvex
