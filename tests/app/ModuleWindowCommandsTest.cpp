/*
 * Checks the two window commands behind the application's channel menu: isModuleWindowShowing
 * ticks a channel whose floating window is visible, and showModuleWindow brings a hidden one back.
 * With an editor, the window comes from the editor. Without one, the window is found among the
 * open windows by a title that must match exactly.
 */
#include "app/ModuleWindowCommands.h"
#include "tests/editor/frame/EditorFixture.h"

#include <gtest/gtest.h>

namespace kestrum::test
{

TEST(ModuleWindowCommands, AChannelIsTickedWhileItsWindowShowsAndChoosingItBringsTheWindowBack)
{
    EditorFixture f(true);
    auto* editor = f.editor.get();
    editor->floatChannelStrip(kickChannel);

    EXPECT_TRUE(isModuleWindowShowing(editor, kickChannel));
    EXPECT_FALSE(isModuleWindowShowing(editor, snareChannel)) << "docked";
    EXPECT_FALSE(isModuleWindowShowing(nullptr, kickChannel)) << "no editor";
    // Channel 8 lies past the last channel and is never ticked.
    EXPECT_FALSE(isModuleWindowShowing(editor, 8));

    auto* window = editor->getFloatingWindow(kickChannel);
    window->closeButtonPressed();
    EXPECT_FALSE(isModuleWindowShowing(editor, kickChannel)) << "a closed window is hidden, not ticked";

    showModuleWindow(editor, kickChannel);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(isModuleWindowShowing(editor, kickChannel));

    // Docked or out of range: nothing to show, nothing happens.
    showModuleWindow(editor, snareChannel);
    showModuleWindow(editor, -1);
    // Showing a docked channel does not float it, so no window appears.
    EXPECT_EQ(editor->getFloatingWindow(snareChannel), nullptr);
}

TEST(ModuleWindowCommands, WithoutAnEditorTheWindowIsFoundByItsExactTitle)
{
    FloatingModuleWindow snare(moduleWindowTitle(snareChannel), false);
    // The lookalike shares the title's start but must stay hidden.
    FloatingModuleWindow lookalike("DRUVEX - SNARE 2", false);
    EXPECT_EQ(snare.getName(), "DRUVEX - SNARE");

    showModuleWindow(nullptr, snareChannel);
    EXPECT_TRUE(snare.isVisible());
    EXPECT_FALSE(lookalike.isVisible());

    showModuleWindow(nullptr, bassChannel); // no such window: nothing happens
    EXPECT_EQ(moduleWindowTitle(chordChannel), "DRUVEX - CHORD PULLER");
}

} // namespace kestrum::test
