#pragma once

#include "editor/look/Skin.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace druvex
{

// Component identifiers that switch a control to the desk's special drawings.
namespace componentIds
{
inline constexpr const char* modeSliderSwitch = "mode-slider-switch"; // toggle: sliding pill switch
inline constexpr const char* moduleOutputMenu = "module-output-menu"; // combo box: bare arrow
inline constexpr const char* waveformSlider = "waveform-slider";      // horizontal slider: selector pill
inline constexpr const char* moduleSlider = "module-slider";          // horizontal slider: dark thumb in Wake
inline constexpr const char* moduleKnob = "module-knob";              // rotary slider: ring knob in Wake
// Roles only, no drawing of their own: lets tools and tests find a strip's pattern buttons.
inline constexpr const char* moduleUndo = "module-undo";
inline constexpr const char* moduleReset = "module-reset";
} // namespace componentIds

// The editor's look: a dark hardware desk drawn with vector primitives on every paint, in the
// embedded monospaced face. One instance is installed on the editor; the editor sets `skin` and
// calls sendLookAndFeelChange() when the skin changes.
class DeskLookAndFeel : public juce::LookAndFeel_V4
{
public:
    DeskLookAndFeel();

    Skin skin = Skin::Deep;

    // Fonts asking for the generic sans-serif face, or for the embedded faces by name after a
    // restyle dropped their typeface, get the embedded faces. The framework asks this only of the
    // default look-and-feel.
    juce::Typeface::Ptr getTypefaceForFont(const juce::Font& font) override;

    juce::Font getTextButtonFont(juce::TextButton& button, int buttonHeight) override;
    void drawToggleButton(juce::Graphics& g, juce::ToggleButton& button, bool highlighted, bool down) override;
    juce::Font getPopupMenuFont() override;
    void drawComboBox(juce::Graphics& g, int width, int height, bool down, int buttonX, int buttonY,
                      int buttonW, int buttonH, juce::ComboBox& box) override;
    juce::Font getComboBoxFont(juce::ComboBox& box) override;
    // A narrow chooser (the bass's octave, for instance) gives its arrow less room, so its value
    // stays readable.
    void positionComboBoxText(juce::ComboBox& box, juce::Label& label) override;
    juce::Font getLabelFont(juce::Label& label) override;
    void drawLinearSlider(juce::Graphics& g, int x, int y, int width, int height, float sliderPos, float minPos,
                          float maxPos, juce::Slider::SliderStyle style, juce::Slider& slider) override;
    void drawRotarySlider(juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                          float startAngle, float endAngle, juce::Slider& slider) override;
    juce::Label* createSliderTextBox(juce::Slider& slider) override;

private:
    void drawPillSwitch(juce::Graphics& g, juce::ToggleButton& button, bool highlighted, bool down);
    void drawVerticalFader(juce::Graphics& g, int x, int y, int width, int height, float sliderPos);
    void drawHorizontalFader(juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                             juce::Slider& slider);
    void drawSelectorPill(juce::Graphics& g, int x, int y, int width, int height, juce::Slider& slider);
};

} // namespace druvex
