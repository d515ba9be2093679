/*
 * Tests the audio and MIDI settings panel against a processor built either as the application or
 * as a plug-in. The fixture sends the clock outputs' device opening to recording fakes and opens a
 * fake audio device with 8 outputs, of which 1 and 2 are on. The MIDI outputs the panel sees come
 * from midiOutputs, which tests fill before open() and change before calling updateMidiOutputs.
 * The tests read back the row buttons, the engine's clock-output state, the keys written to the
 * PropertySet, the engine's output channel map and the panel's layout.
 */
#include "app/AudioMidiSettingsComponent.h"
#include "tests/support/FakeAudioDevice.h"
#include "tests/support/ProcessorFixture.h"
#include "tests/support/RecordingMidiClockDevice.h"

#include <gtest/gtest.h>

namespace kestrum::test
{

using namespace druvex;

namespace
{
// Output numbers start at 1 and bit indices at 0, so {1, 2} sets bits 0 and 1.
juce::BigInteger outputsOn(std::initializer_list<int> deviceOutputs)
{
    juce::BigInteger bits;
    for (int output : deviceOutputs)
        bits.setBit(output - 1);
    return bits;
}

juce::MidiDeviceInfo output(const char* name, const char* identifier)
{
    return juce::MidiDeviceInfo(name, identifier);
}

// A user's click on a toggle button: the state flips and the click handler runs.
void click(juce::ToggleButton& button)
{
    // A fatal assertion in a void helper returns from the helper only. The test goes on, but the
    // button is left untouched.
    ASSERT_TRUE(button.isEnabled()) << button.getButtonText() << " cannot be clicked";
    // A synchronous notification runs the panel's click handler before this returns, so the checks
    // that follow already see its effect.
    button.setToggleState(!button.getToggleState(), juce::sendNotificationSync);
}
} // namespace

// The dialog's content on a fake audio device with 8 outputs and on MIDI outputs that the test
// lists and records.
struct SettingsPanelFixture : ::testing::Test
{
    // The default of true gives the standalone application. PlugInSettingsPanel passes false.
    explicit SettingsPanelFixture(bool standalone = true) : processor(makeProcessor(standalone))
    {
        // The opener is set before any panel exists, so every device the clock outputs open goes
        // to the recorder.
        processor->getMidiClockOutputs().setDeviceOpener(devices.opener());
        openFakeDevice(deviceManager, 8, outputsOn({ 1, 2 }));
    }

    // The panel holds on to the device manager, the processor and the settings, so it goes before
    // any of them.
    ~SettingsPanelFixture() override { panel.reset(); }

    DruvexAudioMidiSettingsComponent& open()
    {
        // The lambda returns the current midiOutputs on each scan, so changing the array and then
        // rescanning acts as devices arriving or leaving.
        panel = std::make_unique<DruvexAudioMidiSettingsComponent>(deviceManager, *processor, &settings,
                                                                   [this] { return midiOutputs; });
        panel->setSize(540, 740);
        return *panel;
    }

    MidiOutputList& list() { return panel->getMidiOutputList(); }
    MidiClockOutputStatus status(const juce::String& id) { return processor->getMidiClockOutputs().getStatus(id); }

    // Members are destroyed in reverse order, so the recorder outlives the processor that uses its
    // opener.
    RecordingMidiClockDevices devices;
    std::unique_ptr<Kestrum8AudioProcessor> processor;
    juce::AudioDeviceManager deviceManager;
    juce::PropertySet settings;
    juce::Array<juce::MidiDeviceInfo> midiOutputs;
    std::unique_ptr<DruvexAudioMidiSettingsComponent> panel;
};

TEST_F(SettingsPanelFixture, WithoutMidiOutputsOneDisabledRowSaysSo)
{
    open();
    // With no devices there are no rows, yet one disabled placeholder button of one row's height
    // (24) takes the first place.
    EXPECT_EQ(list().getNumRows(), 0);
    auto* row = list().getEnableButton(0);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->getButtonText(), "(No MIDI outputs available)");
    EXPECT_FALSE(row->isEnabled());
    EXPECT_EQ(list().getHeight(), 24);
}

