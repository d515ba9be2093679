/*
 * Checks the pure helpers that place floating windows: which display area holds most of the
 * editor, moving a window's top-left so it fits inside an area, cascading new windows from an
 * editor corner, and restoring saved bounds against the displays now present. Each test is a table
 * of Case rows run in a loop, with the row's description streamed into any failure. Two shared
 * areas stand for a laptop below a 24-pixel panel and a monitor to its right.
 */
#include "editor/floating/ScreenPlacement.h"

#include <gtest/gtest.h>

#include <vector>

namespace druvex::floating
{

namespace
{
using Rect = juce::Rectangle<int>;
using Areas = std::vector<Rect>;

// A laptop screen with a panel at the top, and an external monitor to its right.
const Rect laptop { 0, 24, 1600, 1176 };
// The monitor starts at x 1600, exactly where the laptop ends (0 + 1600), so the two areas touch
// with no gap; the laptop spans y 24 to 1200.
const Rect monitor { 1600, 0, 1920, 1080 };
} // namespace

TEST(ScreenPlacement, TheDisplayHoldingMostOfTheEditorIsChosenTheLaterOneOnATie)
{
    struct Case
    {
        const char* what;
        Areas areas;
        Rect editor;
        int expected;
    };
    // Overlaps decide each row. "mostly on the monitor": the editor spans x 1400..2780, so the
    // laptop holds 200 x 1050 and the monitor holds 1180 x 980, and index 1 wins. "exactly half":
    // 500 x 500 on each, and the tie goes to the later index, 1. "on neither": both overlaps are
    // zero, so the tie again gives 1. Only an empty list gives -1.
    const std::vector<Case> cases {
        { "no display known", {}, { 0, 0, 1380, 1050 }, -1 },
        { "one display", { laptop }, { 100, 100, 1380, 1050 }, 0 },
        { "mostly on the monitor", { laptop, monitor }, { 1400, 100, 1380, 1050 }, 1 },
        { "mostly on the laptop", { laptop, monitor }, { 600, 100, 1380, 1050 }, 0 },
        { "exactly half on each", { { 0, 0, 1000, 1000 }, { 1000, 0, 1000, 1000 } }, { 500, 0, 1000, 500 }, 1 },
        { "on neither", { laptop, monitor }, { 9000, 9000, 100, 100 }, 1 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(areaHoldingMostOf(c.areas, c.editor), c.expected) << c.what;
}

TEST(ScreenPlacement, KeepInsideMovesAWindowOntoTheAreaAndKeepsTheTopLeftWhenTooLarge)
{
    struct Case
    {
        const char* what;
        juce::Point<int> position;
        int w, h;
        juce::Point<int> expected;
    };
    // Worked row: at 1500, 1000 a 332 x 444 window would end at 1832, 1444, past the laptop's
    // 1600, 1200, so it moves to 1268, 756. A 2000 x 1500 window cannot fit, so it goes to the
    // area's top-left, 0, 24, and hangs off right and bottom.
    const std::vector<Case> cases {
        { "already inside", { 100, 200 }, 332, 444, { 100, 200 } },
        { "past the right and bottom edges", { 1500, 1000 }, 332, 444, { 1600 - 332, 1200 - 444 } },
        { "left of and above the area", { -50, 0 }, 332, 444, { 0, 24 } },
        { "larger than the area", { 300, 300 }, 2000, 1500, { 0, 24 } },
    };
    for (const auto& c : cases)
        EXPECT_EQ(keepInside(laptop, c.position, c.w, c.h), c.expected) << c.what;
}

TEST(ScreenPlacement, NewWindowsCascadeInTwoRowsOfFourFromTheEditorsCorner)
{
    // The expected points follow x = 136 + 28 * (c % 4) and y = 92 + 42 * (c / 4), measured from
    // the corner 100, 50, so channel 4 starts the second row.
    const std::vector<juce::Point<int>> expected { { 136, 92 },  { 164, 92 },  { 192, 92 },  { 220, 92 },
                                                   { 136, 134 }, { 164, 134 }, { 192, 134 }, { 220, 134 } };
    for (int c = 0; c < 8; ++c)
        EXPECT_EQ(cascadePosition(c, { 100, 50 }), expected[static_cast<size_t>(c)]) << "channel " << c;
}

TEST(ScreenPlacement, RestoredBoundsStayWhileUsableAndComeBackFromADisplayThatIsGone)
{
    const Rect editorOnLaptop { 100, 100, 1380, 126 };
    const Rect editorOnMonitor { 1700, 100, 1380, 126 };
    struct Case
    {
        const char* what;
        Rect saved;
        Areas areas;
        Rect editor;
        Rect expected;
    };
    // The saved size is never changed. Position is kept while enough of the window shows: 100
    // pixels on the laptop (1500..1600) is enough, but 10 pixels (1590..1600) is not, and that
    // window is pulled in to 1268. A window on the missing monitor keeps y 300, which still fits,
    // and takes x 1600 - 400. A window left of every display goes to the top-left of the monitor,
    // which holds the editor.
    const std::vector<Case> cases {
        { "on a connected display", { 200, 300, 332, 444 }, { laptop, monitor }, editorOnLaptop, { 200, 300, 332, 444 } },
        { "on the monitor", { 2000, 300, 400, 535 }, { laptop, monitor }, editorOnLaptop, { 2000, 300, 400, 535 } },
        { "half off the screen's edge, still grabbable", { 1500, 900, 332, 444 }, { laptop }, editorOnLaptop,
          { 1500, 900, 332, 444 } },
        // The monitor was unplugged: the window comes to the display that holds the editor,
        // as close to where it was as that display allows, at its own size.
        { "saved on a monitor that is gone", { 2000, 300, 400, 535 }, { laptop }, editorOnLaptop,
          { 1600 - 400, 300, 400, 535 } },
        { "saved left of every display", { -2500, -400, 332, 444 }, { laptop, monitor }, editorOnMonitor,
          { 1600, 0, 332, 444 } },
        { "only a sliver left showing", { 1590, 300, 332, 444 }, { laptop }, editorOnLaptop,
          { 1600 - 332, 300, 332, 444 } },
        // Nothing to keep it within, and nothing to dereference either.
        { "no display known", { 5000, 5000, 332, 444 }, {}, editorOnLaptop, { 5000, 5000, 332, 444 } },
    };
    for (const auto& c : cases)
    {
        const auto restored = restoredBounds(c.saved, c.areas, c.editor);
        EXPECT_EQ(restored, c.expected) << c.what;
        // The visibility check is skipped with no areas, because that row returns the saved bounds
        // untouched and there is nothing to be visible on.
        if (!c.areas.empty())
            EXPECT_TRUE(isUsablyVisible(restored, c.areas)) << c.what;
    }
}

} // namespace druvex::floating
