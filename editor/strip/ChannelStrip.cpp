/*
 * Builds one channel's panel from the header, module and bottom blocks plus the equaliser graph,
 * and keeps it in step with the processor. The constructor takes raw atomic handles for the values
 * it polls, parents the blocks, wires click handlers and applies the Deep skin. Afterwards the
 * editor's timer drives refreshSequencerDisplay, setCurrentStep and tickFlash. These read the
 * handles, falling back to defaults where a handle is null, and push changes into the blocks;
 * writes go back through the parameters' gesture helpers. resized builds one StripLayout from the
 * module's kinds and kick-models mode and hands it to every part, so anything that changes either
 * must call resized.
 */
#include "editor/strip/ChannelStrip.h"

#include "editor/strip/RandomNotes.h"
#include "params/ParameterGesture.h"
#include "params/ParameterIDs.h"

#include <cmath>

namespace druvex
{

namespace
{
// An out-of-range index is pinned to the nearest real channel, e.g. -3 gives 0, so every ID built
// from it names an existing channel.
int clampChannel(int channel) noexcept
{
    return juce::jlimit(0, kestrum::numChannels - 1, channel);
}

// Which switch turns a channel's equaliser on: the kick has its match equaliser, the open hat
// one inside its voice, the others the module equaliser of the mixer.
const char* eqEnabledSuffix(int channel) noexcept
{
    if (kestrum::isKickChannel(channel))
        return "Kik9MatchEqEnabled";
    return kestrum::hasModuleEq(channel) ? "ModuleGs3EqEnabled" : "Hat9Gs3EqEnabled";
}

// One parameter pointer per step from the given ID function; an ID the state lacks leaves a null
// entry.
template <typename Parameters>
std::array<juce::RangedAudioParameter*, 16> stepParameters(juce::AudioProcessorValueTreeState& state, int channel,
                                                           Parameters idOf)
{
    std::array<juce::RangedAudioParameter*, 16> result {};
    for (int i = 0; i < kestrum::numSteps; ++i)
        result[static_cast<size_t>(i)] = state.getParameter(idOf(channel, i));
    return result;
}
} // namespace

// Members are initialised in declaration order and channel is declared before the blocks, so every
// block is built with the clamped index.
ChannelStrip::ChannelStrip(Kestrum8AudioProcessor& processorToUse, int channelIndex, const OutputRoutingSnapshot& routingToUse)
    : processor(processorToUse),
      engine(processorToUse),
      routing(routingToUse),
      channel(clampChannel(channelIndex)),
      header(processorToUse.parameters, channel),
      module(processorToUse.parameters, channel),
      bottom(processorToUse.parameters, channel),
      eqPanel(processorToUse, channel),
      velocityRandomiser(stepParameters(processorToUse.parameters, channel, kestrum::getStepVelocityParameterID),
                         [this] { processor.randomizeStepVelocities(channel); })
{
    const auto id = [this](const char* suffix) { return kestrum::getParameterID(channel, suffix); };
    // Any of these handles may be null; raw() substitutes a fallback wherever they are read.
    seqOverwrite = engine.rawValue(id("SeqOverwrite"));
    polyMode = engine.rawValue(id("PolyMode"));
    chordMode = engine.rawValue(id("GenCSemMode"));
    seqLength = engine.rawValue(id("SeqLength"));
    outputRoute = engine.rawValue(id("OutputRoute"));
    for (int i = 0; i < kestrum::numSteps; ++i)
        stepVelocities[static_cast<size_t>(i)] = engine.rawValue(kestrum::getStepVelocityParameterID(channel, i));
    // Only a kick channel reads model switches. If any one is missing, kick-model clicks and
    // refreshes are ignored entirely rather than acting on a partial set.
    if (kestrum::isKickChannel(channel))
    {
        hasAllKickModelSwitches = true;
        for (size_t m = 0; m < kickModelSwitches.size(); ++m)
        {
            kickModelSwitches[m] = engine.rawValue(id(kickModels::suffixes[m]));
            hasAllKickModelSwitches = hasAllKickModelSwitches && kickModelSwitches[m] != nullptr;
        }
    }

    // The blocks must be parented before wireOperations and setSkin. setSkin ends in
    // refreshSequencerDisplay, which on a kick channel may already write model parameters.
    header.addTo(*this);
    module.addTo(*this);
    bottom.addTo(*this);
    addChildComponent(eqPanel);
    wireOperations();

    setSkin(Skin::Deep);
}

void ChannelStrip::wireOperations()
{
    // The menu's choice index is written directly as the route's plain value.
    header.outputMenu.onRouteChosen = [this](int choiceIndex) {
        if (auto* route = parameter("OutputRoute"))
            kestrum::setPlainValueWithGesture(*route, static_cast<float>(choiceIndex));
    };
    header.undoButton.onClick = [this] { processor.undoOverwrittenSteps(channel); };
    header.resetButton.onClick = [this] { processor.resetChannelPattern(channel); };

    module.onKickModelClicked = [this](int model, bool nowOn) { kickModelClicked(model, nowOn); };

    // The toggle has already flipped when this runs. The redisplay shows the new velocities at
    // once instead of on the next tick.
    bottom.velocityRandomButton.onUserClick = [this] {
        velocityRandomiser.userSwitched(bottom.velocityRandomButton.getToggleState());
        refreshSequencerDisplay();
    };
    bottom.eqButton.onClick = [this] { eqButtonClicked(); };
    bottom.randomNotesButton.onClick = [this] { randomNotesClicked(); };
    for (int i = 0; i < kestrum::numSteps; ++i)
    {
        // Capturing key by reference is sound because stepKeys is an array member of bottom and
        // lives as long as this strip.
        auto& key = bottom.stepKeys[static_cast<size_t>(i)];
        // A key switched on by hand brings back what live recording overwrote there.
        key.onUserClick = [this, i, &key] {
            if (key.getToggleState())
                processor.restoreOverwriteStep(channel, i);
        };
    }
}

juce::RangedAudioParameter* ChannelStrip::parameter(const char* suffix) const
{
    return processor.parameters.getParameter(kestrum::getParameterID(channel, suffix));
}

float ChannelStrip::raw(const std::atomic<float>* handle, float fallback) const noexcept
{
    return handle != nullptr ? handle->load() : fallback;
}

juce::Colour ChannelStrip::baseAccent(int channelIndex) noexcept
{
    // The kick check comes first; other channels below generalDrumChannel are gold and the rest
    // teal.
    if (kestrum::isKickChannel(channelIndex))
        return juce::Colour(0xffc45b43);
    return channelIndex < kestrum::generalDrumChannel ? juce::Colour(0xffc99d45) : juce::Colour(0xff5b9aaa);
}

void ChannelStrip::setSkin(Skin newSkin)
{
    skin = newSkin;
    const bool wake = skin == Skin::Wake;
    // Colours for each skin; captionColour's Deep value equals the bottom block's muted text
    // colour.
    const juce::Colour titleColour(wake ? 0xff10130f : 0xfff1e8d0);
    const juce::Colour captionColour(wake ? 0xff303532 : 0xffa9ad9a);
    const juce::Colour knobFill(wake ? 0xffe14732 : 0xffc99d45);

    header.applySkin(skin, titleColour, captionColour);
    module.applySkin(captionColour, knobFill);
    bottom.applySkin(skin, captionColour);
    eqPanel.setSkin(skin);
    // Redisplay is needed because the poly caption's colour and the step numbers' colours depend
    // on the skin.
    refreshSequencerDisplay();
    repaint();
}

void ChannelStrip::setCurrentStep(int step)
{
    // Skipping an unchanged step avoids touching all the keys on every tick.
    if (step == currentStep)
        return;
    currentStep = step;
    bottom.setCurrentStep(step);
}

void ChannelStrip::refreshSequencerDisplay()
{
    refreshKickModelControls();
    refreshGenCModeControls();
    refreshPolyCaption();

    // A missing velocity shows as full 1.0, and a missing length shows as all numSteps.
    std::array<float, 16> velocities {};
    for (size_t i = 0; i < velocities.size(); ++i)
        velocities[i] = raw(stepVelocities[i], 1.0f);
    bottom.showPattern(patternLengthFrom(raw(seqLength, static_cast<float>(kestrum::numSteps))), velocities);
}

void ChannelStrip::refreshPolyCaption()
{
    auto* slot = module.slotFor("PolyMode");
    if (slot == nullptr || polyMode == nullptr)
        return;
    // A raw value of 0.5 or above reads as poly; the colour is reapplied every call so a skin
    // change takes effect.
    slot->caption.setText(polyMode->load() >= 0.5f ? "POLY" : "MONO", juce::dontSendNotification);
    slot->caption.setColour(juce::Label::textColourId, juce::Colour(skin == Skin::Wake ? 0xff714600 : 0xffffd34f));
}

void ChannelStrip::refreshGenCModeControls()
{
    if (channel != kestrum::chordChannel || chordMode == nullptr)
        return;
    // shownChordMode starts at -1, so the first call always sets the captions; later calls only
    // act when the mode flips. Mode 1 relabels TONE and FM for the OBH filter.
    const int mode = chordMode->load() >= 0.5f ? 1 : 0;
    if (mode == shownChordMode)
        return;
    shownChordMode = mode;
    const bool obh = mode == 1;
    if (auto* tone = module.slotFor("Tone"))
    {
        tone->caption.setText(obh ? "MODE" : "TONE", juce::dontSendNotification);
        tone->knob.setTooltip(obh ? "OBH response: low-pass through notch to high-pass" : "FM oscillator tone");
    }
    if (auto* fm = module.slotFor("FMAmount"))
    {
        fm->caption.setText(obh ? "RES" : "FM\nMOD", juce::dontSendNotification);
        fm->knob.setTooltip(obh ? "OBH filter resonance" : "FM modulation amount");
    }
}

kickModels::Flags ChannelStrip::readKickModels() const
{
    kickModels::Flags models {};
    for (size_t m = 0; m < models.size(); ++m)
        models[m] = raw(kickModelSwitches[m], 0.0f) >= 0.5f;
    return models;
}

// Only flags that differ from the current state are written, each as its own gesture, so an
// unchanged model produces no host edit.
void ChannelStrip::writeKickModels(const kickModels::Flags& models)
{
    const auto current = readKickModels();
    for (size_t m = 0; m < models.size(); ++m)
        if (models[m] != current[m])
            if (auto* model = parameter(kickModels::suffixes[m]))
                kestrum::setParameterWithGesture(*model, models[m] ? 1.0f : 0.0f);
}

void ChannelStrip::kickModelClicked(int model, bool nowOn)
{
    if (!hasAllKickModelSwitches)
        return;
    // afterClick decides the resulting set from the current flags and the clicked model, and the
    // controls are refreshed at once.
    writeKickModels(kickModels::afterClick(readKickModels(), model, nowOn));
    refreshKickModelControls();
}

void ChannelStrip::refreshKickModelControls()
{
    if (!hasAllKickModelSwitches)
        return;
    const auto models = readKickModels();
    // keepHighest reduces the flags to at most one model.
    const auto single = kickModels::keepHighest(models);
    // Only a loaded state can hold two models at once; the last one in the row wins.
    if (single != models)
        writeKickModels(single);
    const bool modelsMode = kickModels::anyOn(single);
    // The layout is rebuilt only on the first call or when models mode actually changes, since the
    // module's layout depends on it.
    if (kickModelsKnown && modelsMode == module.isKickModelsMode())
        return;
    kickModelsKnown = true;
    module.setKickModelsMode(modelsMode);
    resized();
    repaint();
}

void ChannelStrip::eqButtonClicked()
{
    eqShown = bottom.eqButton.getToggleState();
    // Showing the panel switches the equaliser on if its switch reads below 0.5; the switch is
    // chosen per channel by eqEnabledSuffix.
    if (eqShown)
        if (auto* enabled = parameter(eqEnabledSuffix(channel)); enabled != nullptr && enabled->getValue() < 0.5f)
            kestrum::setParameterWithGesture(*enabled, 1.0f);
    // Hiding leaves the equaliser as it is: its own MUTE bypasses it.
    eqPanel.setVisible(eqShown);
    if (eqShown)
        eqPanel.toFront(false);
    resized();
    repaint();
}

void ChannelStrip::randomNotesClicked()
{
    auto& state = processor.parameters;
    // RandomNotes::apply receives the channel's step on/off and pitch parameters and a generator,
    // then the keys are redisplayed.
    RandomNotes::apply(channel, stepParameters(state, channel, kestrum::getStepParameterID),
                       stepParameters(state, channel, kestrum::getStepPitchParameterID), RandomNotes::generator());
    refreshSequencerDisplay();
}

void ChannelStrip::refreshOutputRoutingMenu()
{
    // The menu lists the outputs the routing snapshot allows for the processor's output channel
    // count, and marks the raw route rounded to the nearest index.
    const auto outputs = effectiveOutputs(routing.getState(), engine.processorOutputChannels());
    header.outputMenu.refresh(outputs, juce::roundToInt(raw(outputRoute, 0.0f)));
}

void ChannelStrip::refreshOverwritePulse()
{
    constexpr float twoPi = juce::MathConstants<float>::twoPi;
    float glow = 0.0f;
    // While overwrite is on, the phase advances 0.18 radians per tick, about 35 ticks per cycle.
    // Glow swings between 0.3 and 1.0; the first tick gives sin(0.18) ≈ 0.18, so glow ≈ 0.71.
    // Turning overwrite off resets the phase, so each new overwrite starts the same way.
    if (raw(seqOverwrite, 0.0f) >= 0.5f)
    {
        overwritePulsePhase += 0.18f;
        if (overwritePulsePhase > twoPi)
            overwritePulsePhase -= twoPi;
        glow = juce::jlimit(0.0f, 1.0f, 0.3f + 0.7f * (0.5f + 0.5f * std::sin(overwritePulsePhase)));
    }
    else
    {
        overwritePulsePhase = 0.0f;
    }
    header.overwriteLed.setGlow(glow); // repaints only on a visible change
}

void ChannelStrip::startTriggerFlash()
{
    flash = 1.0f;
    repaint();
}

void ChannelStrip::tickFlash()
{
    bool anyBackup = false;
    // The scan stops at the first step with a backup; UNDO stays enabled only while one exists.
    for (int i = 0; i < kestrum::numSteps && !anyBackup; ++i)
        anyBackup = engine.hasOverwriteBackup(channel, i);
    header.undoButton.setEnabled(anyBackup);

    refreshOutputRoutingMenu();
    eqPanel.refreshAnalyser();
    if (eqPanel.isVisible())
        eqPanel.repaint();
    refreshGenCModeControls();
    refreshOverwritePulse();

    if (flash > 0.0f)
    {
        // From 1.0 at 0.075 per tick, the flash reaches 0 after 14 ticks; paint stops drawing it
        // once it is at or below 0.01.
        flash = std::max(flash - 0.075f, 0.0f);
        repaint();
    }
}

void ChannelStrip::paint(juce::Graphics& g)
{
    // Insetting by 2 pixels keeps the outline inside the bounds; the clamp keeps a tiny component
    // from getting a negative size.
    const float w = static_cast<float>(std::max(getWidth() - 4, 0));
    const float h = static_cast<float>(std::max(getHeight() - 4, 0));
    const juce::Rectangle<float> body(2.0f, 2.0f, w, h);
    const bool wake = skin == Skin::Wake;

    if (wake)
        g.setGradientFill(juce::ColourGradient(juce::Colour(0xffdadedd), w / 2.0f + 2.0f, 2.0f,
                                               juce::Colour(0xffd2d6d5), w / 2.0f + 2.0f, h + 2.0f, false));
    else
        g.setColour(juce::Colour(0xff252821));
    g.fillRoundedRectangle(body, 5.0f);

    const auto base = baseAccent(channel);
    auto accent = base;
    // In Wake the kick's red is darkened by dividing each channel by 1.12, and the other accents
    // are blended 38% of the way from a brown toward their base colour.
    if (wake)
        accent = kestrum::isKickChannel(channel)
                     ? juce::Colour::fromFloatRGBA(base.getFloatRed() / 1.12f, base.getFloatGreen() / 1.12f,
                                                   base.getFloatBlue() / 1.12f, 1.0f)
                     : juce::Colour(0xff8a7040).interpolatedWith(base, 0.38f);
    g.setColour(accent);
    g.drawRoundedRectangle(body, 5.0f, 1.2f);

    if (flash > 0.01f)
    {
        const auto flashColour = wake ? base.interpolatedWith(juce::Colour(0xffdadedd), 0.3f)
                                      : base.interpolatedWith(juce::Colour(0xfff1e8d0), 0.45f);
        g.setColour(flashColour.withAlpha(flash));
        // Both alpha and thickness follow flash: at full strength the ring is 4.1 pixels wide and
        // opaque.
        g.drawRoundedRectangle(body.reduced(1.0f), 5.0f, 1.6f + 2.5f * flash);
    }
}

void ChannelStrip::resized()
{
    StripLayoutInput input;
    input.width = getWidth();
    input.height = getHeight();
    input.channel = channel;
    // Module kinds and kick-models mode change the layout, which is why refreshKickModelControls
    // calls resized.
    input.kinds = module.getKinds();
    input.kickModelsMode = module.isKickModelsMode();
    const auto layout = computeStripLayout(input);

    header.place(layout);
    module.place(layout);
    bottom.place(layout);
    eqPanel.setBounds(layout.eqPanel);
}

} // namespace druvex
