#pragma once

#include "editor/look/Skin.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace druvex
{

// The panel of one channel: its body, accent outline and the flash that shows each trigger.
class ChannelStrip : public juce::Component
{
public:
    explicit ChannelStrip(int channelIndex);

    int getChannel() const noexcept { return channel; }

    void setSkin(Skin newSkin);
    Skin getSkin() const noexcept { return skin; }

    // The sequencer position published by the engine; -1 when no step is current.
    void setCurrentStep(int step);
    int getCurrentStep() const noexcept { return currentStep; }
    void refreshSequencerDisplay();

    // A new trigger lights the outline at full strength; each timer tick lets it fade, so one
    // hit stays visible for about half a second.
    void startTriggerFlash();
    void tickFlash();
    float getFlash() const noexcept { return flash; }

    // The channel's accent: the kick red, the drums gold, the synths teal.
    static juce::Colour baseAccent(int channel) noexcept;

    void paint(juce::Graphics&) override;
    void resized() override;

private:
    int channel;
    int currentStep = -1;
    float flash = 0.0f;
    Skin skin = Skin::Deep;
    juce::Label title;
};

} // namespace druvex
