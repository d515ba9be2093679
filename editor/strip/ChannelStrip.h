#pragma once

#include "app/OutputRoutingSnapshot.h"
#include "editor/EngineView.h"
#include "editor/graph/KickMatchGraph.h"
#include "editor/look/Skin.h"
#include "editor/strip/BottomBlock.h"
#include "editor/strip/KickModels.h"
#include "editor/strip/ModuleControls.h"
#include "editor/strip/StripHeader.h"
#include "editor/strip/StripLayout.h"
#include "editor/strip/VelocityRandomiser.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace druvex
{

// The panel of one channel: header, the module's controls, the bottom block with the step keys,
// and the equaliser panel. Controls edit parameters through attachments; what the engine
// publishes (play position, pattern length and velocities, overwrite backups, the kick's model)
// arrives through the editor's timer, and each tick repaints only what changed.
class ChannelStrip : public juce::Component
{
public:
    ChannelStrip(Kestrum8AudioProcessor& processor, int channel, const OutputRoutingSnapshot& routing);

    int getChannel() const noexcept { return channel; }

    void setSkin(Skin newSkin);
    Skin getSkin() const noexcept { return skin; }

    // The sequencer position published by the engine; -1 when no step is current.
    void setCurrentStep(int step);
    int getCurrentStep() const noexcept { return currentStep; }

    // Every timer tick: the kick's model, the chord synthesiser's mode, the mono/poly caption,
    // the pattern's length and velocities.
    void refreshSequencerDisplay();
    void refreshKickModelControls();
    void refreshGenCModeControls();
    void refreshOutputRoutingMenu();

    // A new trigger lights the outline at full strength; each timer tick lets it fade, so one
    // hit stays visible for about half a second. The tick also keeps UNDO, the output menu and
    // the overwrite lamp's pulse current.
    void startTriggerFlash();
    void tickFlash();
    float getFlash() const noexcept { return flash; }

    // The channel's accent: the kick red, the drums gold, the synths teal.
    static juce::Colour baseAccent(int channel) noexcept;

    void paint(juce::Graphics&) override;
    void resized() override;

    // The parts, for the editor's tests and tools.
    StripHeader& getHeader() noexcept { return header; }
    ModuleControls& getModuleControls() noexcept { return module; }
    BottomBlock& getBottomBlock() noexcept { return bottom; }
    juce::Component& getEqPanel() noexcept { return eqPanel; }
    KickMatchGraph& getEqGraph() noexcept { return eqPanel; }
    bool isEqShown() const noexcept { return eqShown; }

private:
    void wireOperations();
    void kickModelClicked(int model, bool nowOn);
    kickModels::Flags readKickModels() const;
    void writeKickModels(const kickModels::Flags& flags);
    void eqButtonClicked();
    void randomNotesClicked();
    void refreshPolyCaption();
    void refreshOverwritePulse();
    juce::RangedAudioParameter* parameter(const char* suffix) const;
    float raw(const std::atomic<float>* handle, float fallback) const noexcept;

    Kestrum8AudioProcessor& processor;
    EngineView engine;
    const OutputRoutingSnapshot& routing;
    const int channel;
    int currentStep = -1;
    float flash = 0.0f;
    Skin skin = Skin::Deep;

    StripHeader header;
    ModuleControls module;
    BottomBlock bottom;
    KickMatchGraph eqPanel;
    VelocityRandomiser velocityRandomiser;

    // Polled every tick.
    const std::atomic<float>* seqOverwrite;
    const std::atomic<float>* polyMode;
    const std::atomic<float>* chordMode;
    const std::atomic<float>* seqLength;
    const std::atomic<float>* outputRoute;
    std::array<const std::atomic<float>*, 16> stepVelocities {};
    std::array<const std::atomic<float>*, kickModels::count> kickModelSwitches {};
    bool hasAllKickModelSwitches = false;

    bool eqShown = false;
    bool kickModelsKnown = false;
    int shownChordMode = -1;
    float overwritePulsePhase = 0.0f;
};

} // namespace druvex
