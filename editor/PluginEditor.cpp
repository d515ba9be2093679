/*
 * Runs the main editor. The constructor builds the header, master and delay controls, binds them
 * to parameters through attachments, makes one strip per channel and starts a 33 ms timer. Each
 * tick polls the EngineView for steps, trigger counts, sync, gain reduction and delay text, and
 * pushes any changes into the controls. Controls are recorded at design coordinates in
 * placedControls and mapped through the canvas transform on every resize. Strips are laid out at
 * design size and drawn scaled. The destructor unhooks callbacks, listeners and the timer before
 * it destroys attachments, floating windows and strips.
 */
#include "editor/PluginEditor.h"

#include "editor/look/Fonts.h"

#include <BinaryData.h>

#include <cmath>
#include <cstdlib>

namespace
{
using juce::Colour;

const Colour cream(0xfff1e8d0);
const Colour muted(0xffa9ad9a);
const Colour panel(0xff10120f);
const Colour outline(0xff464c3c);
const Colour gold(0xffc99d45);
const Colour red(0xffc45b43);
const Colour teal(0xff5b9aaa);
const Colour ledBlack(0xff080908);

// Same key text as the settings file's skin key, but stored on the parameter state tree, so the
// skin is kept with the processor's state rather than the application's settings.
constexpr const char* interfaceSkinProperty = "interfaceSkin";

void configureKnob(juce::Slider& knob, const juce::String& tooltip)
{
    knob.setSliderStyle(juce::Slider::RotaryHorizontalVerticalDrag);
    knob.setTextBoxStyle(juce::Slider::NoTextBox, false, 0, 0);
    // The knob sweeps from 1.2π to 2.8π, which is 288 degrees with the gap at the bottom, and
    // stops at both ends instead of wrapping.
    knob.setRotaryParameters(juce::MathConstants<float>::pi * 1.2f, juce::MathConstants<float>::pi * 2.8f, true);
    knob.setTooltip(tooltip);
}

void configureLed(druvex::LedButton& led, Colour on, Colour off, const juce::String& tooltip)
{
    led.setLedColour(on);
    led.setOffColour(off);
    led.setClickingTogglesState(true);
    led.setTooltip(tooltip);
}

void configureTextButton(juce::TextButton& button, Colour off, Colour on, Colour textOff, Colour textOn)
{
    button.setColour(juce::TextButton::buttonColourId, off);
    button.setColour(juce::TextButton::buttonOnColourId, on);
    button.setColour(juce::TextButton::textColourOffId, textOff);
    button.setColour(juce::TextButton::textColourOnId, textOn);
}

juce::DocumentWindow* documentWindowOf(juce::Component& component)
{
    // Null when the editor's top-level component is not a DocumentWindow; keyPressed then leaves
    // Ctrl+W unhandled.
    return dynamic_cast<juce::DocumentWindow*>(component.getTopLevelComponent());
}
} // namespace

Kestrum8AudioProcessorEditor::Kestrum8AudioProcessorEditor(Kestrum8AudioProcessor& p)
    : juce::AudioProcessorEditor(p), processor(p), engine(p)
{
    // The look-and-feel is set on the tempo slider directly. createControls attaches the slider to
    // the tempo parameter but never places it, so it does not inherit the editor's look-and-feel
    // as a child would.
    setLookAndFeel(&lookAndFeel);
    controls.tempoSlider.setLookAndFeel(&lookAndFeel);

    // Controls must exist first: refreshPresetMenu fills the preset menu and setSkin updates the
    // skin button.
    createControls();

    wordmark = juce::ImageCache::getFromMemory(DruvexBinaryData::druvex_wordmark_png,
                                               DruvexBinaryData::druvex_wordmark_pngSize);

    refreshPresetMenu();

    for (int c = 0; c < kestrum::numChannels; ++c)
    {
        // Every strip shares the editor's routing snapshot. The snapshot stays unattached until
        // the first timer tick calls attachRoutingSnapshot.
        strips[static_cast<size_t>(c)] = std::make_unique<ChannelStrip>(processor, c, outputRoutingSnapshot);
        addAndMakeVisible(*strips[static_cast<size_t>(c)]);
    }
    // Seeding the last counts with the current ones keeps every strip from flashing on the first
    // tick just because triggers happened before the editor opened.
    for (int c = 0; c < kestrum::numChannels; ++c)
        lastTriggerCounts[static_cast<size_t>(c)] = engine.triggerCount(c);

    // Run after the strips exist, so setSkin reaches them too.
    setSkin(druvex::skinFromName(processor.parameters.state.getProperty(interfaceSkinProperty, "Deep").toString()));

    // Opening the editor while synced and stopped must not start the sequencer: only a change of
    // sync seen by the editor does.
    lastSyncToDaw = engine.syncToDawOn();
    // With lastSyncToDaw already equal to the current sync, this call can only lock or unlock the
    // tempo display; it never presses RUN.
    refreshSync();

    setWantsKeyboardFocus(true);
    // Every click anywhere in the editor, children included, puts floating modules back on top.
    addMouseListener(this, true);
    setResizable(true, true);
    // Limits are set before the first setSize, so the design size is checked against them.
    updateEditorResizeConstraints();
    setSize(druvex::designWidth, druvex::designHeight);
    // 33 ms is about 30 refreshes a second.
    startTimer(33);

    // Windows are reopened once the editor sits in its own window, so they can be placed on the
    // display that holds it.
    juce::Component::SafePointer<Kestrum8AudioProcessorEditor> safeThis(this);
    // The SafePointer turns the call into nothing if the editor is deleted before the message loop
    // runs it.
    juce::MessageManager::callAsync([safeThis] {
        if (safeThis != nullptr)
            safeThis->restoreFloatingModules();
    });
}

