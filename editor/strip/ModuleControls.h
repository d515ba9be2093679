#pragma once

#include "editor/look/Skin.h"
#include "editor/strip/ControlKinds.h"
#include "editor/strip/StripControls.h"
#include "editor/strip/StripLayout.h"
#include "editor/widgets/ControlLabel.h"
#include "editor/widgets/LedButton.h"
#include "editor/widgets/UserGestureButton.h"

#include <array>
#include <functional>

namespace druvex
{

// The module's sound controls, one slot per catalogue entry: a knob, a switch or a chooser with
// its caption. The kick's first nine knobs change what they edit when one of its alternative
// models is on; that model mode also shows the drive-circuit switch in place of ACCENT.
class ModuleControls
{
public:
    ModuleControls(juce::AudioProcessorValueTreeState& state, int channel);

    struct Slot
    {
        ControlKind kind = ControlKind::none;
        juce::String suffix;
        juce::Slider knob;
        UserGestureButton<juce::ToggleButton> toggle;
        juce::ComboBox chooser;
        ControlLabel caption;
        std::unique_ptr<strip::SliderAttachment> sliderAttachment;
        std::unique_ptr<strip::ButtonAttachment> buttonAttachment;
        std::unique_ptr<strip::ComboBoxAttachment> chooserAttachment;

        juce::Component* control() noexcept;
    };

    void addTo(juce::Component& strip);
    void place(const StripLayout& layout);
    void applySkin(juce::Colour captionColour, juce::Colour knobFill);

    // The kick's model mode: re-attaches knobs 0 to 8 and renames their captions.
    void setKickModelsMode(bool modelsMode);
    bool isKickModelsMode() const noexcept { return kickModelsMode; }

    // The slot editing this suffix, or null.
    Slot* slotFor(juce::StringRef suffix) noexcept;

    int getControlCount() const noexcept { return controlCount; }
    const std::array<ControlKind, 24>& getKinds() const noexcept { return kinds; }

    // The user switched kick model m (0 … 5) on or off with its switch.
    std::function<void(int model, bool nowOn)> onKickModelClicked;

    std::array<Slot, 24> slots;
    LedButton driveCircuitLed;
    ControlLabel driveCircuitCaption;

private:
    void configureSlot(int k, const char* caption);

    juce::AudioProcessorValueTreeState& state;
    int channel;
    int controlCount;
    std::array<ControlKind, 24> kinds;
    bool kickModelsMode = false;
    std::unique_ptr<strip::ButtonAttachment> driveCircuitAttachment;
};

} // namespace druvex
