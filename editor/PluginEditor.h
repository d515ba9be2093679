#pragma once

#include "app/OutputRoutingSnapshot.h"
#include "editor/EngineView.h"
#include "editor/floating/FloatingModuleWindow.h"
#include "editor/frame/CanvasLayout.h"
#include "editor/look/DeskLookAndFeel.h"
#include "editor/look/Skin.h"
#include "editor/strip/ChannelStrip.h"
#include "editor/widgets/ControlLabel.h"
#include "editor/widgets/GrMeter.h"
#include "editor/widgets/LedButton.h"
#include "editor/widgets/StepButton.h"
#include "editor/widgets/TempoValueLabel.h"
#include "editor/widgets/WholeStepTempoSlider.h"
#include "engine/PluginProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>
#include <optional>
#include <vector>

// The instrument's own editor: the header with tempo, transport, presets and skin, the master and
// delay sections, and the eight channel strips, all on one design canvas scaled to the window.
class Kestrum8AudioProcessorEditor : public juce::AudioProcessorEditor, public juce::Timer
{
public:
    using Skin = druvex::Skin;
    using DeskLookAndFeel = druvex::DeskLookAndFeel;
    using ControlLabel = druvex::ControlLabel;
    using LedButton = druvex::LedButton;
    using StepButton = druvex::StepButton;
    using GrMeter = druvex::GrMeter;
    using WholeStepTempoSlider = druvex::WholeStepTempoSlider;
    using TempoValueLabel = druvex::TempoValueLabel;
    using ChannelStrip = druvex::ChannelStrip;

    explicit Kestrum8AudioProcessorEditor(Kestrum8AudioProcessor&);
    ~Kestrum8AudioProcessorEditor() override;

    void paint(juce::Graphics&) override;
    void resized() override;
    bool keyPressed(const juce::KeyPress&) override;
    bool keyStateChanged(bool isKeyDown) override;
    void visibilityChanged() override;
    void parentHierarchyChanged() override;
    void mouseDown(const juce::MouseEvent&) override;
    void timerCallback() override;

    void setSkin(Skin);
    Skin getSkin() const noexcept { return currentSkin; }

    // Rebuilds the preset list and shows the preset in force.
    void refreshPresetMenu();
    // Loads the named preset; whatever happens, the menu then shows the preset in force. A
    // preset that cannot be loaded is named to the user with the reason, in one line.
    bool loadPresetNamed(const juce::String& name);
    const juce::String& getLastPresetLoadFailure() const noexcept { return lastPresetLoadFailure; }

    // Whether the application's menu bar offers the skins; until it does, the skin button stays
    // visible in the standalone application too, so every user can switch skins.
    void setSkinMenuAvailable(bool available);

    void updateMainControlVisibility();
    void updateEditorResizeConstraints();

    // What SAVE makes of a name typed by the user.
    enum class SaveCheck
    {
        ok,
        empty,
        reservedName // the built-in preset's name: such a file could never be listed or loaded
    };
    static juce::String describePresetLoadFailure(const juce::String& name, kestrum::PresetProblem);
    static SaveCheck checkPresetSaveName(const juce::String& name, const juce::String& defaultPresetName);
    // Saves under that name after the check; false when refused or when writing failed.
    bool savePresetNamed(const juce::String& name);

    // Text typed into the tempo field, when it is a number; anything else keeps the tempo.
    static std::optional<double> parseTempoText(const juce::String& text);

    // Modules in windows of their own (message thread). Requests for a channel outside 0 to 7,
    // for one that already floats or for one that is docked are ignored.
    void floatChannelStrip(int channel);
    void dockChannelStrip(int channel);
    void floatAllModules();
    void dockAllModules();
    void enterCompactFloatingLayout();
    void restoreDockedEditorLayout();
    // Puts the visible module windows above the main window, the one last brought to the front
    // on top; requestFloatingModulesToFront does it after the current event.
    void requestFloatingModulesToFront();
    void bringFloatingModulesToFront();
    void setFloatedModulesAboveHost(bool above);

    druvex::FloatingModuleWindow* getFloatingWindow(int channel) const noexcept;
    bool isAnyModuleFloating() const noexcept { return anyModuleFloating; }
    bool isCompactFloatingLayout() const noexcept { return compactFloatingLayout; }
    // The editor's size before the header-only layout, which docking gives back.
    juce::Point<int> getDockedSize() const noexcept { return dockedSize; }

    // Layout, for tests and the snapshot tool.
    const druvex::CanvasTransform& getCanvasTransform() const noexcept { return canvas; }
    juce::Rectangle<int> designBoundsOf(const juce::Component&) const;