TEST_F(SettingsPanelFixture, RowsShowTheEnginesChoicesAndAClockSwitchOnlyForEnabledOutputs)
{
    midiOutputs = { output("Synth", "id-synth"), output("Drum Box", "id-box") };
    // id-box is made both enabled and clocked, while id-synth is neither.
    processor->getMidiClockOutputs().setIdentifiers({ "id-box" }, { "id-box" });
    open();

    ASSERT_EQ(list().getNumRows(), 2);
    // Two rows of 24 pixels each.
    EXPECT_EQ(list().getHeight(), 48);
    struct Row
    {
        juce::String name;
        bool enabled, clockUsable, clockOn;
        int y;
    };
    // Each row sits 24 pixels below the one before it.
    const std::vector<Row> rows { { "Synth", false, false, false, 0 }, { "Drum Box", true, true, true, 24 } };
    for (int i = 0; i < 2; ++i)
    {
        const auto& expected = rows[static_cast<size_t>(i)];
        auto* enable = list().getEnableButton(i);
        auto* clock = list().getClockButton(i);
        EXPECT_EQ(enable->getButtonText(), expected.name);
        EXPECT_EQ(enable->getTooltip(), "Enable the MIDI output " + expected.name);
        EXPECT_EQ(clock->getButtonText(), "MIDI CLOCK");
        EXPECT_EQ(clock->getTooltip(), "Send DRUVEX MIDI Start, Stop and 24 PPQN clock to " + expected.name);
        EXPECT_EQ(enable->getToggleState(), expected.enabled) << expected.name;
        EXPECT_EQ(clock->isEnabled(), expected.clockUsable) << expected.name;
        EXPECT_EQ(clock->getToggleState(), expected.clockOn) << expected.name;
        EXPECT_EQ(enable->getY(), expected.y);
        // The clock button sits against the right edge of the 324-pixel-wide list: x = 324 - 112 =
        // 212.
        EXPECT_EQ(clock->getBounds(), juce::Rectangle<int>(324 - 112, expected.y, 112, 24));
    }
    EXPECT_TRUE(status("id-box").open) << "opening the panel opens the enabled outputs that are present";
    EXPECT_TRUE(status("id-box").clockEnabled);
}

TEST_F(SettingsPanelFixture, SwitchesOpenAndCloseOutputsAndAreStoredAtOnce)
{
    midiOutputs = { output("Synth", "id-synth") };
    open();
    auto& enable = *list().getEnableButton(0);
    auto& clock = *list().getClockButton(0);

    click(enable);
    EXPECT_TRUE(status("id-synth").open);
    EXPECT_TRUE(clock.isEnabled());
    // Both identifier lists are written to the settings as soon as a switch is clicked.
    EXPECT_EQ(settings.getValue("midiOutputIdentifiers"), "id-synth");
    EXPECT_EQ(settings.getValue("midiClockOutputIdentifiers"), "");

    click(clock);
    EXPECT_TRUE(status("id-synth").clockEnabled);
    EXPECT_EQ(processor->getMidiClockOutputs().getActiveClockOutputCount(), 1);
    EXPECT_EQ(settings.getValue("midiClockOutputIdentifiers"), "id-synth");

    click(enable);
    EXPECT_FALSE(status("id-synth").open);
    EXPECT_FALSE(clock.isEnabled());
    EXPECT_FALSE(clock.getToggleState());
    EXPECT_EQ(processor->getMidiClockOutputs().getActiveClockOutputCount(), 0);
    EXPECT_EQ(settings.getValue("midiOutputIdentifiers"), "");
    EXPECT_EQ(settings.getValue("midiClockOutputIdentifiers"), "") << "a disabled output keeps no clock";
    // Disabling a clocked output stops its clock thread exactly once.
    EXPECT_EQ(devices.log("id-synth").count(MidiClockDeviceLog::Action::stopThread), 1);
}

TEST_F(SettingsPanelFixture, DevicesThatComeAndGoAreFollowedOnTheNextScan)
{
    midiOutputs = { output("Synth", "id-synth") };
    // id-late is enabled and clocked before the device exists, so it has to be picked up when it
    // appears.
    processor->getMidiClockOutputs().setIdentifiers({ "id-synth", "id-late" }, { "id-late" });
    open();
    auto* firstButton = list().getEnableButton(0);

    // An unchanged device list must keep the same button objects, which the pointer comparison
    // shows.
    panel->updateMidiOutputs(); // nothing changed: the buttons stay, a click in progress survives
    EXPECT_EQ(list().getEnableButton(0), firstButton);

    midiOutputs.add(output("Late", "id-late"));
    panel->updateMidiOutputs();
    ASSERT_EQ(list().getNumRows(), 2);
    EXPECT_EQ(list().getEnableButton(1)->getButtonText(), "Late");
    EXPECT_TRUE(list().getClockButton(1)->getToggleState());
    EXPECT_TRUE(status("id-late").clockEnabled);

    // Removes Synth, leaving only Late.
    midiOutputs.remove(0);
    panel->updateMidiOutputs();
    EXPECT_EQ(list().getNumRows(), 1);
    EXPECT_FALSE(status("id-synth").open) << "a device that went away is closed";
    EXPECT_TRUE(processor->getMidiClockOutputs().getMidiOutputIdentifiers().contains("id-synth"))
        << "and still remembered for when it comes back";
}

