/*
 * Builds a real editor on EditorFixture and calls its handlers and timerCallback directly, with no
 * window or user input. Each test checks what a handler leaves in the processor's parameters,
 * preset state and controls. It covers layout at several sizes, typed and dragged tempo, the space
 * bar in the standalone and in a host, the preset menu's order and failure messages, refused save
 * names, trigger flashes, sync to the host, the timer's meter and caption copies, the stored skin
 * and the version label. Work the editor posts is delivered by running the message loop before the
 * assertion.
 */
#include "tests/editor/frame/EditorFixture.h"

namespace kestrum::test
{

using namespace druvex;

using Editor = Kestrum8AudioProcessorEditor;

TEST(EditorFrame, ControlsSitAtTheirScaledDesignPlaces)
{
    EditorFixture f;
    struct Case
    {
        int width, height;
    };
    // The three sizes are the design size, a wide window bound by its height, and the smallest
    // window allowed.
    for (const auto& size : { Case { 1380, 1050 }, Case { 2000, 1000 }, Case { 900, 685 } })
    {
        f.editor->setSize(size.width, size.height);
        const auto t = computeCanvasTransform(size.width, size.height, false, false);
        auto& c = f.controls();
        for (juce::Component* control : { static_cast<juce::Component*>(&c.runButton), static_cast<juce::Component*>(&c.meter),
                                          static_cast<juce::Component*>(&c.presetMenu), static_cast<juce::Component*>(&c.delayWetKnob) })
            EXPECT_EQ(control->getBounds(), t.apply(f.editor->designBoundsOf(*control))) << control->getName();
        // A strip keeps its design size and is drawn scaled into its place on the canvas.
        EXPECT_EQ(f.editor->getStrip(5)->getLocalBounds(), juce::Rectangle<int>(0, 0, 332, 444));
        EXPECT_EQ(f.editor->getStrip(5)->getBoundsInParent(), t.apply(stripDesignBounds(5)));
        // The design bounds stay the same after each resize, so the scaled layout is always
        // derived from the same source.
        EXPECT_EQ(f.editor->designBoundsOf(c.runButton), juce::Rectangle<int>(608, 9, 268, 40));
    }
}

TEST(EditorFrame, TempoFieldKeepsTheTempoWhenTheTextIsNotANumber)
{
    EditorFixture f;
    setParameter(*f.processor, "Tempo", 124.25f);
    auto& field = f.controls().tempoField;
    // The field shows the tempo with three decimals.
    EXPECT_EQ(field.getText(), "124.250");

    struct Case
    {
        const char* typed;
        float tempo;
        const char* shown;
    };
    // Text is rejected when it holds a comma or trailing words, or is empty; rejected text leaves
    // the tempo alone and restores the shown value. Spaces around a plain number are accepted, as
    // " 133.5 " shows.
    const Case cases[] = {
        { "abc", 124.25f, "124.250" },
        { "1,5", 124.25f, "124.250" },
        { "", 124.25f, "124.250" },
        { "130 bpm", 124.25f, "124.250" },
        { " 133.5 ", 133.5f, "133.500" },
        { "98", 98.0f, "98.000" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.typed);
        // The reset before each row means a rejected entry must show 124.25, not the value the row
        // before left.
        setParameter(*f.processor, "Tempo", 124.25f);
        field.setText(c.typed, juce::dontSendNotification);
        // The text is set without notification, so the change handler is called by hand to act as
        // if the user typed.
        field.onTextChange();
        EXPECT_FLOAT_EQ(f.value("Tempo"), c.tempo);
        EXPECT_EQ(field.getText(), c.shown);
    }

    // A number beyond the range is clamped, as the slider clamps it.
    field.setText("100000", juce::dontSendNotification);
    field.onTextChange();
    const auto& range = f.processor->parameters.getParameterRange("Tempo");
    EXPECT_FLOAT_EQ(f.value("Tempo"), range.end);
}

TEST(EditorFrame, DraggingTheTempoFieldMovesWholeStepsAndKeepsTheFraction)
{
    EditorFixture f;
    auto& field = f.controls().tempoField;
    const auto& range = f.processor->parameters.getParameterRange("Tempo");
    struct Case
    {
        float start;
        int steps;
        float expected;
    };
    // Dragging adds whole steps and keeps the .5, so 120.5 plus 2 gives 122.5. At the range's end
    // the value stops at the last .5 inside it: if the range ended at 300, floor(299.5) + 0.5 =
    // 299.5.
    const Case cases[] = {
        { 120.5f, 2, 122.5f },
        { 120.5f, -3, 117.5f },
        { 120.5f, 100000, std::floor(range.end - 0.5f) + 0.5f },   // stops at the last .5 in range
        { 120.5f, -100000, std::ceil(range.start - 0.5f) + 0.5f },
        { 90.0f, 0, 90.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.steps);
        setParameter(*f.processor, "Tempo", c.start);
        // The start tempo is set before onDragStart, and the steps are then applied from that
        // tempo.
        field.onDragStart();
        field.onDragSteps(c.steps);
        EXPECT_NEAR(f.value("Tempo"), c.expected, 1.0e-3f);
    }
}

TEST(EditorFrame, HoldingSpaceTogglesRunStopOnceInTheStandaloneApplication)
{
    EditorFixture f(true);
    setParameter(*f.processor, "SequencerRun", 0.0f);
    const juce::KeyPress space(juce::KeyPress::spaceKey);

    // Three presses while the key is held give one toggle, from 0 to 1, not three.
    // keyStateChanged(false) marks the release, so the next press toggles back to 0.
    EXPECT_TRUE(f.editor->keyPressed(space));
    EXPECT_TRUE(f.editor->keyPressed(space)); // auto-repeat while held
    EXPECT_TRUE(f.editor->keyPressed(space));
    EditorFixture::runMessageLoop();
    EXPECT_EQ(f.value("SequencerRun"), 1.0f);

    f.editor->keyStateChanged(false); // released
    EXPECT_TRUE(f.editor->keyPressed(space));
    EditorFixture::runMessageLoop();
    EXPECT_EQ(f.value("SequencerRun"), 0.0f);
}

TEST(EditorFrame, KeysAreTheHostsInsideAPlugInHost)
{
    EditorFixture f(false);
    setParameter(*f.processor, "SequencerRun", 0.0f);
    // Inside a host keyPressed returns false, leaving the key to the host, and run stays 0 even
    // after the message loop runs.
    EXPECT_FALSE(f.editor->keyPressed(juce::KeyPress(juce::KeyPress::spaceKey)));
    EditorFixture::runMessageLoop();
    EXPECT_EQ(f.value("SequencerRun"), 0.0f);
}

TEST(EditorFrame, PresetMenuListsTheBuiltInPresetFirstThenTheRestSorted)
{
    EditorFixture f;
    for (const char* name : { "zebra", "Alpha", "beat 10", "beat 9" })
        ASSERT_TRUE(f.processor->savePreset(name));
    ASSERT_TRUE(f.processor->loadPresetByName("Groove 1"));
    f.editor->refreshPresetMenu();

    auto& menu = f.controls().presetMenu;
    juce::StringArray shown;
    for (int i = 0; i < menu.getNumItems(); ++i)
        shown.add(menu.getItemText(i));
    // The built-in preset comes first even though "G" sorts after "A". The rest sort
    // case-insensitively and by number value, so "beat 9" comes before "beat 10".
    EXPECT_EQ(shown, juce::StringArray({ "Groove 1", "Alpha", "beat 9", "beat 10", "zebra" }));
    EXPECT_EQ(menu.getText(), "Groove 1");
}

TEST(EditorFrame, PresetMenuShowsThePresetInForceAfterALoadFails)
{
    EditorFixture f;
    ASSERT_TRUE(f.processor->savePreset("Keeper"));
    auto& menu = f.controls().presetMenu;
    f.editor->refreshPresetMenu();
    EXPECT_EQ(menu.getText(), "Keeper");

    // The file vanishes behind the menu's back; choosing it changes nothing and says so.
    f.processor->getPresetDirectory().getChildFile("Keeper.druvexpreset").deleteFile();
    ASSERT_TRUE(f.processor->savePreset("Other"));
    // The load fails on the deleted file, and the menu and current name stay on "Other", the last
    // preset saved, rather than the one chosen.
    ASSERT_TRUE(f.editor->loadPresetNamed("Keeper") == false);
    EXPECT_EQ(menu.getText(), "Other");
    EXPECT_EQ(f.processor->presets.getCurrentName(), "Other");
    EXPECT_EQ(f.editor->getLastPresetLoadFailure(), "\"Keeper\" was not loaded: the file cannot be read.");

    // A file that is there but is no preset is named with the reason the reader gave.
    juce::String deep;
    for (int level = 0; level < 40; ++level)
        deep << "<PARAMETERS>";
    // Forty nested opening tags make a file that the reader turns down for its depth, and its
    // reason appears in the failure text.
    ASSERT_TRUE(f.processor->getPresetDirectory().getChildFile("Deep.druvexpreset").replaceWithText(deep));
    ASSERT_TRUE(f.editor->loadPresetNamed("Deep") == false);
    EXPECT_EQ(f.editor->getLastPresetLoadFailure(), "\"Deep\" was not loaded: nested too deep to be a preset.");
    EXPECT_EQ(f.processor->presets.getCurrentName(), "Other");

    // Names are found case-insensitively, so "groove 1" loads the built-in "Groove 1".
    EXPECT_TRUE(f.editor->loadPresetNamed("groove 1"));
    EXPECT_EQ(menu.getText(), "Groove 1");
}

TEST(EditorFrame, SavingUnderTheBuiltInPresetsNameIsRefused)
{
    struct Case
    {
        const char* name;
        Editor::SaveCheck check;
    };
    // The check trims spaces and compares case-insensitively, so "  GROOVE 1  " is reserved, while
    // "Groove 12" only shares a prefix and is allowed. A name that is blank after trimming reports
    // empty.
    const Case cases[] = {
        { "My Beat", Editor::SaveCheck::ok },
        { "Groove 1", Editor::SaveCheck::reservedName },
        { "groove 1", Editor::SaveCheck::reservedName },
        { "  GROOVE 1  ", Editor::SaveCheck::reservedName },
        { "Groove 12", Editor::SaveCheck::ok },
        { "", Editor::SaveCheck::empty },
        { "   ", Editor::SaveCheck::empty },
    };
    for (const auto& c : cases)
        EXPECT_EQ(Editor::checkPresetSaveName(c.name, "Groove 1"), c.check) << c.name;

    EditorFixture f;
    // A refused save writes no file, and a good save makes the menu show the new name.
    EXPECT_FALSE(f.editor->savePresetNamed("GROOVE 1"));
    EXPECT_FALSE(f.processor->getPresetDirectory().getChildFile("GROOVE 1.druvexpreset").exists());
    EXPECT_TRUE(f.editor->savePresetNamed("Mine"));
    EXPECT_EQ(f.controls().presetMenu.getText(), "Mine");
}

TEST(EditorFrame, ANewTriggerCountFlashesOnlyItsStrip)
{
    EditorFixture f;
    // The first tick records the current counts, so the second tick sees only the one new trigger
    // on channel 2.
    f.editor->timerCallback();
    f.processor->channelTriggerCounts[2].fetch_add(1);
    f.editor->timerCallback();
    for (int c = 0; c < kestrum::numChannels; ++c)
    {
        if (c == 2)
            EXPECT_GT(f.editor->getStrip(c)->getFlash(), 0.9f);
        else
            EXPECT_EQ(f.editor->getStrip(c)->getFlash(), 0.0f) << c;
    }
    // Without new triggers the flash fades out within half a second of ticks.
    for (int tick = 0; tick < 15; ++tick)
        f.editor->timerCallback();
    EXPECT_EQ(f.editor->getStrip(2)->getFlash(), 0.0f);
}

TEST(EditorFrame, OpeningTheEditorWhileSyncedAndStoppedLeavesTheSequencerStopped)
{
    // The editor sits in an inner scope so it is destroyed before the processor. Opening it while
    // synced and stopped does not start the sequencer; only SyncToDaw changing from off to on
    // between two ticks does, and only once.
    auto processor = makeProcessor(false);
    setParameter(*processor, "SyncToDaw", 1.0f);
    setParameter(*processor, "SequencerRun", 0.0f);
    {
        Kestrum8AudioProcessorEditor editor(*processor);
        editor.timerCallback();
        editor.timerCallback();
        EXPECT_EQ(processor->parameters.getRawParameterValue("SequencerRun")->load(), 0.0f);

        // Sync switched on while the editor is open starts the sequencer once.
        setParameter(*processor, "SyncToDaw", 0.0f);
        editor.timerCallback();
        setParameter(*processor, "SyncToDaw", 1.0f);
        editor.timerCallback();
        EXPECT_EQ(processor->parameters.getRawParameterValue("SequencerRun")->load(), 1.0f);
    }
}

TEST(EditorFrame, WhileSyncedTheTempoFieldShowsTheHostTempo)
{
    EditorFixture f;
    setParameter(*f.processor, "Tempo", 120.0f);
    setParameter(*f.processor, "SyncToDaw", 1.0f);
    // While synced, the field shows the host tempo, 97.5, and cannot be edited, while the Tempo
    // parameter stays at 120.
    f.processor->currentTempo.store(97.5f);
    f.editor->timerCallback();
    EXPECT_EQ(f.controls().tempoField.getText(), "97.500");
    EXPECT_FALSE(f.controls().tempoField.isEnabled());
    EXPECT_FLOAT_EQ(f.value("Tempo"), 120.0f); // the parameter is not touched

    setParameter(*f.processor, "SyncToDaw", 0.0f);
    f.editor->timerCallback();
    EXPECT_EQ(f.controls().tempoField.getText(), "120.000");
    EXPECT_TRUE(f.controls().tempoField.isEnabled());
}

TEST(EditorFrame, TimerCopiesMeterPushCaptionAndDelayText)
{
    EditorFixture f;
    auto& c = f.controls();
    f.processor->gainReductionMeter.store(0.5f);
    f.editor->timerCallback();
    EXPECT_FLOAT_EQ(c.meter.getLevel(), 0.5f);
    // A change of 0.004 is below the repaint threshold, so the meter keeps 0.5; 7.0 is then shown
    // clamped to 1.0.
    f.processor->gainReductionMeter.store(0.504f); // below the repaint threshold
    f.editor->timerCallback();
    EXPECT_FLOAT_EQ(c.meter.getLevel(), 0.5f);
    f.processor->gainReductionMeter.store(7.0f);
    f.editor->timerCallback();
    EXPECT_FLOAT_EQ(c.meter.getLevel(), 1.0f);

    // Glue at 1 turns the push control's caption and tooltip to the limiter, and Glue at 0 turns
    // them back to output gain.
    setParameter(*f.processor, "Glue", 1.0f);
    f.editor->timerCallback();
    EXPECT_EQ(c.pushCaption.getText(), "DIAL INTO\nLIMITER");
    EXPECT_EQ(c.pushKnob.getTooltip(), "Dial into the limiter");
    setParameter(*f.processor, "Glue", 0.0f);
    f.editor->timerCallback();
    EXPECT_EQ(c.pushCaption.getText(), "OUTPUT\nGAIN");

    setParameter(*f.processor, "DelaySync", 0.0f);
    f.editor->timerCallback();
    EXPECT_EQ(c.delayReadout.getText(), f.processor->getDelayTimeDisplayText());
}

TEST(EditorFrame, SkinIsStoredWithTheStateAndReadBackByTheNextEditor)
{
    EditorFixture f;
    EXPECT_EQ(f.editor->getSkin(), Skin::Deep);
    // The toggle is set without notification and onClick is called by hand. The skin then goes
    // into the state as "Wake", to the button text, and to the strips.
    f.controls().skinButton.setToggleState(true, juce::dontSendNotification);
    f.controls().skinButton.onClick();
    EXPECT_EQ(f.processor->parameters.state.getProperty("interfaceSkin").toString(), "Wake");
    EXPECT_EQ(f.controls().skinButton.getButtonText(), "WAKE");
    EXPECT_EQ(f.editor->getStrip(0)->getSkin(), Skin::Wake);

    f.editor.reset();
    // A new editor reads the stored skin case-insensitively, so "wAKE" gives Wake.
    f.processor->parameters.state.setProperty("interfaceSkin", "wAKE", nullptr);
    Kestrum8AudioProcessorEditor again(*f.processor);
    EXPECT_EQ(again.getSkin(), Skin::Wake);
}

TEST(EditorFrame, VersionLabelShowsTheBuildsVersion)
{
    EditorFixture f;
    // The label is "v" plus the build's version string, which must have three dot-separated parts.
    EXPECT_EQ(f.controls().versionLabel.getText(), juce::String("v") + DRUVEX_VERSION_STRING);
    EXPECT_TRUE(f.controls().versionLabel.getText().matchesWildcard("v*.*.*", false));
}

} // namespace kestrum::test