    // Every control of the header, master and delay sections.
    struct Controls
    {
        juce::Label tempoCaption;
        WholeStepTempoSlider tempoSlider;
        TempoValueLabel tempoField;
        juce::ToggleButton syncToggle { "SYNC TO DAW" };
        juce::TextButton runButton { "START / STOP" };
        juce::TextButton floatButton { "FLOAT ME" };
        juce::TextButton skinButton { "DEEP" };
        juce::ComboBox presetMenu;
        juce::TextButton saveButton { "SAVE" };

        LedButton limiterSwitch { "LIMITER" };
        juce::Slider pushKnob;
        juce::Label pushCaption;
        LedButton sidechainFilterSwitch { "SC FILTER" };
        LedButton autoGainSwitch { "AUTO GAIN" };
        LedButton kickDuckSwitch { "KICK DUCK" };
        GrMeter meter;

        ControlLabel delayCaption;
        LedButton delaySyncSwitch { "SYNC" };
        LedButton delayPreSwitch { "PRE" };
        juce::Slider delayTimeKnob, delayHighPassKnob, delayFeedbackKnob, delayWetKnob;
        LedButton delayMuteSwitch { "MUTE" };
        std::array<ControlLabel, 4> delayKnobCaptions;
        ControlLabel delayReadout;
        ControlLabel versionLabel;
    };

    // Controls reached by tests and by the snapshot tool.
    Controls& getControls() noexcept { return controls; }
    ChannelStrip* getStrip(int channel) noexcept;
    druvex::OutputRoutingSnapshot& getOutputRoutingSnapshot() noexcept { return outputRoutingSnapshot; }

private:
    void createControls();
    void wireTempoField();
    void applyLayout();
    void placeControl(juce::Component&, juce::Rectangle<int> designBounds);
    void placeStrip(ChannelStrip&, juce::Rectangle<int> designBounds);
    void showSaveDialog();
    void refreshPushCaption();
    void refreshSync();
    void attachRoutingSnapshot();
    juce::String tempoText() const;
    void pressSpaceKey();

    // Floating module windows (editor/floating/EditorFloatOperations.cpp).
    void floatButtonClicked();
    void restoreFloatingModules();
    void followFloatButtonThroughFullScreen();
    void keepFloatingWindowsOrdered();
    std::unique_ptr<druvex::FloatingModuleWindow> makeFloatingWindow(int channel);
    void setMainWindowButtonsForCompactLayout(bool compact);
    void paintFloatingPlaceholders(juce::Graphics&);
    bool topLevelIsFullScreen();

    Kestrum8AudioProcessor& processor;
    druvex::EngineView engine;
    Skin currentSkin = Skin::Deep;
    DeskLookAndFeel lookAndFeel;

    Controls controls;
    std::vector<std::pair<juce::Component*, juce::Rectangle<int>>> placedControls;

    druvex::OutputRoutingSnapshot outputRoutingSnapshot;
    std::array<std::unique_ptr<ChannelStrip>, kestrum::numChannels> strips;
    // A channel floats exactly when its entry is set; declared after the strips, so the windows
    // (which borrow them) go first.
    std::array<std::unique_ptr<druvex::FloatingModuleWindow>, kestrum::numChannels> floatingWindows;

    using SliderAttachment = juce::AudioProcessorValueTreeState::SliderAttachment;
    using ButtonAttachment = juce::AudioProcessorValueTreeState::ButtonAttachment;
    std::vector<std::unique_ptr<SliderAttachment>> sliderAttachments;
    std::vector<std::unique_ptr<ButtonAttachment>> buttonAttachments;

    juce::Image wordmark;
    // Tooltips explain the controls; inside the editor so they also work in a plug-in host.
    juce::TooltipWindow tooltipWindow { this, 700 };

    std::array<int, kestrum::numChannels> lastTriggerCounts {};
    bool lastSyncToDaw = false;
    bool spaceKeyHeld = false;
    bool skinMenuAvailable = false;
    bool inFullScreen = false;
    bool compactFloatingLayout = false;
    bool anyModuleFloating = false;
    juce::String lastPresetLoadFailure;
    bool floatedModulesAboveHost = false;
    bool wasShowing = false;
    bool wasAppActive = false;
    bool pendingDockAll = false;
    bool pendingFloatAll = false;
    bool fullScreenExitRequested = false;
    int pendingTicks = 0;
    int fullScreenExitTicks = 0;
    juce::Point<int> dockedSize { druvex::designWidth, druvex::designHeight };
    double tempoDragStartValue = 0.0;
    double tempoDragFraction = 0.0;
    druvex::CanvasTransform canvas;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Kestrum8AudioProcessorEditor)
};