TEST_F(SettingsPanelFixture, DelayBarShowsSetsAndStoresTheEnginesDelay)
{
    processor->setMidiClockDelayMs(-12.0f);
    open();
    auto& bar = panel->getClockDelayBar();
    EXPECT_EQ(bar.getValue(), -12);

    // onChange changes the engine at once, and only onCommit writes the value to the settings.
    bar.onChange(30.0f);
    EXPECT_EQ(processor->getMidiClockDelayMs(), 30.0f);
    EXPECT_FALSE(settings.containsKey("midiClockOutputDelayMs")) << "stored when the pointer lets go";
    bar.onCommit();
    EXPECT_EQ(settings.getValue("midiClockOutputDelayMs"), "30");
}

TEST_F(SettingsPanelFixture, EnablingOutputPairsRebuildsTheEnginesOutputMapAtOnce)
{
    open();
    // Only outputs 1 and 2 are on at first, so slot 2 of the map is unassigned (-1).
    EXPECT_EQ(processor->outputChannelMap[2].load(), -1);

    auto setup = deviceManager.getAudioDeviceSetup();
    setup.outputChannels = outputsOn({ 1, 2, 3, 4 });
    deviceManager.setAudioDeviceSetup(setup, true);
    // The device manager broadcasts its change asynchronously, so delivering it here lets the
    // panel's listener rebuild the map before the checks.
    deviceManager.dispatchPendingMessages();

    EXPECT_EQ(processor->outputChannelMap[2].load(), 2);
    EXPECT_EQ(processor->outputChannelMap[3].load(), 3);
    EXPECT_EQ(processor->outputChannelMap[4].load(), -1);
}

TEST_F(SettingsPanelFixture, LayoutOnTheDialogsSizeAndOnATinyOne)
{
    open();
    // The labels take a 189-pixel column. The list's viewport starts at 189 and is 324 wide, which
    // leaves 27 pixels of the 540-pixel width unused.
    EXPECT_EQ(panel->getMidiOutputsLabel().getBounds(), juce::Rectangle<int>(0, 51, 189, 126));
    EXPECT_EQ(panel->getMidiOutputViewport().getBounds(), juce::Rectangle<int>(189, 48, 324, 132));
    EXPECT_EQ(panel->getClockDelayLabel().getBounds(), juce::Rectangle<int>(0, 189, 189, 32));
    EXPECT_EQ(panel->getClockDelayBar().getBounds(), juce::Rectangle<int>(189, 190, 324, 30));
    // The framework's selector then takes the height its own controls need.
    EXPECT_EQ(panel->getDeviceSelector().getPosition(), juce::Point<int>(0, 230));
    EXPECT_EQ(panel->getDeviceSelector().getWidth(), 540);

    // On a 40×30 panel no child may have a negative size, and only the delay bar may reach past
    // the bottom, by up to 4 pixels.
    panel->setSize(40, 30);
    for (const juce::Component* child : panel->getChildren())
    {
        if (child == &panel->getDeviceSelector())
            continue;
        EXPECT_GE(child->getWidth(), 0);
        EXPECT_GE(child->getHeight(), 0);
        EXPECT_LE(child->getBottom(), 30 + 4) << "only the delay bar's inset may reach past a tiny panel";
    }
}

struct PlugInSettingsPanel : SettingsPanelFixture
{
    // Builds the processor as a plug-in rather than the application.
    PlugInSettingsPanel() : SettingsPanelFixture(false) {}
};

TEST_F(PlugInSettingsPanel, OutsideTheApplicationTheMidiControlsChangeNothingInTheEngine)
{
    midiOutputs = { output("Synth", "id-synth") };
    open();
    // In a plug-in, enabling a row must not open the device.
    click(*list().getEnableButton(0));
    EXPECT_FALSE(devices.wasOpened("id-synth"));

    auto& bar = panel->getClockDelayBar();
    const float delay = processor->getMidiClockDelayMs();
    bar.onChange(25.0f);
    // Dragging the bar leaves the engine's delay as it was, and committing stores nothing.
    EXPECT_EQ(processor->getMidiClockDelayMs(), delay);
    bar.onCommit();
    EXPECT_FALSE(settings.containsKey("midiOutputIdentifiers"));
}

} // namespace kestrum::test
