/*
 * Builds the Audio/MIDI settings dialog's content and keeps the engine in step with the devices
 * while the dialog is open. The constructor connects the delay bar and the output list to the
 * processor. It then runs one refresh and starts a one-second timer that repeats it, while
 * device-manager change messages rebuild only the channel map. Each MIDI choice goes to the
 * processor's clock outputs and is then written to the settings through commit(). Choices reach
 * the engine or the settings only when the processor reports the standalone wrapper; otherwise the
 * list and bar only show state.
 */
#include "app/AudioMidiSettingsComponent.h"

#include "app/StandaloneSettings.h"
#include "engine/PluginProcessor.h"

namespace druvex
{

// An empty lister is replaced by systemMidiOutputs, so listOutputs() can be called without a
// check.
DruvexAudioMidiSettingsComponent::DruvexAudioMidiSettingsComponent(juce::AudioDeviceManager& manager,
                                                                   Kestrum8AudioProcessor& engineProcessor,
                                                                   juce::PropertySet* settingsToUse,
                                                                   MidiOutputLister lister)
    // No inputs: the instrument takes none. Outputs are offered as stereo pairs because a module
    // goes out on a pair or on either channel of one; MIDI inputs are chosen here too, since the
    // application opens none by itself.
    : deviceSelector(manager, 0, 0, 1, maxOutputChannels, true, false, true, false),
      deviceManager(manager),
      processor(engineProcessor),
      settings(settingsToUse),
      listOutputs(lister ? std::move(lister) : MidiOutputLister(systemMidiOutputs))
{
    addAndMakeVisible(deviceSelector);
    addAndMakeVisible(midiOutputsLabel);
    // Scrolled with the wheel when there are more outputs than rows: a scroll bar would cover
    // the clock switches at the right.
    midiOutputViewport.setViewedComponent(&midiOutputList, false);
    // Both scroll bars are hidden, but vertical scrolling without a bar stays allowed.
    midiOutputViewport.setScrollBarsShown(false, false, true, false);
    addAndMakeVisible(midiOutputViewport);
    addAndMakeVisible(clockDelayLabel);
    addAndMakeVisible(clockDelayBar);

    midiOutputsLabel.setText("MIDI outputs:", juce::dontSendNotification);
    clockDelayLabel.setText("Clock out delay:", juce::dontSendNotification);
    midiOutputsLabel.setJustificationType(juce::Justification::centredRight);
    clockDelayLabel.setJustificationType(juce::Justification::centredRight);

    // setValue reports nothing, so showing the engine's current delay neither changes it nor
    // writes the settings.
    clockDelayBar.setValue(processor.getMidiClockDelayMs());
    // Each drag step moves the engine's delay at once; storing waits for onCommit on mouse release
    // or double click.
    clockDelayBar.onChange = [this](float milliseconds) {
        if (drivesMidiOutputs())
            processor.setMidiClockDelayMs(milliseconds);
    };
    clockDelayBar.onCommit = [this] { commit(); };

    midiOutputList.onEnableChanged = [this](const juce::String& id, bool on) { enableOutput(id, on); };
    midiOutputList.onClockChanged = [this](const juce::String& id, bool on) { selectClock(id, on); };

    deviceManager.addChangeListener(this);
    updateAudioOutputMapping();
    // The first refresh runs here so the list is filled before the timer's first tick a second
    // later.
    updateMidiOutputs();
    startTimer(1000);
}

DruvexAudioMidiSettingsComponent::~DruvexAudioMidiSettingsComponent()
{
    // Unregistering leaves the device manager with no pointer to this component once it is gone.
    deviceManager.removeChangeListener(this);
    stopTimer();
}

// Only the standalone wrapper lets this dialog change the clock outputs and delay; in any other
// wrapper the choices are shown but not applied or stored.
bool DruvexAudioMidiSettingsComponent::drivesMidiOutputs() const noexcept
{
    return processor.isStandaloneWrapper();
}

void DruvexAudioMidiSettingsComponent::changeListenerCallback(juce::ChangeBroadcaster*)
{
    // A device change rebuilds only the channel map; the MIDI outputs wait for the next timer
    // tick.
    updateAudioOutputMapping();
}

void DruvexAudioMidiSettingsComponent::timerCallback()
{
    updateAudioOutputMapping();
    updateMidiOutputs();
}

void DruvexAudioMidiSettingsComponent::updateAudioOutputMapping()
{
    // Without a device the map keeps what it had: modules stay where they were until a device
    // says otherwise.
    if (auto* device = deviceManager.getCurrentAudioDevice())
        processor.rebuildOutputChannelMap(device);
}

void DruvexAudioMidiSettingsComponent::updateMidiOutputs()
{
    const auto available = listOutputs();

    // The signature joins every device's name and identifier in list order, so a plug, unplug,
    // rename or reorder changes it; devices A (id1) and B (id2) give "A\nid1\nB\nid2\n".
    juce::String signature;
    for (const auto& device : available)
        signature << device.name << "\n" << device.identifier << "\n";
    // With no rows shown, the list is rebuilt even on an unchanged signature. This covers the
    // first call, where an empty device list matches the empty initial signature.
    if (signature == outputSignature && midiOutputList.getNumChildComponents() > 0)
        return;
    outputSignature = signature;

    std::vector<MidiOutputRow> rows;
    auto& outputs = processor.getMidiClockOutputs();
    {
        // The lock is held across updating and reading, so the enabled and clocked sets match the
        // outputs just opened or closed.
        const juce::ScopedLock sl(outputs.getLock());
        // The engine gets the identifiers present now to match its outputs to; outside standalone
        // the sets are only read.
        if (drivesMidiOutputs())
            outputs.updateOutputs(identifiersOf(available));

        const auto enabled = outputs.getMidiOutputIdentifiers();
        const auto clocked = outputs.getMidiClockOutputIdentifiers();
        // Rows follow the system list's order, each marked by whether its identifier is in the
        // enabled and clocked sets.
        for (const auto& device : available)
            rows.push_back({ device.name, device.identifier, enabled.contains(device.identifier),
                             clocked.contains(device.identifier) });
    }

    midiOutputList.setRows(rows);
    layoutMidiOutputButtons();
}

void DruvexAudioMidiSettingsComponent::layoutMidiOutputButtons()
{
    midiOutputList.layoutRows(midiOutputViewport.getWidth());
}

void DruvexAudioMidiSettingsComponent::enableOutput(const juce::String& identifier, bool enabled)
{
    if (!drivesMidiOutputs())
        return;
    processor.getMidiClockOutputs().setOutputEnabled(identifier, enabled);
    // Stored at once, as every MIDI choice made here is.
    commit();
}

void DruvexAudioMidiSettingsComponent::selectClock(const juce::String& identifier, bool selected)
{
    if (!drivesMidiOutputs())
        return;
    processor.getMidiClockOutputs().setClockSelected(identifier, selected);
    commit();
}

void DruvexAudioMidiSettingsComponent::commit()
{
    // A null settings set, which the header allows, leaves the choice in the engine alone.
    if (drivesMidiOutputs() && settings != nullptr)
        storeMidiClockSettings(*settings, processor);
}

void DruvexAudioMidiSettingsComponent::resized()
{
    const int w = getWidth();
    const int h = getHeight();

    // The top 48 pixels hold the header painted in paint(). Each jmin lets a short component
    // shrink a part to zero height instead of a negative one.
    const int top = juce::jmin(h, 48);
    const int rest = h - top;
    const int listHeight = juce::jmin(rest, 132);
    // At 540 wide, labelWidth is 189 and rightWidth is 351 - 27 = 324, leaving a 27-pixel right
    // margin.
    const int labelWidth = juce::jmax(juce::jmin(w, juce::roundToInt(0.35 * w)), 0);
    const int rightWidth = (w - labelWidth) - juce::jmin(w - labelWidth, juce::roundToInt(0.05 * w));

    midiOutputsLabel.setBounds(0, top + 3, labelWidth, juce::jmax(listHeight - 6, 0));
    midiOutputViewport.setBounds(labelWidth, top, rightWidth, listHeight);
    layoutMidiOutputButtons();

    // At 740 high the list spans 48 to 180, the delay row starts at 186 and is 38 high, and the
    // device selector gets the remaining 510 pixels from 230.
    const int gap = juce::jmin(rest - listHeight, 6);
    const int y = top + listHeight + gap;
    const int rest2 = rest - listHeight - gap;
    const int rowHeight = juce::jmin(rest2, 38);
    clockDelayLabel.setBounds(0, y + 3, labelWidth, juce::jmax(rowHeight - 6, 0));
    clockDelayBar.setBounds(labelWidth, y + 4, rightWidth, juce::jmax(rowHeight - 8, 0));

    const int gap2 = juce::jmin(rest2 - rowHeight, 6);
    deviceSelector.setBounds(0, y + rowHeight + gap2, w, rest2 - rowHeight - gap2);
}

void DruvexAudioMidiSettingsComponent::paint(juce::Graphics& g)
{
    auto& lookAndFeel = getLookAndFeel();
    g.fillAll(lookAndFeel.findColour(juce::ResizableWindow::backgroundColourId));
    g.setColour(lookAndFeel.findColour(juce::Label::textColourId));
    g.setFont(13.0f);
    // The header uses the 48-pixel band reserved in resized(), inset by 6 top and bottom.
    const int textHeight = getHeight() >= 48 ? 36 : getHeight() - 12;
    g.drawFittedText(headerText, 14, 6, getWidth() - 28, textHeight, juce::Justification::centredLeft, 2);
}

} // namespace druvex
