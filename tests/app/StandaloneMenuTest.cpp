/*
 * Checks the standalone application's menu bar model against a fake host. The host records each
 * request as a line of text and says which editor, settings and floating channels exist. Menus are
 * rebuilt each time one is asked for, so ticks follow the editor's skin and the host's floating
 * set at that moment. Window and settings commands go to the host; choosing a skin switches the
 * editor, stores the choice and tells menu bar listeners to refresh.
 */
#include "app/StandaloneMenu.h"
#include "app/StandaloneSettings.h"
#include "tests/editor/frame/EditorFixture.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

namespace kestrum::test
{

using namespace druvex;

namespace
{
// Counts what the menu asks of the application.
struct FakeMenuHost : StandaloneMenuHost
{
    // Editor and settings are null by default, so a test sets them before using commands that need
    // them.
    Kestrum8AudioProcessorEditor* findEditor() override { return editor; }
    juce::PropertySet* findSettings() override { return settings; }
    void showMainWindow() override { calls.push_back("show main window"); }
    void closeActiveWindow() override { calls.push_back("close active window"); }
    void openAudioMidiSettings() override { calls.push_back("open settings"); }
    // A channel counts as showing when it is in the floating set.
    bool isChannelWindowShowing(int channel) override { return floating.count(channel) != 0; }
    void showChannelWindow(int channel) override { calls.push_back("show channel " + juce::String(channel)); }

    Kestrum8AudioProcessorEditor* editor = nullptr;
    juce::PropertySet* settings = nullptr;
    std::set<int> floating;
    std::vector<juce::String> calls;
};

// One flattened menu row, compared field by field so a whole menu can be checked against a list.
struct MenuItemRow
{
    int id; // 0 for a separator
    juce::String text;
    bool ticked;
    juce::String shortcut;

    bool operator==(const MenuItemRow& other) const
    {
        return id == other.id && text == other.text && ticked == other.ticked && shortcut == other.shortcut;
    }
};

// Lets gtest print a row readably when a comparison fails.
void PrintTo(const MenuItemRow& row, std::ostream* os)
{
    *os << "{" << row.id << ", \"" << row.text << "\", " << (row.ticked ? "ticked" : "-") << ", \"" << row.shortcut
        << "\"}";
}

// Walks the top level of a menu in order and checks on the way that every item other than a
// separator is enabled.
std::vector<MenuItemRow> rowsOf(const juce::PopupMenu& menu)
{
    std::vector<MenuItemRow> rows;
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
    {
        const auto& item = it.getItem();
        EXPECT_TRUE(item.isEnabled || item.isSeparator) << item.text;
        // Separators are stored with id 0, whatever id they carry, so they compare equal to the
        // expected separator row.
        rows.push_back({ item.isSeparator ? 0 : item.itemID, item.text, item.isTicked, item.shortcutKeyDescription });
    }
    return rows;
}

struct MenuFixture : ::testing::Test
{
    FakeMenuHost host;
    StandaloneMenu menu { host };

