#pragma once

#include "editor/look/Skin.h"
#include "editor/strip/OutputRouteMenu.h"
#include "editor/strip/StripControls.h"
#include "editor/strip/StripLayout.h"
#include "editor/widgets/ControlLabel.h"
#include "editor/widgets/LedButton.h"

namespace druvex
{

// The strip's top: the module's name and short name, its output menu, live-recording overwrite
// with UNDO and RESET, and MUTE / SOLO.
class StripHeader
{
public:
    StripHeader(juce::AudioProcessorValueTreeState& state, int channel);

    void addTo(juce::Component& strip);
    void place(const StripLayout& layout);
    void applySkin(Skin skin, juce::Colour titleColour, juce::Colour captionColour);

    juce::Label title, shortName;
    OutputRouteMenu outputMenu;
    LedButton overwriteLed, muteLed, soloLed;
    juce::TextButton undoButton { "UNDO" }, resetButton { "RESET" };
    ControlLabel overwriteCaption, muteCaption, soloCaption;

private:
    std::unique_ptr<strip::ButtonAttachment> overwriteAttachment, muteAttachment, soloAttachment;
};

} // namespace druvex
