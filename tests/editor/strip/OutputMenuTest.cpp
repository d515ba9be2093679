/*
 * Checks the per-strip output routing menu. outputMenuItems turns an OutputRoutingState, a device
 * output count plus a bit set of enabled outputs, into lists of headed items. Each item's id is
 * one more than its index among the module's OutputRoute choices. The later tests drive a real
 * strip through EditorFixture with a fake device attached to the editor's routing snapshot. There
 * the order matters: attach the device, call refreshOutputRoutingMenu, then read from or select in
 * the combo box.
 */
#include "editor/strip/OutputMenuRules.h"
#include "tests/editor/frame/EditorFixture.h"
#include "tests/support/FakeAudioDevice.h"

namespace kestrum::test
{

namespace
{
// Device outputs are numbered from 1 and bits from 0, so outputsOn({ 1, 2, 6 }) sets bits 0, 1 and
// 5.
juce::BigInteger outputsOn(std::initializer_list<int> deviceOutputs)
{
    juce::BigInteger bits;
    for (const int output : deviceOutputs)
        bits.setBit(output - 1);
    return bits;
}

// The menu as the user sees it: headers in brackets, items as "text=id".
juce::StringArray shown(const juce::ComboBox& menu)
{
    juce::StringArray lines;
    // Reads the combo box item by item, and the strip tests that use it expect no header lines
    // among the results.
    for (int i = 0; i < menu.getNumItems(); ++i)
        lines.add(menu.getItemText(i) + "=" + juce::String(menu.getItemId(i)));
    return lines;
}

// Renders the rule's items directly, headers included, so the first test can check grouping and
// order without building an editor.
juce::StringArray itemsOf(const OutputRoutingState& outputs)
{
    juce::StringArray lines;
    for (const auto& item : outputMenuItems(outputs))
        lines.add(item.isHeader ? "[" + item.text + "]" : item.text + "=" + juce::String(item.id));
    return lines;
}
} // namespace

TEST(OutputMenu, OffersTheEnabledOutputsAndAlwaysTheMaster)
{
    // A stereo item needs both outputs of an odd-even pair above 1-2 enabled, and a mono item
    // needs only its one output. A header appears only over a non-empty group. In the first case
    // output 5 is off, so OUT 5-6 is missing while OUT 6 MONO stays.
    const struct
    {
        const char* what;
        OutputRoutingState outputs;
        juce::StringArray expected;
    } cases[] = {
        { "six outputs, 3, 4 and 6 on", { 6, outputsOn({ 1, 2, 3, 4, 6 }) },
          { "OUT 1-2 MASTER=1", "[STEREO OUTPUTS]", "OUT 3-4 STEREO=128", "[MONO OUTPUTS]", "OUT 3 MONO=2",
            "OUT 4 MONO=3", "OUT 6 MONO=5" } },
        { "a stereo device", { 2, outputsOn({ 1, 2 }) }, { "OUT 1-2 MASTER=1" } },
        { "three outputs: a mono one, no pair", { 3, outputsOn({ 1, 2, 3 }) },
          { "OUT 1-2 MASTER=1", "[MONO OUTPUTS]", "OUT 3 MONO=2" } },
        // A module on a direct output must always be able to come back to the master.
        { "master pair disabled", { 4, outputsOn({ 3, 4 }) },
          { "OUT 1-2 MASTER=1", "[STEREO OUTPUTS]", "OUT 3-4 STEREO=128", "[MONO OUTPUTS]", "OUT 3 MONO=2",
            "OUT 4 MONO=3" } },
        { "no device", {}, { "OUT 1-2 MASTER=1" } },
        { "the last pair of 128", { 128, outputsOn({ 127, 128 }) },
          { "OUT 1-2 MASTER=1", "[STEREO OUTPUTS]", "OUT 127-128 STEREO=190", "[MONO OUTPUTS]", "OUT 127 MONO=126",
            "OUT 128 MONO=127" } },
    };
    // Ids follow fixed numbering: mono output n is id n - 1, and the pair starting at odd output k
    // is id 128 + (k - 3) / 2. So the pair 127-128 gives 128 + 62 = 190.
    for (const auto& c : cases)
        EXPECT_EQ(itemsOf(c.outputs), c.expected) << c.what;
}

TEST(OutputMenu, ItemIdsSelectTheRoutesTheyName)
{
    const auto processor = makeProcessor(false);
    auto* route = dynamic_cast<juce::AudioParameterChoice*>(processor->parameters.getParameter("ch3OutputRoute"));
    ASSERT_NE(route, nullptr);
    // For each non-header item on a 128-output device, its id minus one must index the
    // ch3OutputRoute choice with the same text.
    for (const auto& item : outputMenuItems({ 128, outputsOn({ 1, 2, 3, 4, 5, 6, 7, 8, 127, 128 }) }))
        if (!item.isHeader)
            EXPECT_EQ(route->choices[item.id - 1], item.text);
    // Route indices are the raw parameter values. Index 0 is the master, 4 is OUT 6 MONO (id 5)
    // and 128 is OUT 5-6 STEREO (id 129).
    EXPECT_EQ(outputRouteName(0), "OUT 1-2 MASTER");
    EXPECT_EQ(outputRouteName(4), "OUT 6 MONO");
    EXPECT_EQ(outputRouteName(128), "OUT 5-6 STEREO");
}

// A device with eight outputs, all enabled: the strip's menu lists them, and choosing a pair
// routes the module there.
TEST(OutputMenu, ChoosingAStereoPairOfAnEightOutputDeviceRoutesTheModuleThere)
{
    juce::AudioDeviceManager devices;
    openFakeDevice(devices, 8, outputsOn({ 1, 2, 3, 4, 5, 6, 7, 8 }));
    EditorFixture f;
    f.editor->getOutputRoutingSnapshot().attach(&devices);
    // Strips count from 0, so strip 2 drives ch3OutputRoute. With no route set, the master (id 1)
    // is selected.
    auto* strip = f.editor->getStrip(2);
    strip->refreshOutputRoutingMenu();
    auto& menu = strip->getHeader().outputMenu;

    EXPECT_EQ(shown(menu), juce::StringArray({ "OUT 1-2 MASTER=1", "OUT 3-4 STEREO=128", "OUT 5-6 STEREO=129",
                                               "OUT 7-8 STEREO=130", "OUT 3 MONO=2", "OUT 4 MONO=3", "OUT 5 MONO=4",
                                               "OUT 6 MONO=5", "OUT 7 MONO=6", "OUT 8 MONO=7" }));
    EXPECT_EQ(menu.getSelectedId(), 1);

    // Selecting id 128 synchronously writes route index 127, and a refresh afterwards must still
    // show that pair as the menu's text.
    menu.setSelectedId(128, juce::sendNotificationSync); // the user's choice
    EXPECT_EQ(f.value("ch3OutputRoute"), 127.0f);
    strip->refreshOutputRoutingMenu();
    EXPECT_EQ(menu.getText(), "OUT 3-4 STEREO");
    EXPECT_EQ(f.value("ch1OutputRoute"), 0.0f) << "another module stays where it was";
}

TEST(OutputMenu, RebuildsOnlyWhenTheDevicesOutputsChange)
{
    juce::AudioDeviceManager devices;
    openFakeDevice(devices, 8, outputsOn({ 1, 2, 3, 4 }));
    EditorFixture f;
    f.editor->getOutputRoutingSnapshot().attach(&devices);
    auto* strip = f.editor->getStrip(0);
    auto& menu = strip->getHeader().outputMenu;
    strip->refreshOutputRoutingMenu();
    // The count is taken after the first refresh, so only the five unchanged-device ticks are
    // measured, and they must not rebuild.
    const int builds = menu.getRebuildCount();
    for (int tick = 0; tick < 5; ++tick)
        f.editor->timerCallback();
    EXPECT_EQ(menu.getRebuildCount(), builds);

    auto setup = devices.getAudioDeviceSetup();
    setup.outputChannels = outputsOn({ 1, 2, 3, 4, 5, 6 });
    devices.setAudioDeviceSetup(setup, true);
    // Delivers the device manager's pending change notification before the tick that is expected
    // to rebuild exactly once.
    devices.dispatchPendingMessages();
    f.editor->timerCallback();
    EXPECT_EQ(menu.getRebuildCount(), builds + 1);
    EXPECT_GE(menu.indexOfItemId(129), 0) << "OUT 5-6 STEREO now offered";
}

// The route names an output the device no longer has: the menu says where the sound goes, and
// the master is still there to choose.
TEST(OutputMenu, ARouteTheDeviceNoLongerOffersIsShownAndTheMasterStaysChoosable)
{
    juce::AudioDeviceManager devices;
    // Only outputs 3 and 4 are on, so OUT 6 MONO is not offered, yet route value 4.0 names it. The
    // text must still show it, and id 1 must set the route back to 0.
    openFakeDevice(devices, 4, outputsOn({ 3, 4 }));
    EditorFixture f;
    f.editor->getOutputRoutingSnapshot().attach(&devices);
    setParameter(*f.processor, "ch6OutputRoute", 4.0f); // OUT 6 MONO
    auto* strip = f.editor->getStrip(5);
    strip->refreshOutputRoutingMenu();
    auto& menu = strip->getHeader().outputMenu;
    EXPECT_EQ(menu.getText(), "OUT 6 MONO");

    menu.setSelectedId(1, juce::sendNotificationSync);
    EXPECT_EQ(f.value("ch6OutputRoute"), 0.0f);
}

// Inside a plug-in host there is no device: the processor's own stereo output is all there is.
TEST(OutputMenu, WithoutADeviceOffersTheProcessorsOutputs)
{
    EditorFixture f;
    // With no device attached, the processor's layout decides. Zero inputs and two outputs leave
    // only the master item.
    f.processor->setPlayConfigDetails(0, 2, 48000.0, 512);
    auto* strip = f.editor->getStrip(1);
    strip->refreshOutputRoutingMenu();
    EXPECT_EQ(shown(strip->getHeader().outputMenu), juce::StringArray({ "OUT 1-2 MASTER=1" }));
}

} // namespace kestrum::test