    // The menu name argument is left empty; only the index picks the menu.
    std::vector<MenuItemRow> items(int index) { return rowsOf(menu.getMenuForIndex(index, {})); }
};

// The framework builds the close shortcut's text differently on macOS, so the expected text is
// chosen per platform.
const juce::String closeShortcut =
#if JUCE_MAC
    juce::String::fromUTF8("\xe2\x8c\x98W");
#else
    "Ctrl+W";
#endif
} // namespace

TEST_F(MenuFixture, FourMenusWithTheirItemsTicksAndShortcut)
{
    EXPECT_EQ(menu.getMenuBarNames(), juce::StringArray({ "View", "Window", "Skins", "Audio/MIDI" }));

    // No editor and no floating module: nothing ticked but the default skin.
    const std::map<int, std::vector<MenuItemRow>> expected {
        { 0,
          { { 1000, "Show DRUVEX Transport", false, {} },
            { 0, {}, false, {} },
            { 1100, "KICK", false, {} },
            { 1101, "SNARE", false, {} },
            { 1102, "RIM", false, {} },
            { 1103, "CH", false, {} },
            { 1104, "OH", false, {} },
            { 1105, "GEN A", false, {} },
            { 1106, "BASS BIN", false, {} },
            { 1107, "CHORD PULLER", false, {} } } },
        { 1, { { 1002, "Close Window", false, closeShortcut } } },
        { 2, { { 1003, "Deep", true, {} }, { 1004, "Wake", false, {} } } },
        { 3, { { 1001, "Audio/MIDI Settings...", false, {} } } },
        { 4, {} },
        { -1, {} },
    };
    for (const auto& [index, rows] : expected)
        EXPECT_EQ(items(index), rows) << "menu " << index;
}

TEST_F(MenuFixture, TicksFollowTheEditorAndFloatingModulesEachTimeAMenuOpens)
{
    EditorFixture fixture;
    host.editor = fixture.editor.get();

    fixture.editor->setSkin(Skin::Wake);
    // Each call to items builds the menu again, so it reflects the skin set just before.
    EXPECT_EQ(items(2), (std::vector<MenuItemRow> { { 1003, "Deep", false, {} }, { 1004, "Wake", true, {} } }));
    fixture.editor->setSkin(Skin::Deep);
    EXPECT_EQ(items(2), (std::vector<MenuItemRow> { { 1003, "Deep", true, {} }, { 1004, "Wake", false, {} } }));

    host.floating = { kestrum::kickChannel, kestrum::chordChannel };
    std::vector<int> ticked;
    for (const auto& row : items(0))
        if (row.ticked)
            ticked.push_back(row.id);
    // Only the channels in the host's floating set are ticked, in channel order.
    EXPECT_EQ(ticked, (std::vector<int> { 1100 + kestrum::kickChannel, 1100 + kestrum::chordChannel }));
}

TEST_F(MenuFixture, EachCommandReachesItsTarget)
{
    // 1099 and 1108 sit just outside the channel range 1100 to 1107, and 999 and 0 match no item,
    // so none of them reaches the host.
    const std::vector<std::pair<int, std::vector<juce::String>>> cases {
        { 1000, { "show main window" } },
        { 1001, { "open settings" } },
        { 1002, { "close active window" } },
        { 1100, { "show channel 0" } },
        { 1107, { "show channel 7" } },
        { 1099, {} },
        { 1108, {} },
        { 999, {} },
        { 0, {} },
    };
    for (const auto& [id, calls] : cases)
    {
        host.calls.clear();
        menu.menuItemSelected(id, 0);
        EXPECT_EQ(host.calls, calls) << "item " << id;
    }
}

TEST_F(MenuFixture, ChoosingASkinSwitchesTheEditorStoresItAndRefreshesTheBar)
{
    struct BarListener : juce::MenuBarModel::Listener
    {
        void menuBarItemsChanged(juce::MenuBarModel*) override { ++changes; }
        void menuCommandInvoked(juce::MenuBarModel*, const juce::ApplicationCommandTarget::InvocationInfo&) override {}
        int changes = 0;
    } listener;
    // The listener counts the bar's change notices.
    menu.addListener(&listener);

    EditorFixture fixture;
    juce::PropertySet settings;
    host.editor = fixture.editor.get();
    host.settings = &settings;

    menu.menuItemSelected(1004, 2);
    EXPECT_EQ(fixture.editor->getSkin(), Skin::Wake);
    EXPECT_EQ(settings.getValue("interfaceSkin"), "Wake");
    EXPECT_TRUE(items(2)[1].ticked);
    // Listeners hear of the change only once the message loop runs, so the count is checked after
    // it.
    EditorFixture::runMessageLoop();
    EXPECT_GE(listener.changes, 1) << "the bar is not told that its ticks changed";

    menu.menuItemSelected(1003, 2);
    EXPECT_EQ(fixture.editor->getSkin(), Skin::Deep);
    EXPECT_EQ(settings.getValue("interfaceSkin"), "Deep");

    // Without an editor the choice is still stored for the next one; without settings the
    // editor still switches.
    host.editor = nullptr;
    menu.menuItemSelected(1004, 2);
    EXPECT_EQ(settings.getValue("interfaceSkin"), "Wake");
    host.editor = fixture.editor.get();
    host.settings = nullptr;
    menu.menuItemSelected(1004, 2);
    EXPECT_EQ(fixture.editor->getSkin(), Skin::Wake);

    // The listener is a local, so it is removed before it goes out of scope.
    menu.removeListener(&listener);
}

} // namespace kestrum::test