Kestrum8AudioProcessorEditor::~Kestrum8AudioProcessorEditor()
{
    // The device callback captures this. It is cleared before detaching, so no broadcast during
    // teardown can reach a half-destroyed editor.
    outputRoutingSnapshot.onDeviceChange = nullptr;
    outputRoutingSnapshot.attach(nullptr);
    removeMouseListener(this);
    stopTimer();
    controls.tempoSlider.setLookAndFeel(nullptr);
    setLookAndFeel(nullptr);
    // Attachments are destroyed newest first while the sliders and buttons they bind are still
    // alive.
    while (!buttonAttachments.empty())
        buttonAttachments.pop_back();
    while (!sliderAttachments.empty())
        sliderAttachments.pop_back();
    // The windows hand their strips back as they go; the processor keeps their records, so the
    // next editor reopens them.
    for (auto& window : floatingWindows)
        window.reset();
    for (auto& strip : strips)
        strip.reset();
}

void Kestrum8AudioProcessorEditor::createControls()
{
    auto& c = controls;
    auto& state = processor.parameters;
    // Each attachment binds a control to a parameter ID and lives in the editor's vectors until
    // the destructor.
    auto attachSlider = [&](juce::Slider& slider, const char* id) {
        sliderAttachments.push_back(std::make_unique<SliderAttachment>(state, id, slider));
    };
    auto attachButton = [&](juce::Button& button, const char* id) {
        buttonAttachments.push_back(std::make_unique<ButtonAttachment>(state, id, button));
    };
    // The rectangle is in design coordinates; applyLayout maps it to window pixels on each resize.
    auto place = [&](juce::Component& component, int x, int y, int w, int h) {
        placedControls.emplace_back(&component, juce::Rectangle<int>(x, y, w, h));
        addAndMakeVisible(component);
    };

    // Header.
    c.tempoCaption.setText("TEMPO", juce::dontSendNotification);
    c.tempoCaption.setFont(druvex::monoFontOptions(11.5f, true));
    c.tempoCaption.setJustificationType(juce::Justification::centredRight);
    c.tempoCaption.setColour(juce::Label::textColourId, muted);
    c.tempoCaption.setInterceptsMouseClicks(false, false);
    place(c.tempoCaption, 352, 17, 48, 24);

    // The hidden slider holds the tempo parameter, and the visible field only mirrors and edits
    // it.
    attachSlider(c.tempoSlider, kestrum::ids::tempo);
    c.tempoField.setTooltip("Drag up or down to change whole BPM steps; click to enter an exact value");
    c.tempoField.setFont(druvex::monoFontOptions(12.5f, false));
    c.tempoField.setJustificationType(juce::Justification::centred);
    c.tempoField.setColour(juce::Label::textColourId, cream);
    c.tempoField.setColour(juce::Label::backgroundColourId, panel);
    c.tempoField.setColour(juce::Label::outlineColourId, outline);
    c.tempoField.setColour(juce::Label::textWhenEditingColourId, cream);
    c.tempoField.setColour(juce::TextEditor::textColourId, cream);
    c.tempoField.setColour(juce::TextEditor::backgroundColourId, panel);
    c.tempoField.setColour(juce::TextEditor::highlightColourId, gold.withAlpha(0.4f));
    place(c.tempoField, 404, 18, 62, 22);
    wireTempoField();

    attachButton(c.syncToggle, kestrum::ids::syncToDaw);
    c.syncToggle.setColour(juce::ToggleButton::textColourId, cream);
    c.syncToggle.setColour(juce::ToggleButton::tickColourId, gold);
    c.syncToggle.setColour(juce::ToggleButton::tickDisabledColourId, muted);
    // Only a user click runs this handler. RUN is pressed with a synchronous notification, so its
    // attachment writes sequencerRun at once.
    c.syncToggle.onClick = [this] {
        // Turning sync on arms the sequencer, so it follows the host's transport at once.
        if (controls.syncToggle.getToggleState() && !engine.sequencerRunning())
            controls.runButton.setToggleState(true, juce::sendNotificationSync);
    };
    place(c.syncToggle, 472, 17, 130, 24);

    c.runButton.setClickingTogglesState(true);
    configureTextButton(c.runButton, Colour(0xff5b1e17), red, Colour(0xd1f1e8d0), cream);
    attachButton(c.runButton, kestrum::ids::sequencerRun);
    place(c.runButton, 608, 9, 268, 40);

    c.floatButton.setTooltip("Release every module into its own movable window. Press again to dock all modules.");
    configureTextButton(c.floatButton, panel, gold, cream, cream);
    c.floatButton.onClick = [this] { floatButtonClicked(); };
    // Focused after a click, the button would take the space bar meant for START / STOP and dock
    // every module instead.
    c.floatButton.setWantsKeyboardFocus(false);
    place(c.floatButton, 880, 9, 98, 40);

    c.skinButton.setClickingTogglesState(true);
    c.skinButton.setTooltip("Switch between the Deep and Wake interface skins");
    configureTextButton(c.skinButton, panel, Colour(0xff8a2d23), cream, cream);
    // setSkin sets this toggle without a notification, so this handler does not run again.
    c.skinButton.onClick = [this] { setSkin(controls.skinButton.getToggleState() ? Skin::Wake : Skin::Deep); };
    place(c.skinButton, 260, 25, 76, 22);

    c.presetMenu.setTextWhenNothingSelected("Preset");
    c.presetMenu.setJustificationType(juce::Justification::centredLeft);
    c.presetMenu.setEditableText(false);
    c.presetMenu.setColour(juce::ComboBox::backgroundColourId, panel);
    c.presetMenu.setColour(juce::ComboBox::outlineColourId, outline);
    c.presetMenu.setColour(juce::ComboBox::textColourId, cream);
    // refreshPresetMenu changes the menu without notifications, so only a user's pick loads a
    // preset.
    c.presetMenu.onChange = [this] { loadPresetNamed(controls.presetMenu.getText()); };
    place(c.presetMenu, 990, 20, 286, 26);

    configureTextButton(c.saveButton, panel, gold, cream, cream);
    c.saveButton.onClick = [this] { showSaveDialog(); };
    place(c.saveButton, 1286, 20, 70, 26);

    // Master section.
    configureLed(c.limiterSwitch, teal, Colour(0xff2e3029), {});
    attachButton(c.limiterSwitch, kestrum::ids::glue);
    place(c.limiterSwitch, 246, 54, 96, 30);

    configureKnob(c.pushKnob, {});
    attachSlider(c.pushKnob, kestrum::ids::gluePush);
    place(c.pushKnob, 348, 48, 44, 44);

    c.pushCaption.setFont(druvex::monoFontOptions(11.0f, true));
    c.pushCaption.setJustificationType(juce::Justification::centred);
    c.pushCaption.setColour(juce::Label::textColourId, muted);
    c.pushCaption.setInterceptsMouseClicks(false, false);
    place(c.pushCaption, 390, 53, 86, 34);
    // Sets the first caption; the timer keeps it in step with the glue switch.
    refreshPushCaption();

    configureLed(c.sidechainFilterSwitch, gold, Colour(0xff2e3029), "High-pass the limiter sidechain at 100 Hz");
    attachButton(c.sidechainFilterSwitch, kestrum::ids::limiterSidechainFilter);
    place(c.sidechainFilterSwitch, 484, 54, 88, 30);

    configureLed(c.autoGainSwitch, Colour(0xff66c96f), Colour(0xff2e3029),
                 "Maintain the master output level as Push increases");
    attachButton(c.autoGainSwitch, kestrum::ids::limiterAutoGain);
    place(c.autoGainSwitch, 578, 54, 96, 30);

    configureLed(c.kickDuckSwitch, red, ledBlack,
                 "Duck every other module around each kick hit, independently of the limiter");
    c.kickDuckSwitch.setGlow(0.78f);
    attachButton(c.kickDuckSwitch, kestrum::ids::kickDuck);
    place(c.kickDuckSwitch, 680, 54, 108, 30);

    place(c.meter, 796, 54, 114, 30);

    // Delay section.
    c.delayCaption.configure("DELAY", 11.0f, cream);
    place(c.delayCaption, 928, 62, 46, 22);

    configureLed(c.delaySyncSwitch, red, ledBlack, "Lock delay time to the master or DAW tempo");
    attachButton(c.delaySyncSwitch, kestrum::ids::delaySync);
    place(c.delaySyncSwitch, 976, 60, 62, 24);

    configureLed(c.delayPreSwitch, red, ledBlack,
                 "On: a muted module still feeds the delay. Off: the delay send follows mute.");
    attachButton(c.delayPreSwitch, kestrum::ids::delayPreFader);
    place(c.delayPreSwitch, 976, 84, 62, 22);

    // The four delay knobs sit 46 px apart from x 1042, at 1042, 1088, 1134 and 1180. Each caption
    // sits 2 px left of its knob and just below it.
    const std::array<juce::Slider*, 4> delayKnobs { &c.delayTimeKnob, &c.delayHighPassKnob, &c.delayFeedbackKnob,
                                                    &c.delayWetKnob };
    const std::array<const char*, 4> delayIds { kestrum::ids::delayTime, kestrum::ids::delayHighPass,
                                                kestrum::ids::delayFeedback, kestrum::ids::delayWet };
    const std::array<const char*, 4> delayTips {
        "Delay time: milliseconds when Sync is off, note division when it is on",
        "High-pass delay repeats before they feed back",
        "Tape-style delay feedback; the final range can self-oscillate", "Wet-only delay return volume"
    };
    const std::array<const char*, 4> delayCaptions { "TIME", "HP", "FDBK", "WET" };
    for (size_t i = 0; i < delayKnobs.size(); ++i)
    {
        const int x = 1042 + 46 * static_cast<int>(i);
        configureKnob(*delayKnobs[i], delayTips[i]);
        attachSlider(*delayKnobs[i], delayIds[i]);
        place(*delayKnobs[i], x, 53, 42, 42);
        c.delayKnobCaptions[i].configure(delayCaptions[i], 8.5f, muted);
        place(c.delayKnobCaptions[i], x - 2, 95, 46, 13);
    }

    configureLed(c.delayMuteSwitch, red, ledBlack, "Mute the delay and clear every repeat immediately");
    attachButton(c.delayMuteSwitch, kestrum::ids::delayMute);
    place(c.delayMuteSwitch, 1226, 60, 62, 24);

    // Filled once here; the timer replaces the text whenever the engine's delay text changes.
    c.delayReadout.configure(engine.delayTimeText(), 11.0f, gold);
    place(c.delayReadout, 1292, 60, 70, 26);

    // Inside a plug-in host there is no application to ask: the build's own version is the one.
    c.versionLabel.configure(juce::String("v") + DRUVEX_VERSION_STRING, 8.5f, muted);
    place(c.versionLabel, 1292, 84, 70, 18);
}

