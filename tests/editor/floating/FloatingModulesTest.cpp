/*
 * Checks floating and docking of the eight channel strips. Floating moves a strip from the editor
 * into its own module window and shrinks the editor to its 1380 by 126 header; docking puts the
 * strips back and restores the editor's size. Each channel's state lives in records held by the
 * processor, so it outlives an editor. A new editor posts a restore that reopens the recorded
 * windows. Window content scales its strip to fit, and module windows handle the space bar.
 */
#include "editor/floating/FloatingModuleContent.h"
#include "editor/floating/ScreenPlacement.h"
#include "tests/editor/frame/EditorFixture.h"

#include <gtest/gtest.h>

namespace kestrum::test
{

namespace
{
// Floating and docking without a screen: on a machine with no display the windows never reach
// the desktop, everything else happens as on a desk.
struct FloatingFixture : EditorFixture
{
    using EditorFixture::EditorFixture;

    // Null while the channel is docked.
    FloatingModuleWindow* window(int channel) { return editor->getFloatingWindow(channel); }
    // Reads the processor's record, which the editor keeps in step with the window.
    FloatingModuleState record(int channel) const { return processor->getFloatingModuleRecords().get(channel); }

    // The old editor is destroyed first, so the new one sees only what the records hold.
    void reopenEditor()
    {
        editor.reset();
        editor = std::make_unique<Kestrum8AudioProcessorEditor>(*processor);
        runMessageLoop(); // the restore is posted by the constructor
    }
};

// Expected window titles, indexed by channel.
const char* const titles[] = { "DRUVEX - KICK", "DRUVEX - SNARE", "DRUVEX - RIM",      "DRUVEX - CH",
                               "DRUVEX - OH",   "DRUVEX - GEN A", "DRUVEX - BASS BIN", "DRUVEX - CHORD PULLER" };
} // namespace

TEST(FloatingModules, FloatMeOpensEightWindowsHoldingTheStripsAndShrinksTheEditorToItsHeader)
{
    FloatingFixture f;
    f.editor->floatAllModules();

    EXPECT_EQ(f.editor->getBounds().getWidth(), 1380);
    EXPECT_EQ(f.editor->getBounds().getHeight(), 126);
    EXPECT_TRUE(f.editor->isCompactFloatingLayout());
    // The full 1380 by 1050 size is remembered so that docking can return to it.
    EXPECT_EQ(f.editor->getDockedSize(), juce::Point<int>(1380, 1050));
    EXPECT_EQ(f.controls().floatButton.getButtonText(), "DOCK ALL");
    // The header fills the editor: the canvas is scaled for 126 rows, not 1050.
    EXPECT_FLOAT_EQ(f.editor->getCanvasTransform().scale, 1.0f);

    for (int c = 0; c < numChannels; ++c)
    {
        auto* window = f.window(c);
        ASSERT_NE(window, nullptr) << c;
        EXPECT_EQ(window->getName(), titles[c]);
        auto* strip = f.editor->getStrip(c);
        auto* content = dynamic_cast<FloatingModuleContent*>(window->getContentComponent());
        ASSERT_NE(content, nullptr) << c;
        EXPECT_EQ(strip->getParentComponent(), content) << c;
        EXPECT_TRUE(strip->isVisible()) << c;
        // Content starts at the strip's own 332 by 444 size.
        EXPECT_EQ(content->getLocalBounds(), juce::Rectangle<int>(0, 0, 332, 444)) << c;

        const auto r = f.record(c);
        EXPECT_TRUE(r.floating) << c;
        EXPECT_EQ(r.bounds, window->getBounds()) << c;
    }
    if (floating::connectedDisplayAreas().empty())
    {
        // The cascade from the editor's corner, unclamped: there is no display to clamp into.
        EXPECT_EQ(f.window(0)->getPosition(), juce::Point<int>(36, 42));
        // Window 7, the last, sits 84 pixels right of window 0 and at y 84.
        EXPECT_EQ(f.window(7)->getPosition(), juce::Point<int>(36 + 3 * 28, 84));
    }
}

TEST(FloatingModules, DockAllGivesBackTheStripsAndTheSizeTheEditorHad)
{
    FloatingFixture f;
    // 1000 by 761 is the docked size computed for a 1000-pixel width, so docking can return to it
    // exactly.
    f.editor->setSize(1000, 761);
    f.editor->floatAllModules();
    ASSERT_EQ(f.editor->getHeight(), 126);

    f.editor->dockAllModules();
    EXPECT_EQ(f.editor->getWidth(), 1000);
    EXPECT_EQ(f.editor->getHeight(), 761);
    EXPECT_FALSE(f.editor->isCompactFloatingLayout());
    EXPECT_FALSE(f.editor->isAnyModuleFloating());
    EXPECT_EQ(f.controls().floatButton.getButtonText(), "FLOAT ME");
    for (int c = 0; c < numChannels; ++c)
    {
        EXPECT_EQ(f.window(c), nullptr) << c;
        auto* strip = f.editor->getStrip(c);
        EXPECT_EQ(strip->getParentComponent(), f.editor.get()) << c;
        EXPECT_TRUE(strip->isVisible()) << c;
        // Docking resets each record to the default state.
        EXPECT_EQ(f.record(c), FloatingModuleState {}) << c;
    }
    // Laid out again at the new scale, not left where the window had it.
    EXPECT_EQ(f.editor->getStrip(5)->getBoundsInParent(),
              f.editor->getCanvasTransform().apply(stripDesignBounds(5)));
}

TEST(FloatingModules, TheFloatButtonFloatsThenDocks)
{
    FloatingFixture f;
    f.controls().floatButton.triggerClick();
    // The click is delivered through the message loop, so the loop is run after each click.
    FloatingFixture::runMessageLoop();
    EXPECT_TRUE(f.editor->isAnyModuleFloating());
    f.controls().floatButton.triggerClick();
    FloatingFixture::runMessageLoop();
    EXPECT_FALSE(f.editor->isAnyModuleFloating());
    // The editor returns to the full 1050 height.
    EXPECT_EQ(f.editor->getHeight(), 1050);
}

TEST(FloatingModules, RecordsOutliveTheEditorAndTheNextEditorReopensTheWindowsWhereTheyWere)
{
    FloatingFixture f;
    f.editor->floatAllModules();
    // 498 by 666 is one and a half times the strip.
    f.window(3)->setBounds(400, 300, 498, 666);
    f.window(6)->broughtToFront();
    f.window(1)->broughtToFront();
    const auto moved = f.record(3);
    EXPECT_EQ(moved.bounds, juce::Rectangle<int>(400, 300, 498, 666));
    // The later broughtToFront gives the higher front order.
    EXPECT_GT(f.record(1).frontOrder, f.record(6).frontOrder);

    std::array<FloatingModuleState, numChannels> before;
    for (int c = 0; c < numChannels; ++c)
        before[static_cast<size_t>(c)] = f.record(c);

    f.editor.reset();
    for (int c = 0; c < numChannels; ++c)
        EXPECT_EQ(f.record(c), before[static_cast<size_t>(c)]) << "closing the editor changed channel " << c;

    f.reopenEditor();
    EXPECT_TRUE(f.editor->isCompactFloatingLayout());
    EXPECT_EQ(f.editor->getHeight(), 126);
    EXPECT_EQ(f.controls().floatButton.getButtonText(), "DOCK ALL");
    for (int c = 0; c < numChannels; ++c)
    {
        ASSERT_NE(f.window(c), nullptr) << c;
        EXPECT_EQ(f.window(c)->getBounds(), before[static_cast<size_t>(c)].bounds) << c;
        EXPECT_EQ(f.editor->getStrip(c)->getParentComponent(), f.window(c)->getContentComponent()) << c;
    }
    // The strip keeps the layout it was floated with and is scaled into the larger window.
    EXPECT_FLOAT_EQ(f.editor->getStrip(3)->getTransform().mat00, 1.5f);

    f.editor->dockAllModules();
    EXPECT_EQ(f.editor->getHeight(), 1050);
}

TEST(FloatingModules, AnEditorGoneBeforeItsPostedRestoreRanIsLeftAlone)
{
    FloatingFixture f;
    f.editor->floatAllModules();
    f.editor.reset();
    f.editor = std::make_unique<Kestrum8AudioProcessorEditor>(*f.processor);
    // Destroying the editor here leaves its posted restore with no editor to act on.
    f.editor.reset(); // before the message loop delivers its restore
    FloatingFixture::runMessageLoop();
    EXPECT_TRUE(f.record(0).floating) << "the records belong to the next editor";
}

TEST(FloatingModules, OnlyTheChannelsRecordedAsFloatingComeBackAndEmptyBoundsCascade)
{
    FloatingFixture f;
    f.editor.reset();
    auto& records = f.processor->getFloatingModuleRecords();
    // Channel 2 gets empty bounds and channel 6 explicit ones; every other channel stays docked.
    records.markFloating(2, {});
    records.markFloating(6, { 500, 400, 332, 444 });

    f.reopenEditor();
    for (int c = 0; c < numChannels; ++c)
        EXPECT_EQ(f.window(c) != nullptr, c == 2 || c == 6) << c;
    EXPECT_TRUE(f.editor->isCompactFloatingLayout());
    EXPECT_EQ(f.window(2)->getBounds().getWidth(), 332);
    // The window keeps the strip's width but takes a cascade position instead of the origin.
    EXPECT_FALSE(f.window(2)->getBounds().getPosition().isOrigin()) << "empty bounds take the cascade";

    f.editor->dockAllModules();
    EXPECT_EQ(f.editor->getStrip(2)->getParentComponent(), f.editor.get());
}

TEST(FloatingModules, WindowsSavedOnADisplayThatIsGoneReopenWhereTheyCanBeSeen)
{
    FloatingFixture f;
    f.editor.reset();
    // Bounds far beyond any usual display.
    const juce::Rectangle<int> farAway { 20000, 15000, 332, 444 };
    f.processor->getFloatingModuleRecords().markFloating(4, farAway);

    f.reopenEditor();
    ASSERT_NE(f.window(4), nullptr);
    const auto displays = floating::connectedDisplayAreas();
    if (displays.empty())
        EXPECT_EQ(f.window(4)->getBounds(), farAway) << "with no display known the saved bounds stand";
    else
        EXPECT_TRUE(floating::isUsablyVisible(f.window(4)->getBounds(), displays)) << f.window(4)->getBounds().toString();
    // Whatever bounds the window ends up with are written back to the record.
    EXPECT_EQ(f.record(4).bounds, f.window(4)->getBounds());
}

TEST(FloatingModules, ClosingAWindowHidesItAndTheModuleStaysFloatingUntilDocked)
{
    FloatingFixture f;
    f.editor->floatAllModules();
    // Closing only hides the window: the window object remains and the record still says floating.
    f.window(0)->closeButtonPressed();
    ASSERT_NE(f.window(0), nullptr);
    EXPECT_FALSE(f.window(0)->isVisible());
    EXPECT_TRUE(f.record(0).floating);

    f.editor->dockAllModules();
    EXPECT_EQ(f.editor->getStrip(0)->getParentComponent(), f.editor.get());
    EXPECT_TRUE(f.editor->getStrip(0)->isVisible());
}

TEST(FloatingModules, RequestsForNoChannelAFloatingOneOrADockedOneChangeNothing)
{
    FloatingFixture f;
    // -1 and 8 lie outside the eight channels, so neither float nor dock acts on them.
    for (int channel : { -1, 8 })
    {
        f.editor->floatChannelStrip(channel);
        f.editor->dockChannelStrip(channel);
    }
    // Channel 2 is already docked, so docking it again makes no window.
    f.editor->dockChannelStrip(2);
    for (int c = 0; c < numChannels; ++c)
        EXPECT_EQ(f.window(c), nullptr) << c;

    f.editor->floatChannelStrip(2);
    auto* first = f.window(2);
    f.editor->floatChannelStrip(2);
    EXPECT_EQ(f.window(2), first) << "floating twice made a second window";
}

TEST(FloatingModules, DockingOneOfSeveralKeepsTheOthersFloating)
{
    FloatingFixture f;
    f.editor->floatAllModules();
    f.editor->dockChannelStrip(5);
    EXPECT_TRUE(f.editor->isAnyModuleFloating());
    EXPECT_EQ(f.controls().floatButton.getButtonText(), "DOCK ALL");
    EXPECT_EQ(f.window(5), nullptr);
    EXPECT_FALSE(f.record(5).floating);
    EXPECT_NE(f.window(4), nullptr);
}

TEST(FloatingModules, AWindowResizedToTwiceItsWidthShowsTheWholeStripCentred)
{
    FloatingFixture f;
    f.editor->floatChannelStrip(0);
    auto* content = f.window(0)->getContentComponent();
    // Resizing the content to 664 by 444 leaves the strip at its own size and offsets it by (664 -
    // 332) / 2 = 166.
    content->setSize(664, 444);
    auto* strip = f.editor->getStrip(0);
    EXPECT_EQ(strip->getBounds(), juce::Rectangle<int>(0, 0, 332, 444));
    EXPECT_EQ(strip->getBoundsInParent(), juce::Rectangle<int>(166, 0, 332, 444));
}

TEST(FloatingModules, TheSpaceBarInAModuleWindowStartsAndStopsTheSequencerInTheApplicationOnly)
{
    for (const bool standalone : { true, false })
    {
        // Runs once as the application and once as a plug-in.
        FloatingFixture f(standalone);
        f.editor->floatChannelStrip(1);
        auto* window = f.window(1);
        const juce::KeyPress space(juce::KeyPress::spaceKey);

        // keyPressed reports the space bar as handled only in the application.
        EXPECT_EQ(window->keyPressed(space), standalone);
        EXPECT_EQ(window->keyPressed(space), standalone) << "a held key is swallowed, not repeated";
        FloatingFixture::runMessageLoop();
        // After two presses without a release the sequencer is running, so only the first press
        // toggled it.
        EXPECT_EQ(f.value(ids::sequencerRun), standalone ? 1.0f : 0.0f);

        // Reporting no key down ends the held press. The next space then counts again, even with
        // Ctrl held, and stops the sequencer.
        window->keyStateChanged(false);
        EXPECT_EQ(window->keyPressed(juce::KeyPress(juce::KeyPress::spaceKey, juce::ModifierKeys::ctrlModifier, 0)),
                  standalone);
        FloatingFixture::runMessageLoop();
        EXPECT_EQ(f.value(ids::sequencerRun), 0.0f);
        // Other keys are not handled.
        EXPECT_FALSE(window->keyPressed(juce::KeyPress('a')));
    }
}

} // namespace kestrum::test
