#pragma once

#include "editor/look/Skin.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace druvex
{

// One of a pattern's sixteen step keys. Keys past the pattern's length are drawn at a third of
// their opacity; the velocity shapes the key in both skins. The strip's timer pushes the play
// position and velocity every 33 ms, so the setters repaint only on a visible change.
class StepButton : public juce::ToggleButton
{
public:
    static constexpr float minimumVelocity = 0.25f;

    void setCurrentStep(bool isCurrentStep);
    void setInSequence(bool isInSequence);
    // Kept in 0.25 … 1; moves of less than 0.001 are ignored.
    void setVelocity(float newVelocity);
    void setSkin(Skin newSkin);

    bool isCurrent() const noexcept { return currentStep; }
    bool isInSequence() const noexcept { return inSequence; }
    float getVelocity() const noexcept { return velocity; }
    Skin getSkin() const noexcept { return skin; }

    // How many repaints the setters have asked for; lets tests see that unchanged values cost none.
    int getRepaintRequestCount() const noexcept { return repaintRequests; }

protected:
    void paintButton(juce::Graphics& g, bool highlighted, bool down) override;

private:
    void changed();
    void paintDeep(juce::Graphics& g, float W, float H, float a, float v, bool highlighted, bool down);
    void paintWake(juce::Graphics& g, float W, float H, float a, float v, bool highlighted, bool down);

    bool currentStep = false;
    bool inSequence = true;
    float velocity = 1.0f;
    Skin skin = Skin::Deep;
    int repaintRequests = 0;
};

} // namespace druvex