void Kestrum8AudioProcessorEditor::wireTempoField()
{
    auto& slider = controls.tempoSlider;
    auto& field = controls.tempoField;

    // Any slider change, including one from the attachment when the parameter moves, rewrites the
    // field.
    slider.onValueChange = [this] { controls.tempoField.setText(tempoText(), juce::dontSendNotification); };
    field.setText(tempoText(), juce::dontSendNotification);

    field.onDragStart = [this] {
        tempoDragStartValue = controls.tempoSlider.getValue();
        // The fractional part is kept so a drag moves in whole BPM and keeps it: 120.5 dragged 3
        // steps up becomes 123.5.
        tempoDragFraction = tempoDragStartValue - std::floor(tempoDragStartValue);
    };
    field.onDragSteps = [this](int steps) {
        auto& s = controls.tempoSlider;
        // The whole part is clamped so that fraction plus whole stays in range. With a 20 to 300
        // range and a fraction of .5, whole runs from 20 to 299, giving 20.5 to 299.5.
        const double low = std::ceil(s.getMinimum() - tempoDragFraction);
        const double high = std::floor(s.getMaximum() - tempoDragFraction);
        const double whole = juce::jlimit(low, high, std::floor(tempoDragStartValue) + steps);
        s.setValue(tempoDragFraction + whole, juce::sendNotificationSync);
        controls.tempoField.setText(tempoText(), juce::dontSendNotification);
    };
    field.onTextChange = [this] {
        // Text that is not a number keeps the tempo; the field shows the tempo in force again.
        if (const auto typed = parseTempoText(controls.tempoField.getText()))
            controls.tempoSlider.setValue(*typed, juce::sendNotificationSync);
        // The field is rewritten whether or not the text parsed, so it always shows the value the
        // slider kept after clamping to its range.
        controls.tempoField.setText(tempoText(), juce::dontSendNotification);
    };
}

