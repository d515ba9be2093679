#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace druvex
{

// A switch with a lamp: a small LED beside its text, an LED filling the button, or a bare dot.
// The owner's timer pushes the glow every 33 ms, so the setters repaint only on a visible change.
class LedButton : public juce::ToggleButton
{
public:
    explicit LedButton(const juce::String& buttonText = {});

    void setLedColour(juce::Colour colour);
    void setOffColour(juce::Colour colour);
    // 0 … 1; moves of less than 0.01 are ignored, except landing exactly on either end.
    void setGlow(float newGlow);
    void setLedFillsButton(bool shouldFill);
    void setDotOnly(bool shouldBeDotOnly);

    juce::Colour getLedColour() const noexcept { return ledColour; }
    juce::Colour getOffColour() const noexcept { return offColour; }
    float getGlow() const noexcept { return glow; }
    bool getLedFillsButton() const noexcept { return ledFillsButton; }
    bool getDotOnly() const noexcept { return dotOnly; }

    // How many repaints the setters have asked for; lets tests see that unchanged values cost none.
    int getRepaintRequestCount() const noexcept { return repaintRequests; }

protected:
    void paintButton(juce::Graphics& g, bool highlighted, bool down) override;

private:
    void changed();
    void paintDot(juce::Graphics& g, float d, float e, bool on, juce::Colour lit, bool highlighted);
    void paintWithText(juce::Graphics& g, float d, float e, bool on, juce::Colour lit);
    void paintFilled(juce::Graphics& g, float d, float e, bool on, juce::Colour lit, bool highlighted);

    juce::Colour ledColour { 0xffc45b43 };
    juce::Colour offColour { 0xff2e3029 };
    float glow = 0.0f;
    bool ledFillsButton = false;
    bool dotOnly = false;
    int repaintRequests = 0;
};

} // namespace druvex
