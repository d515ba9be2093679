#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

namespace druvex
{

// The change gestures a drag holds open from mouse-down to mouse-up, so a host records the whole
// drag as one edit. It remembers exactly which parameters it began, and ends those: whatever
// happens in between (a band's shape changing under the drag, RESET, the panel going away),
// every begin gets its end. Missing parameters are skipped.
class DragGesture
{
public:
    DragGesture() = default;
    ~DragGesture() { end(); }
    DragGesture(const DragGesture&) = delete;
    DragGesture& operator=(const DragGesture&) = delete;

    // Ends an open gesture first.
    void begin(juce::RangedAudioParameter* first, juce::RangedAudioParameter* second = nullptr);
    void end();
    bool isActive() const noexcept { return active; }

private:
    std::array<juce::RangedAudioParameter*, 2> open {};
    bool active = false;
};

} // namespace druvex