juce::String Kestrum8AudioProcessorEditor::tempoText() const
{
    // Three decimals: 120 shows as "120.000".
    return juce::String(controls.tempoSlider.getValue(), 3);
}

std::optional<double> Kestrum8AudioProcessorEditor::parseTempoText(const juce::String& text)
{
    const auto trimmed = text.trim().toStdString();
    if (trimmed.empty())
        return std::nullopt;
    char* end = nullptr;
    // Text such as "1e2" parses to 100. "inf" and "nan" parse but fail the finite check below.
    const double value = std::strtod(trimmed.c_str(), &end);
    // The whole text must be the number: "1,5" is not 1.
    if (end != trimmed.c_str() + trimmed.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

void Kestrum8AudioProcessorEditor::setSkin(Skin skin)
{
    currentSkin = skin;
    // The skin is stored on the state tree, and a strip is skipped while its pointer is still
    // null.
    processor.parameters.state.setProperty(interfaceSkinProperty, druvex::skinName(skin), nullptr);
    controls.skinButton.setToggleState(skin == Skin::Wake, juce::dontSendNotification);
    controls.skinButton.setButtonText(skin == Skin::Wake ? "WAKE" : "DEEP");
    lookAndFeel.skin = skin;
    for (auto& strip : strips)
        if (strip != nullptr)
            strip->setSkin(skin);
    // Tells every child that the look-and-feel changed, so each redraws with the new skin.
    sendLookAndFeelChange();
    repaint();
}

void Kestrum8AudioProcessorEditor::setSkinMenuAvailable(bool available)
{
    skinMenuAvailable = available;
    // In the standalone application, an available skin menu hides the header's skin button.
    updateMainControlVisibility();
}

Kestrum8AudioProcessorEditor::ChannelStrip* Kestrum8AudioProcessorEditor::getStrip(int channel) noexcept
{
    // Returns null for any channel outside 0 to numChannels - 1.
    if (channel < 0 || channel >= kestrum::numChannels)
        return nullptr;
    return strips[static_cast<size_t>(channel)].get();
}

void Kestrum8AudioProcessorEditor::refreshPresetMenu()
{
    auto& menu = controls.presetMenu;
    // Cleared and filled without notifications, so onChange does not load a preset while the list
    // is rebuilt.
    menu.clear(juce::dontSendNotification);
    const auto names = engine.presetNames();
    for (int i = 0; i < names.size(); ++i)
        menu.addItem(names[i], i + 1);

    const auto current = engine.currentPresetName();
    const int index = names.indexOf(current, true);
    if (index >= 0)
        menu.setSelectedId(index + 1, juce::dontSendNotification);
    else
        menu.setText(current, juce::dontSendNotification);
}

bool Kestrum8AudioProcessorEditor::loadPresetNamed(const juce::String& name)
{
    const auto trimmed = name.trim();
    if (trimmed.isEmpty())
        return false;
    kestrum::PresetProblem problem = kestrum::PresetProblem::none;
    const bool loaded = processor.loadPresetByName(trimmed, &problem);
    // The menu is refreshed whether or not the load worked, so it shows the preset actually in
    // force.
    refreshPresetMenu();
    if (!loaded)
    {
        // The message is kept even when no box is shown.
        lastPresetLoadFailure = describePresetLoadFailure(trimmed, problem);
        // Off screen (a host that has not shown the editor yet) there is no one to tell.
        if (isShowing())
            juce::AlertWindow::showMessageBoxAsync(juce::MessageBoxIconType::WarningIcon, "Preset not loaded",
                                                   lastPresetLoadFailure, {}, this);
    }
    return loaded;
}

juce::String Kestrum8AudioProcessorEditor::describePresetLoadFailure(const juce::String& name, kestrum::PresetProblem problem)
{
    return "\"" + name + "\" was not loaded: " + kestrum::describe(problem) + ".";
}

Kestrum8AudioProcessorEditor::SaveCheck Kestrum8AudioProcessorEditor::checkPresetSaveName(
    const juce::String& name, const juce::String& defaultPresetName)
{
    // The name is checked as the file it would become, after illegal characters are dealt with and
    // trimmed. A blank name, or one made only of characters a file name cannot hold, is therefore
    // empty.
    const auto asFile = juce::File::createLegalFileName(name.trim()).trim();
    if (asFile.isEmpty())
        return SaveCheck::empty;
    // The comparison ignores case, so a differently capitalised built-in name is still reserved.
    if (asFile.equalsIgnoreCase(defaultPresetName.trim()))
        return SaveCheck::reservedName;
    return SaveCheck::ok;
}

bool Kestrum8AudioProcessorEditor::savePresetNamed(const juce::String& name)
{
    // The check is repeated here, so callers other than the dialog cannot write a reserved or
    // empty name either.
    if (checkPresetSaveName(name, engine.defaultPresetName()) != SaveCheck::ok)
        return false;
    const bool saved = processor.savePreset(name.trim());
    refreshPresetMenu();
    return saved;
}

void Kestrum8AudioProcessorEditor::showSaveDialog()
{
    // The last argument of enterModalState deletes the dialog after its callback, so the dialog
    // pointer is valid inside the callback and nowhere after it.
    auto* dialog = new juce::AlertWindow("Save preset", "Name of the new preset:", juce::MessageBoxIconType::NoIcon, this);
    dialog->addTextEditor("name", engine.currentPresetName());
    dialog->addButton("Save", 1, juce::KeyPress(juce::KeyPress::returnKey));
    dialog->addButton("Cancel", 0, juce::KeyPress(juce::KeyPress::escapeKey));

    juce::Component::SafePointer<Kestrum8AudioProcessorEditor> safeThis(this);
    dialog->enterModalState(true, juce::ModalCallbackFunction::create([safeThis, dialog](int result) {
        // The editor may have closed while the dialog was open; Cancel or Escape returns 0.
        if (safeThis == nullptr || result != 1)
            return;
        const auto name = dialog->getTextEditorContents("name");
        const auto check = checkPresetSaveName(name, safeThis->engine.defaultPresetName());
        juce::String problem;
        if (check == SaveCheck::empty)
            problem = "A preset needs a name.";
        else if (check == SaveCheck::reservedName)
            problem = "\"" + safeThis->engine.defaultPresetName()
                      + "\" is the built-in preset. A saved preset of that name could never be loaded: choose another name.";
        else if (!safeThis->savePresetNamed(name))
            problem = "The preset could not be written to " + safeThis->processor.getPresetDirectory().getFullPathName() + ".";
        if (problem.isNotEmpty())
            juce::AlertWindow::showMessageBoxAsync(juce::MessageBoxIconType::WarningIcon, "Preset not saved", problem,
                                                   {}, safeThis.getComponent());
    }), true);
}

void Kestrum8AudioProcessorEditor::refreshPushCaption()
{
    const bool glue = engine.glueOn();
    const juce::String caption = glue ? "DIAL INTO\nLIMITER" : "OUTPUT\nGAIN";
    // Returns early when the caption is already right, so the text and tooltip are not reset on
    // every tick.
    if (controls.pushCaption.getText() == caption)
        return;
    controls.pushCaption.setText(caption, juce::dontSendNotification);
    controls.pushKnob.setTooltip(glue ? "Dial into the limiter" : "Clean main output gain from 0 to +12 dB");
}

void Kestrum8AudioProcessorEditor::refreshSync()
{
    auto& slider = controls.tempoSlider;
    const bool syncOn = engine.syncToDawOn();

    // RUN is pressed only on the change from off to on, and only if the sequencer is not already
    // running.
    if (syncOn && !lastSyncToDaw && !engine.sequencerRunning())
        controls.runButton.setToggleState(true, juce::sendNotificationSync);

    if (syncOn)
    {
        slider.setEnabled(false);
        controls.tempoField.setEnabled(false);
        controls.tempoField.setAlpha(0.62f);
        const double hostTempo = engine.currentTempo();
        // The tolerance stops the slider being reset on each tick for differences too small to
        // matter.
        if (std::abs(slider.getValue() - hostTempo) > 1.0e-6)
        {
            // No notification is sent, so the host tempo shown while synced never reaches the
            // attachment or the tempo parameter. The field is therefore rewritten by hand.
            slider.setValue(hostTempo, juce::dontSendNotification);
            controls.tempoField.setText(tempoText(), juce::dontSendNotification);
        }
    }
    else if (lastSyncToDaw)
    {
        slider.setEnabled(true);
        controls.tempoField.setEnabled(true);
        controls.tempoField.setAlpha(1.0f);
        // Only on the change from on to off are the controls unlocked and the slider returned to
        // the tempo parameter's own value.
        slider.setValue(engine.tempoParameter(), juce::dontSendNotification);
        controls.tempoField.setText(tempoText(), juce::dontSendNotification);
    }
    lastSyncToDaw = syncOn;
}

void Kestrum8AudioProcessorEditor::attachRoutingSnapshot()
{
    // Only the standalone application with an installed finder attaches; otherwise the snapshot
    // stays detached.
    if (!engine.isStandalone() || !druvex::OutputRoutingSnapshot::findStandaloneDeviceManager)
        return;
    auto* manager = druvex::OutputRoutingSnapshot::findStandaloneDeviceManager();
    // Called on every tick. Returning when nothing changed means attach, and its refresh, runs
    // only on the first tick and when the manager changes.
    if (manager == outputRoutingSnapshot.getDeviceManager())
        return;
    // The engine's own map of device outputs follows every device change from here, so direct
    // outputs land on the right channels even when no settings dialog is open.
    outputRoutingSnapshot.onDeviceChange = [this](juce::AudioDeviceManager& devices) {
        processor.rebuildOutputChannelMap(devices.getCurrentAudioDevice());
    };
    outputRoutingSnapshot.attach(manager);
}

void Kestrum8AudioProcessorEditor::timerCallback()
{
    attachRoutingSnapshot();
    followFloatButtonThroughFullScreen();
    keepFloatingWindowsOrdered();

    for (int c = 0; c < kestrum::numChannels; ++c)
    {
        auto* strip = strips[static_cast<size_t>(c)].get();
        if (strip == nullptr)
            continue;
        strip->setCurrentStep(engine.channelStep(c));
        strip->refreshSequencerDisplay();
        const int count = engine.triggerCount(c);
        // Any change in the count starts one flash, even if several triggers fell between two
        // ticks.
        if (count != lastTriggerCounts[static_cast<size_t>(c)])
        {
            lastTriggerCounts[static_cast<size_t>(c)] = count;
            strip->startTriggerFlash();
        }
        strip->tickFlash();
    }

    refreshSync();

    const float level = juce::jlimit(0.0f, 1.0f, engine.gainReduction());
    // Changes under 0.005 are skipped, so the meter does not repaint for invisible moves.
    if (std::abs(level - controls.meter.getLevel()) >= 0.005f)
        controls.meter.setLevel(level);

    refreshPushCaption();

    const auto delayText = engine.delayTimeText();
    if (controls.delayReadout.getText() != delayText)
        controls.delayReadout.setText(delayText, juce::dontSendNotification);
}

bool Kestrum8AudioProcessorEditor::keyPressed(const juce::KeyPress& key)
{
    // Inside a plug-in host, every key is left to the host.
    if (!engine.isStandalone())
        return false;

    if (key.getKeyCode() == juce::KeyPress::spaceKey)
    {
        pressSpaceKey();
        return true;
    }

    const auto mods = key.getModifiers();
    // Either Command or Ctrl with W counts, in both cases of the letter.
    if ((mods.isCommandDown() || mods.isCtrlDown()) && (key.getKeyCode() == 'W' || key.getKeyCode() == 'w'))
    {
        if (auto* window = documentWindowOf(*this))
        {
            // Acts as if the window's close button had been clicked.
            window->closeButtonPressed();
            return true;
        }
    }
    return false;
}

void Kestrum8AudioProcessorEditor::pressSpaceKey()
{
    // Auto-repeat while the key is held must not toggle the transport again.
    if (!spaceKeyHeld)
    {
        spaceKeyHeld = true;
        // triggerClick goes through the button, so the toggle and its attachment behave as for a
        // mouse click.
        controls.runButton.triggerClick();
    }
}

bool Kestrum8AudioProcessorEditor::keyStateChanged(bool isKeyDown)
{
    // The hold flag clears on any key release, or whenever space is no longer down, so the next
    // press toggles again.
    if (!isKeyDown || !juce::KeyPress::isKeyCurrentlyDown(juce::KeyPress::spaceKey))
        spaceKeyHeld = false;
    return false;
}

// The space bar and the close shortcut reach the editor only while it holds the keyboard focus.
void Kestrum8AudioProcessorEditor::visibilityChanged()
{
    if (isShowing())
    {
        grabKeyboardFocus();
        requestFloatingModulesToFront();
    }
    else
    {
        // Hidden, the editor must not leave its modules floating above other applications.
        setFloatedModulesAboveHost(false);
    }
}

void Kestrum8AudioProcessorEditor::parentHierarchyChanged()
{
    if (isShowing())
    {
        grabKeyboardFocus();
        requestFloatingModulesToFront();
    }
}

void Kestrum8AudioProcessorEditor::mouseDown(const juce::MouseEvent&)
{
    requestFloatingModulesToFront();
}

void Kestrum8AudioProcessorEditor::updateMainControlVisibility()
{
    controls.tempoSlider.setVisible(false);
    // The skin button is hidden only in the standalone application while its menu offers the skin.
    controls.skinButton.setVisible(!engine.isStandalone() || !skinMenuAvailable);
    for (size_t c = 0; c < strips.size(); ++c)
        if (strips[c] != nullptr)
            strips[c]->setVisible(floatingWindows[c] != nullptr || !compactFloatingLayout);
}

void Kestrum8AudioProcessorEditor::updateEditorResizeConstraints()
{
    const auto limits = druvex::editorResizeLimits(inFullScreen, compactFloatingLayout);
    setResizeLimits(limits.minWidth, limits.minHeight, limits.maxWidth, limits.maxHeight);
    if (auto* constrainer = getConstrainer())
        constrainer->setFixedAspectRatio(limits.aspectRatio);
}

void Kestrum8AudioProcessorEditor::resized()
{
    if (auto* peer = getTopLevelComponent()->getPeer())
    {
        const bool fullScreen = peer->isFullScreen();
        // Limits change only when the window enters or leaves full screen.
        if (fullScreen != inFullScreen)
        {
            inFullScreen = fullScreen;
            updateEditorResizeConstraints();
        }
    }
    updateMainControlVisibility();
    applyLayout();
}

void Kestrum8AudioProcessorEditor::applyLayout()
{
    canvas = druvex::computeCanvasTransform(getWidth(), getHeight(), compactFloatingLayout, inFullScreen);
    for (auto& [component, design] : placedControls)
        component->setBounds(canvas.apply(design));
    // In the compact layout, docked strips are hidden and not placed; floating strips belong to
    // their windows.
    if (!compactFloatingLayout)
        for (int c = 0; c < kestrum::numChannels; ++c)
            if (auto* strip = strips[static_cast<size_t>(c)].get(); strip != nullptr && floatingWindows[static_cast<size_t>(c)] == nullptr)
                placeStrip(*strip, druvex::stripDesignBounds(c));
}

// A strip is laid out at its design size and drawn scaled, like the rest of the canvas: its
// controls keep their proportions and its text its size relative to them at every window size,
// where laying it out in window pixels would squeeze the step keys away in a small window.
void Kestrum8AudioProcessorEditor::placeStrip(ChannelStrip& strip, juce::Rectangle<int> design)
{
    const auto shown = canvas.apply(design);
    // At scale 1 the strip gets plain bounds and no transform. Otherwise it keeps its design size
    // and is scaled into place: design 1000×200 shown as 500×100 at (10, 20) gives a 0.5 scale
    // translated by 10 and 20.
    if (shown.getWidth() == design.getWidth() && shown.getHeight() == design.getHeight())
    {
        strip.setTransform({});
        strip.setBounds(shown);
        return;
    }
    strip.setBounds(0, 0, design.getWidth(), design.getHeight());
    strip.setTransform(juce::AffineTransform::scale(static_cast<float>(shown.getWidth()) / static_cast<float>(design.getWidth()),
                                                    static_cast<float>(shown.getHeight()) / static_cast<float>(design.getHeight()))
                           .translated(static_cast<float>(shown.getX()), static_cast<float>(shown.getY())));
}

juce::Rectangle<int> Kestrum8AudioProcessorEditor::designBoundsOf(const juce::Component& component) const
{
    // Placed controls are searched first, then strips. Any other component gives an empty
    // rectangle.
    for (const auto& [placed, design] : placedControls)
        if (placed == &component)
            return design;
    for (int c = 0; c < kestrum::numChannels; ++c)
        if (strips[static_cast<size_t>(c)].get() == &component)
            return druvex::stripDesignBounds(c);
    return {};
}

void Kestrum8AudioProcessorEditor::paint(juce::Graphics& g)
{
    const float width = static_cast<float>(getWidth());
    const float height = static_cast<float>(getHeight());

    // The background fills the whole window in window pixels, beyond the design canvas, before the
    // canvas transform applies.
    juce::ColourGradient background(Colour(0xff505758), width / 2.0f, 0.0f, Colour(0xff323839), width / 2.0f, height,
                                    false);
    background.addColour(0.34, Colour(0xff42494a));
    g.setGradientFill(background);
    g.fillAll();
    g.setColour(Colour(0x14ffffff));
    // The top band is 8% of the height, capped at 48 px: 32 px for a 400 px window, 48 px for 900.
    g.fillRect(0.0f, 0.0f, width, std::min(std::max(height * 0.08f, 0.0f), 48.0f));

    juce::Graphics::ScopedSaveState saved(g);
    // From here on, drawing is in design coordinates, scaled and offset like the controls.
    g.addTransform(juce::AffineTransform::scale(canvas.scale)
                       .translated(static_cast<float>(canvas.offsetX), static_cast<float>(canvas.offsetY)));

    juce::ColourGradient header(Colour(0xff62696b), 0.0f, 0.0f, Colour(0xff363c3d), 0.0f, 126.0f, false);
    header.addColour(0.46, Colour(0xff4d5456));
    g.setGradientFill(header);
    g.fillRect(0.0f, 0.0f, static_cast<float>(druvex::designWidth), 126.0f);
    g.setColour(Colour(0x33ffffff));
    g.fillRect(0.0f, 0.0f, static_cast<float>(druvex::designWidth), 1.0f);
    g.setColour(Colour(0x7a0f1212));
    g.fillRect(0.0f, 123.0f, static_cast<float>(druvex::designWidth), 1.0f);

    if (wordmark.isValid())
    {
        const float iw = static_cast<float>(wordmark.getWidth());
        const float ih = static_cast<float>(wordmark.getHeight());
        // The wordmark fits a 210×49 box without being enlarged. A 420×70 image gets s = 0.5,
        // drawn 210×35 at x 18 and y 52, centred vertically in the box.
        const float s = std::min({ 49.0f / ih, 210.0f / iw, 1.0f });
        g.setOpacity(1.0f);
        g.drawImageTransformed(wordmark, juce::AffineTransform::scale(s).translated(18.0f + (210.0f - iw * s) / 2.0f,
                                                                                  45.0f + (49.0f - ih * s) / 2.0f));
    }

    g.setColour(red);
    g.fillRect(0.0f, 124.0f, static_cast<float>(druvex::designWidth), 2.0f);

    // Placeholders are drawn last, over the header.
    paintFloatingPlaceholders(g);
}
