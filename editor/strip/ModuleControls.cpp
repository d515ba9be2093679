/*
 * Builds and manages one strip's sound controls. The constructor styles every slot and attaches
 * each slot within the channel's control count to its parameter according to its catalogue kind;
 * on the kick it also wires the model switches and the drive-circuit LED. addTo puts each slot's
 * active control and its caption on the strip, place positions them from a StripLayout and hides
 * those given empty bounds, and applySkin recolours them. setKickModelsMode swaps the parameters
 * of the kick's first nine knobs, and place reads that mode to show or hide the drive-circuit LED.
 * Each slot owns all three widgets, but only the one its kind selects is added to the strip.
 */
#include "editor/strip/ModuleControls.h"

#include "editor/look/DeskLookAndFeel.h"
#include "editor/strip/KickModels.h"
#include "params/ParameterIDs.h"

namespace druvex
{

namespace
{
const juce::Colour cream(0xfff1e8d0);
const juce::Colour gold(0xffc99d45);
const juce::Colour muted(0xffa9ad9a);
} // namespace

// The waveform selector is a restyled Slider and the mode switch a ToggleButton, so they share
// those members. None yields null, which addTo and place use to skip the slot.
juce::Component* ModuleControls::Slot::control() noexcept
{
    switch (kind)
    {
        case ControlKind::knob:
        case ControlKind::waveformSlider: return &knob;
        case ControlKind::toggle:
        case ControlKind::modeSwitch: return &toggle;
        case ControlKind::chooser: return &chooser;
        case ControlKind::none: break;
    }
    return nullptr;
}

ModuleControls::ModuleControls(juce::AudioProcessorValueTreeState& stateToUse, int channelIndex)
    : state(stateToUse),
      channel(channelIndex),
      controlCount(juce::jlimit(0, kestrum::maxControlSlots,
                                static_cast<int>(kestrum::getChannelDescriptor(channelIndex).controlCount))),
      kinds(controlKindsOf(channelIndex))
{
    const auto& row = kestrum::getChannelDescriptor(channel);
    // Every slot gets its base styling, even an unused one; slots past the count get an empty
    // caption and keep kind none.
    for (int k = 0; k < kestrum::maxControlSlots; ++k)
        configureSlot(k, k < controlCount ? row.controlLabels[static_cast<size_t>(k)] : "");

    if (kestrum::isKickChannel(channel))
    {
        driveCircuitLed.setButtonText({});
        driveCircuitLed.setDotOnly(true);
        driveCircuitLed.setLedFillsButton(true);
        driveCircuitLed.setLedColour(juce::Colour(0xffc45b43));
        driveCircuitLed.setGlow(0.72f);
        driveCircuitLed.setTooltip("Switch the complete 424 drive circuit in or out for Models 2-7");
        // attach gives null when the channel has no such parameter, and the LED then edits
        // nothing.
        driveCircuitAttachment = strip::attach<strip::ButtonAttachment>(
            state, kestrum::getParameterID(channel, "Kik9AltDrive424Enabled"), driveCircuitLed);
        driveCircuitCaption.configure("DRIVE\nCIRCUIT", 9.5f, muted);
    }
}

void ModuleControls::configureSlot(int k, const char* captionText)
{
    auto& slot = slots[static_cast<size_t>(k)];

    slot.knob.setComponentID(componentIds::moduleKnob);
    slot.knob.setSliderStyle(juce::Slider::RotaryHorizontalVerticalDrag);
    slot.knob.setTextBoxStyle(juce::Slider::NoTextBox, false, 0, 0);
    // The arc runs from 1.2π to 2.8π, a 288° sweep centred on the top; true makes the knob stop at
    // both ends instead of wrapping.
    slot.knob.setRotaryParameters(juce::MathConstants<float>::pi * 1.2f, juce::MathConstants<float>::pi * 2.8f, true);

    slot.toggle.setButtonText({});
    slot.toggle.setClickingTogglesState(true);
    slot.toggle.setColour(juce::ToggleButton::tickColourId, gold);
    slot.toggle.setColour(juce::ToggleButton::tickDisabledColourId, muted);
    slot.toggle.setColour(juce::ToggleButton::textColourId, cream);

    slot.caption.configure(captionText, 10.5f, muted);

    // Unused slots stop here with kind none and no attachment, so control() returns null for them.
    if (k >= controlCount)
        return;
    slot.kind = kinds[static_cast<size_t>(k)];
    slot.suffix = kestrum::getChannelDescriptor(channel).parameterSuffixes[static_cast<size_t>(k)];
    const auto id = kestrum::getParameterID(channel, slot.suffix);

    switch (slot.kind)
    {
        case ControlKind::modeSwitch:
            slot.toggle.setComponentID(componentIds::modeSliderSwitch);
            slot.toggle.setTooltip("Switch Chord Puller between FM and OBH subtractive synthesis");
            // The mode switch takes its own component ID and tooltip, then attaches like a plain
            // toggle.
            [[fallthrough]];
        case ControlKind::toggle:
            slot.buttonAttachment = strip::attach<strip::ButtonAttachment>(state, id, slot.toggle);
            break;
        case ControlKind::chooser:
        {
            slot.chooser.setJustificationType(juce::Justification::centred);
            slot.chooser.setColour(juce::ComboBox::backgroundColourId, juce::Colour(0xff10120f));
            slot.chooser.setColour(juce::ComboBox::outlineColourId, juce::Colour(0xff464c3c));
            slot.chooser.setColour(juce::ComboBox::textColourId, cream);
            slot.chooser.setColour(juce::ComboBox::arrowColourId, gold);
            // IDs start at 1 because a ComboBox uses 0 for no selection. The texts must follow the
            // parameter's choice order for each item to match its value.
            slot.chooser.addItemList(chooserItemsOf(slot.suffix), 1);
            slot.chooserAttachment = strip::attach<strip::ComboBoxAttachment>(state, id, slot.chooser);
            break;
        }
        case ControlKind::waveformSlider:
            slot.knob.setComponentID(componentIds::waveformSlider);
            // The waveform selector reuses the knob slider, laid out horizontally.
            slot.knob.setSliderStyle(juce::Slider::LinearHorizontal);
            slot.knob.setTooltip("Gen A waveform: Sine, Triangle or Square");
            slot.sliderAttachment = strip::attach<strip::SliderAttachment>(state, id, slot.knob);
            break;
        case ControlKind::knob:
            slot.sliderAttachment = strip::attach<strip::SliderAttachment>(state, id, slot.knob);
            break;
        case ControlKind::none:
            break;
    }

    // On the kick, slots 10 to 15 are the model switches, and each reports its model index 0..5.
    if (kestrum::isKickChannel(channel) && k >= kickModels::firstSlot && k < kickModels::firstSlot + kickModels::count)
    {
        const int model = k - kickModels::firstSlot;
        // The callback is looked up at click time, so onKickModelClicked can be set after
        // construction. The switch's state is read when the click is reported.
        slot.toggle.onUserClick = [this, model] {
            if (onKickModelClicked)
                onKickModelClicked(model, slots[static_cast<size_t>(kickModels::firstSlot + model)].toggle.getToggleState());
        };
    }
}

void ModuleControls::addTo(juce::Component& strip)
{
    for (auto& slot : slots)
        if (auto* control = slot.control())
        {
            strip.addAndMakeVisible(control);
            strip.addAndMakeVisible(slot.caption);
        }
    if (kestrum::isKickChannel(channel))
    {
        // Added hidden; place shows them only while the kick's model mode is on.
        strip.addChildComponent(driveCircuitLed);
        strip.addChildComponent(driveCircuitCaption);
    }
}

void ModuleControls::place(const StripLayout& layout)
{
    for (size_t k = 0; k < slots.size(); ++k)
    {
        auto& slot = slots[k];
        auto* control = slot.control();
        if (control == nullptr)
            continue;
        // A slot the layout gives no room (ACCENT in the kick's model mode) is hidden.
        const bool shown = !layout.slotControls[k].isEmpty();
        control->setBounds(layout.slotControls[k]);
        slot.caption.setBounds(layout.slotCaptions[k]);
        control->setVisible(shown);
        slot.caption.setVisible(shown);
    }
    if (kestrum::isKickChannel(channel))
    {
        driveCircuitLed.setBounds(layout.driveCircuitLed);
        driveCircuitCaption.setBounds(layout.driveCircuitCaption);
        // Visibility follows kickModelsMode, so place must run again after setKickModelsMode for
        // the LED to appear or vanish.
        driveCircuitLed.setVisible(kickModelsMode);
        driveCircuitCaption.setVisible(kickModelsMode);
    }
}

void ModuleControls::applySkin(juce::Colour captionColour, juce::Colour knobFill)
{
    for (auto& slot : slots)
    {
        slot.caption.setColour(juce::Label::textColourId, captionColour);
        slot.knob.setColour(juce::Slider::rotarySliderFillColourId, knobFill);
    }
    driveCircuitCaption.setColour(juce::Label::textColourId, captionColour);
}

void ModuleControls::setKickModelsMode(bool modelsMode)
{
    // Other channels and an unchanged mode return early, so repeated calls do not recreate
    // attachments.
    if (!kestrum::isKickChannel(channel) || modelsMode == kickModelsMode)
        return;
    kickModelsMode = modelsMode;
    for (size_t k = 0; k < kickModels::knobRoles.size(); ++k)
    {
        auto& slot = slots[k];
        const auto& role = kickModels::knobRoles[k];
        // The old attachment is dropped before the suffix changes. The new one sets the knob to
        // the new parameter's value; if that parameter is missing, the knob stays unattached.
        slot.sliderAttachment.reset();
        slot.suffix = modelsMode ? role.modelsSuffix : role.kik9Suffix;
        slot.sliderAttachment = strip::attach<strip::SliderAttachment>(state, kestrum::getParameterID(channel, slot.suffix),
                                                                       slot.knob);
        // Only the texts change here; showing or hiding ACCENT and the LED is left to place.
        slot.caption.setText(modelsMode ? role.modelsCaption : role.kik9Caption, juce::dontSendNotification);
    }
}

ModuleControls::Slot* ModuleControls::slotFor(juce::StringRef suffix) noexcept
{
    // Unused slots are skipped by kind, so their empty suffix never matches. For the kick's first
    // nine knobs the suffix is the one for the current mode.
    for (auto& slot : slots)
        if (slot.kind != ControlKind::none && slot.suffix == juce::String(suffix))
            return &slot;
    return nullptr;
}

} // namespace druvex
