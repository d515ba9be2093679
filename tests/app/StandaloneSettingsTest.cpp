/*
 * Checks how the standalone application keeps its settings: the interface skin under one key, and
 * the MIDI clock choices. Those choices are the outputs sending MIDI, those also sending clock,
 * and the clock delay in milliseconds. restoreMidiClockSettings hands them to the processor and
 * storeMidiClockSettings writes them back, with identifier lists stored as one string with a
 * newline between entries. Restoring opens only outputs that are both stored and present in the
 * list it is given, and a processor built as a plug-in takes nothing.
 */
#include "app/StandaloneSettings.h"
#include "tests/support/ProcessorFixture.h"
#include "tests/support/RecordingMidiClockDevice.h"

#include <gtest/gtest.h>

namespace kestrum::test
{

using namespace druvex;

TEST(StandaloneSettings, StoredSkinIsWakeInAnyLetterCaseAndDeepOtherwise)
{
    // With no settings at all the skin is Deep.
    EXPECT_EQ(readInterfaceSkin(nullptr), Skin::Deep);

    // Only "Wake" in any letter case selects Wake. A longer word, an empty string or a number
    // gives Deep.
    const std::vector<std::pair<juce::String, Skin>> cases {
        { "Wake", Skin::Wake }, { "wake", Skin::Wake }, { "WAKE", Skin::Wake }, { "Deep", Skin::Deep },
        { "", Skin::Deep },     { "Wakes", Skin::Deep }, { "2", Skin::Deep },
    };
    for (const auto& [stored, skin] : cases)
    {
        juce::PropertySet settings;
        settings.setValue("interfaceSkin", stored);
        EXPECT_EQ(readInterfaceSkin(&settings), skin) << "\"" << stored << "\"";
    }
    juce::PropertySet empty;
    EXPECT_EQ(readInterfaceSkin(&empty), Skin::Deep);

    writeInterfaceSkin(empty, Skin::Wake);
    EXPECT_EQ(empty.getValue("interfaceSkin"), "Wake");
}

struct MidiSettingsFixture : ::testing::Test
{
    // The recording opener is installed before any test restores settings, so the tests can ask
    // which outputs were opened.
    MidiSettingsFixture() { outputs().setDeviceOpener(devices.opener()); }
    kestrum::MidiClockOutputs& outputs() { return processor->getMidiClockOutputs(); }

    RecordingMidiClockDevices devices;
    std::unique_ptr<Kestrum8AudioProcessor> processor = makeProcessor(true);
    juce::PropertySet settings;
};

TEST_F(MidiSettingsFixture, StartUpHandsTheStoredChoicesToTheEngineAndOpensThePresentOutputs)
{
    // usb-b is stored for both MIDI and clock, and "unplugged" is stored but missing from the
    // present devices.
    settings.setValue("midiOutputIdentifiers", "usb-a\nusb-b\nunplugged");
    settings.setValue("midiClockOutputIdentifiers", "usb-b\nunplugged");
    settings.setValue("midiClockOutputDelayMs", "-17");

    // The third argument lists the outputs present now; "never-enabled" is present but was never
    // stored.
    restoreMidiClockSettings(settings, *processor, { "usb-a", "usb-b", "never-enabled" });

    EXPECT_EQ(outputs().getMidiOutputIdentifiers(), juce::StringArray({ "usb-a", "usb-b", "unplugged" }));
    EXPECT_EQ(outputs().getMidiClockOutputIdentifiers(), juce::StringArray({ "usb-b", "unplugged" }));
    // Two outputs open: usb-a and usb-b, the only stored ones that are present.
    EXPECT_EQ(outputs().getNumOpenOutputs(), 2);
    EXPECT_TRUE(outputs().getStatus("usb-a").open);
    EXPECT_FALSE(outputs().getStatus("usb-a").clockEnabled);
    EXPECT_TRUE(outputs().getStatus("usb-b").clockEnabled) << "a stored clock output gets the next Start";
    EXPECT_FALSE(devices.wasOpened("never-enabled"));
    EXPECT_FALSE(devices.wasOpened("unplugged"));
    // Only usb-b is both open and clock-enabled, so one clock output is active.
    EXPECT_EQ(outputs().getActiveClockOutputCount(), 1);
    EXPECT_EQ(processor->getMidiClockDelayMs(), -17.0f);

    // The next save keeps what was restored, the absent output included.
    juce::PropertySet saved;
    storeMidiClockSettings(saved, *processor);
    EXPECT_EQ(saved.getValue("midiOutputIdentifiers"), "usb-a\nusb-b\nunplugged");
    EXPECT_EQ(saved.getValue("midiClockOutputIdentifiers"), "usb-b\nunplugged");
    EXPECT_EQ(saved.getValue("midiClockOutputDelayMs"), "-17");
}

TEST_F(MidiSettingsFixture, StoredDelayIsRoundedAndClampedAndAMissingOrDamagedOneKeepsTheEngines)
{
    // The delay rounds to whole milliseconds and clamps to ±50. Text that does not parse,
    // including an empty string, leaves the 12 set just before, while a stored "0" is applied.
    const std::vector<std::pair<juce::String, float>> cases {
        { "-7.4", -7.0f }, { "80", 50.0f }, { "-51", -50.0f }, { "0", 0.0f }, { "abc", 12.0f }, { "", 12.0f },
    };
    for (const auto& [stored, expected] : cases)
    {
        processor->setMidiClockDelayMs(12.0f);
        juce::PropertySet delay;
        delay.setValue("midiClockOutputDelayMs", stored);
        restoreMidiClockSettings(delay, *processor, {});
        EXPECT_EQ(processor->getMidiClockDelayMs(), expected) << "\"" << stored << "\"";
    }

    processor->setMidiClockDelayMs(12.0f);
    // The fixture's settings hold no keys, so the delay stays at 12 and no outputs are set.
    restoreMidiClockSettings(settings, *processor, {});
    EXPECT_EQ(processor->getMidiClockDelayMs(), 12.0f);
    EXPECT_TRUE(outputs().getMidiOutputIdentifiers().isEmpty());
}

TEST(StandaloneSettings, APlugInRestoresNothing)
{
    auto plugIn = makeProcessor(false);
    RecordingMidiClockDevices devices;
    plugIn->getMidiClockOutputs().setDeviceOpener(devices.opener());
    juce::PropertySet settings;
    settings.setValue("midiOutputIdentifiers", "usb-a");
    settings.setValue("midiClockOutputDelayMs", "20");

    restoreMidiClockSettings(settings, *plugIn, { "usb-a" });
    EXPECT_FALSE(devices.wasOpened("usb-a"));
    // Neither the output nor the stored 20 ms delay reaches the plug-in.
    EXPECT_EQ(plugIn->getMidiClockDelayMs(), 0.0f);
}

} // namespace kestrum::test
