// The equaliser graph under the mouse: drags, width handles, the wheel, the shape menu, double
// clicks, the header buttons, and the gestures a host sees for all of them.

#include "tests/editor/graph/GraphFixture.h"

#include <cmath>

namespace kestrum::test
{
namespace
{

TEST(EqGraphMouse, BandOnesDotSitsAtItsFrequencyAndGainAtTheDesignSize)
{
    GraphFixture f;
    // At the design size the graph is 320 by 245, so its plot is the rectangle (32, 57, 256, 127)
    // that the expected position below uses.
    EXPECT_EQ(f.graph.getBounds(), juce::Rectangle<int>(6, 59, 320, 245));
    f.setEq("Frequency", 80.0f);
    f.setEq("Gain", 7.0f);
    const auto dot = f.graph.getNodePosition(0);
    // 80 Hz is two octaves above 20 Hz, which is log 4 / log 1000 ≈ 0.20 of the width, about x
    // 83.4.
    EXPECT_NEAR(dot.x, 32.0f + 256.0f * std::log(4.0f) / std::log(1000.0f), 0.01f);
    // 7 dB is a quarter of the way down from 14 dB to -14 dB, giving y = 88.75.
    EXPECT_NEAR(dot.y, 57.0f + 127.0f * 0.25f, 0.01f);
}

TEST(EqGraphMouse, DraggingADotPastEachEdgeClampsFrequencyAndGainToTheirRanges)
{
    const struct
    {
        const char* edge;
        juce::Point<float> to;
        const char* name;
        float expected;
    } cases[] = { { "left", { -400.0f, 120.5f }, "Frequency", 20.0f },
                  { "right", { 2000.0f, 120.5f }, "Frequency", 20000.0f },
                  { "top", { 83.0f, -500.0f }, "Gain", 14.0f },
                  { "bottom", { 83.0f, 900.0f }, "Gain", -14.0f } };
    // y 120.5 is the 0 dB line and x 83 is near band 0's dot, so each case pushes one axis far
    // past one edge.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.edge);
        GraphFixture f;
        f.drag(f.graph.getNodePosition(0), c.to);
        EXPECT_FLOAT_EQ(f.eqValue(c.name), c.expected);
    }
}

TEST(EqGraphMouse, DraggingAWidthHandleOntoTheDotGivesTheNarrowestBand)
{
    GraphFixture f;
    // Wide enough that the handle lies clear of the dot, which would take the click otherwise.
    f.setEq("Q2", 0.3f);
    const auto dot = f.graph.getNodePosition(1);
    // The handle sits 0.5 / Q octaves above the dot's 1000 Hz. At Q 0.3 that is 1.67 octaves,
    // about 3175 Hz, some 43 px right of the dot.
    const float handleX = f.graph.getGeometry().frequencyToX(1000.0f * std::exp2(0.5f / f.eqValue("Q2")));
    ASSERT_EQ(f.graph.findNodeNear({ handleX, dot.y }, 15.0f), -1);
    ASSERT_EQ(f.graph.findQHandleNear({ handleX, dot.y }), 1);
    f.drag({ handleX, dot.y }, dot);
    // 12 is the top of Q's range, the same cap the wheel test reaches.
    EXPECT_FLOAT_EQ(f.eqValue("Q2"), 12.0f);
    EXPECT_EQ(f.graph.getSelectedBand(), 1);
}

TEST(EqGraphMouse, ABandWithoutGainKeepsItsDotOnTheZeroLineAndAVerticalDragSetsItsQ)
{
    GraphFixture f;
    f.setEq("Shape2", static_cast<float>(Kik9Eq::Notch));
    f.setEq("Gain2", 9.0f);
    f.setEq("Q2", 0.1f);
    const auto dot = f.graph.getNodePosition(1);
    EXPECT_FLOAT_EQ(dot.y, f.graph.getGeometry().gainToY(0.0f));
    // Half a plot height up: Q grows by the square root of 240.
    f.drag(dot, dot.translated(0.0f, -127.0f / 2.0f));
    // 0.1 × √240 ≈ 1.549.
    EXPECT_NEAR(f.eqValue("Q2"), 0.1f * std::sqrt(240.0f), 0.002f);
    EXPECT_FLOAT_EQ(f.eqValue("Gain2"), 9.0f);
}

TEST(EqGraphMouse, TheWheelScalesTheSelectedBandsQInsideThePlotOnly)
{
    GraphFixture f;
    f.setEq("Q", 1.0f);
    juce::MouseWheelDetails wheel {};
    // A wheel delta of ln 2 doubles Q from 1 to 2, so Q is scaled by e raised to deltaY.
    wheel.deltaY = std::log(2.0f);
    const juce::Point<float> inside(150.0f, 90.0f);
    f.graph.mouseWheelMove(f.event(inside), wheel);
    EXPECT_NEAR(f.eqValue("Q"), 2.0f, 0.001f);

    // (10, 10) lies above and to the left of the plot, which begins at (32, 57).
    f.graph.mouseWheelMove(f.event({ 10.0f, 10.0f }), wheel);
    EXPECT_NEAR(f.eqValue("Q"), 2.0f, 0.001f);

    f.setEq("Band1Enabled", 0.0f);
    f.graph.mouseWheelMove(f.event(inside), wheel);
    EXPECT_NEAR(f.eqValue("Q"), 2.0f, 0.001f);

    f.setEq("Band1Enabled", 1.0f);
    // e^40 is far past the range, so Q stops at its top value of 12.
    wheel.deltaY = 40.0f;
    f.graph.mouseWheelMove(f.event(inside), wheel);
    EXPECT_FLOAT_EQ(f.eqValue("Q"), 12.0f);
}

// Records what the graph asks to present: how many menus, the last menu, and the callback that
// applies a choice.
struct MenuRequest
{
    int shown = 0;
    juce::PopupMenu menu;
    std::function<void(int)> onResult;
};

void captureMenus(GraphFixture& f, MenuRequest& request)
{
    // The presenter captures request by reference, so it is valid only while that MenuRequest
    // lives. No real menu is shown.
    f.graph.setMenuPresenter([&request](juce::PopupMenu menu, juce::Component&, std::function<void(int)> onResult) {
        ++request.shown;
        request.menu = std::move(menu);
        request.onResult = std::move(onResult);
    });
}

TEST(EqGraphMouse, RightClickOnADotOffersTheTenShapesWithTheCurrentOneTicked)
{
    GraphFixture f;
    MenuRequest request;
    captureMenus(f, request);

    // 5 px to the right of band 2's dot is still close enough to pick it.
    f.rightClick(f.graph.getNodePosition(2).translated(5.0f, 0.0f));
    ASSERT_EQ(request.shown, 1);
    EXPECT_EQ(f.graph.getSelectedBand(), 2);
    juce::StringArray names;
    int ticked = 0;
    // Items with an ID of 0 or below are skipped, leaving only the selectable shapes.
    for (juce::PopupMenu::MenuItemIterator it(request.menu); it.next();)
        if (it.getItem().itemID > 0)
        {
            names.add(it.getItem().text);
            if (it.getItem().isTicked)
                ticked = it.getItem().itemID;
        }
    EXPECT_EQ(names.joinIntoString(","),
              "Bell,Low Shelf,Low Cut,High Shelf,High Cut,Notch,Band Pass,Tilt Shelf,Flat Tilt,All Pass");
    // Item IDs are the shape index plus one, so 0 stays free for a dismissed menu. Band 2 starts
    // as a high shelf.
    EXPECT_EQ(ticked, Kik9Eq::HighShelf + 1);

    request.onResult(0); // dismissed
    EXPECT_FLOAT_EQ(f.eqValue("Shape3"), static_cast<float>(Kik9Eq::HighShelf));
    request.onResult(Kik9Eq::BandPass + 1);
    EXPECT_FLOAT_EQ(f.eqValue("Shape3"), static_cast<float>(Kik9Eq::BandPass));

    f.rightClick({ 280.0f, 175.0f }); // far from every dot
    EXPECT_EQ(request.shown, 1);
}

TEST(EqGraphMouse, AShapeChosenAfterThePanelIsGoneIsDropped)
{
    EditorFixture f;
    auto graph = std::make_unique<KickMatchGraph>(*f.processor, snareChannel);
    auto onResult = graph->shapeMenuCallback(0);
    graph.reset();
    onResult(Kik9Eq::Notch + 1);
    // The callback outlives the graph that made it, and calling it afterwards must leave the shape
    // parameter at Bell.
    EXPECT_FLOAT_EQ(f.value("ch2ModuleGs3EqShape"), static_cast<float>(Kik9Eq::Bell));
}

// A double click arrives as a press with one click, then a press with two: the second must
// reach the double-click action instead of starting another drag.
TEST(EqGraphMouse, DoubleClickingADotSwitchesItsBandOffAndSelectsTheFirstBandStillOn)
{
    GraphFixture f;
    // Band 0 goes off, so the selection moves to band 1, the first band still on, and no drag is
    // left open.
    f.doubleClick(f.graph.getNodePosition(0));
    EXPECT_FLOAT_EQ(f.eqValue("Band1Enabled"), 0.0f);
    EXPECT_EQ(f.graph.getSelectedBand(), 1);
    EXPECT_FALSE(f.graph.isGestureActive());

    f.doubleClick(f.graph.getNodePosition(1));
    // (0, 0) lies outside the plot and away from every dot.
    f.graph.mouseDown(f.event({ 0.0f, 0.0f })); // nothing
    EXPECT_EQ(f.graph.getSelectedBand(), 2);
    // The last dot: nothing is left on to select, so the selection stays.
    f.doubleClick(f.graph.getNodePosition(2));
    EXPECT_FLOAT_EQ(f.eqValue("Band3Enabled"), 0.0f);
    EXPECT_EQ(f.graph.getSelectedBand(), 2);
}

TEST(EqGraphMouse, DoubleClickingEmptyPlotBringsBackTheFirstBandThatIsOffThere)
{
    GraphFixture f;
    const juce::Point<float> empty(200.0f, 70.0f);
    // The expected band settings come from the same mapping the graph applies to that point.
    const float gain = f.graph.getGeometry().yToGain(empty.y);
    const float frequency = f.graph.getGeometry().xToFrequency(empty.x);

    f.doubleClick(empty); // all three on: nothing changes
    EXPECT_FLOAT_EQ(f.eqValue("Frequency2"), 1000.0f);

    f.setEq("Band2Enabled", 0.0f);
    f.setEq("Band3Enabled", 0.0f);
    // Band 1 is now the first band that is off, so it comes back at the clicked point and becomes
    // selected, while band 2 stays off.
    f.doubleClick(empty);
    EXPECT_FLOAT_EQ(f.eqValue("Band2Enabled"), 1.0f);
    EXPECT_FLOAT_EQ(f.eqValue("Band3Enabled"), 0.0f);
    EXPECT_NEAR(f.eqValue("Frequency2"), frequency, 1.0f);
    EXPECT_NEAR(f.eqValue("Gain2"), gain, 0.1f);
    EXPECT_EQ(f.graph.getSelectedBand(), 1);
}

TEST(EqGraphMouse, MuteAndPrePostToggleAndResetRestoresTheBandsButNotTheirPlace)
{
    GraphFixture f;
    const auto& g = f.graph.getGeometry();
    // Presses land on the header buttons' centres and each one toggles its parameter. Post starts
    // on, so this press turns it off.
    f.press(g.muteButton.getCentre());
    EXPECT_FLOAT_EQ(f.eqValue("Muted"), 1.0f);
    f.press(g.postButton.getCentre());
    EXPECT_FLOAT_EQ(f.eqValue("Post"), 0.0f);

    f.setEq("Gain2", 5.0f);
    f.setEq("Band3Enabled", 0.0f);
    f.setEq("Shape", static_cast<float>(Kik9Eq::Notch));
    // Reset returns the bands to their defaults and clears Muted, but Post keeps the off it was
    // just given.
    f.press(g.resetButton.getCentre());
    EXPECT_FLOAT_EQ(f.eqValue("Muted"), 0.0f);
    EXPECT_FLOAT_EQ(f.eqValue("Post"), 0.0f);
    EXPECT_FLOAT_EQ(f.eqValue("Gain2"), 0.0f);
    EXPECT_FLOAT_EQ(f.eqValue("Band3Enabled"), 1.0f);
    EXPECT_FLOAT_EQ(f.eqValue("Shape"), static_cast<float>(Kik9Eq::Bell));
    EXPECT_FLOAT_EQ(f.eqValue("Frequency3"), 12000.0f);
    EXPECT_NEAR(f.eqValue("Q3"), 0.707f, 0.001f);
    // The readout line shows band 0's restored frequency, gain and shape.
    EXPECT_EQ(f.graph.getReadoutText(), "LF  80 HZ   0.0 DB   BELL   Q 0.70");
}

TEST(EqGraphMouse, EveryGestureThatBeginsEnds)
{
    GraphFixture f;
    GestureCounter gestures(*f.processor);
    MenuRequest request;
    captureMenus(f, request);

    // A drag holds its gestures open until the button comes up.
    const auto dot = f.graph.getNodePosition(0);
    f.press(dot);
    f.moveTo(dot.translated(10.0f, -20.0f));
    // Dragging the dot opens two gestures, frequency and gain, and both stay open until release.
    EXPECT_EQ(gestures.totalBegun(), 2);
    EXPECT_FALSE(gestures.balanced());
    f.release(dot);
    EXPECT_TRUE(gestures.balanced());

    // RESET in the middle of a drag ends the drag first; so does a new press, and hiding.
    f.press(f.graph.getNodePosition(1));
    f.press(f.graph.getGeometry().resetButton.getCentre());
    f.press(f.graph.getNodePosition(1));
    f.press(f.graph.getNodePosition(2));
    f.strip->getBottomBlock().eqButton.setToggleState(false, juce::sendNotificationSync);
    EXPECT_FALSE(f.graph.isGestureActive());
    f.strip->getBottomBlock().eqButton.setToggleState(true, juce::sendNotificationSync);

    juce::MouseWheelDetails wheel {};
    wheel.deltaY = 0.3f;
    f.graph.mouseWheelMove(f.event({ 150.0f, 90.0f }), wheel);
    f.doubleClick(f.graph.getNodePosition(2));
    f.doubleClick({ 200.0f, 70.0f });
    f.rightClick(f.graph.getNodePosition(0));
    request.onResult(Kik9Eq::TiltShelf + 1);
    f.press(f.graph.getGeometry().muteButton.getCentre());
    f.press(f.graph.getGeometry().postButton.getCentre());

    // The exact count is left loose; what the test asserts is that every begin is matched by an
    // end.
    EXPECT_GT(gestures.totalBegun(), 20);
    EXPECT_TRUE(gestures.balanced());
}

TEST(EqGraphMouse, ADragWhileThePanelShrinksToNothingWritesNothing)
{
    GraphFixture f;
    GestureCounter gestures(*f.processor);
    const float frequency = f.eqValue("Frequency");
    const float gain = f.eqValue("Gain");
    f.press(f.graph.getNodePosition(0));
    // Each of these sizes leaves the plot empty, so every move during the drag must be ignored
    // rather than mapped through a zero-sized plot.
    for (const auto size : { juce::Point<int>(0, 0), juce::Point<int>(320, 0), juce::Point<int>(30, 245) })
    {
        f.graph.setSize(size.x, size.y);
        for (const auto p : { juce::Point<float>(0.0f, 0.0f), juce::Point<float>(-50.0f, 300.0f),
                              juce::Point<float>(32.0f, 57.0f) })
            f.moveTo(p);
    }
    f.release({ 0.0f, 0.0f });
    EXPECT_FLOAT_EQ(f.eqValue("Frequency"), frequency);
    EXPECT_FLOAT_EQ(f.eqValue("Gain"), gain);
    EXPECT_TRUE(gestures.balanced());

    // And on an empty plot no click starts anything.
    f.graph.setSize(320, 30);
    f.doubleClick({ 40.0f, 20.0f });
    f.press({ 100.0f, 20.0f });
    EXPECT_FALSE(f.graph.isGestureActive());
    for (const char* name : { "Frequency", "Frequency2", "Frequency3", "Gain", "Gain2", "Gain3", "Q", "Q2", "Q3" })
        EXPECT_TRUE(std::isfinite(f.eqValue(name))) << name;
}

// Every module's panel edits its own equaliser: the kick's match equaliser, the open hat's own,
// the module equaliser everywhere else.
TEST(EqGraphMouse, EveryChannelsPanelEditsThatChannelsEqualiser)
{
    // A fresh fixture for each channel opens that channel's own panel.
    for (int channel = 0; channel < numChannels; ++channel)
    {
        GraphFixture f(channel);
        SCOPED_TRACE(f.eq("Gain"));
        EXPECT_TRUE(f.graph.isVisible());
        f.setEq("Band1Enabled", 1.0f);
        f.setEq("Shape", static_cast<float>(Kik9Eq::Bell));
        f.setEq("Gain", 0.0f);
        const auto dot = f.graph.getNodePosition(0);
        // 30 px up is 30 × 28 / 127 ≈ 6.6 dB, which clears the 5 dB threshold on every channel at
        // the design size.
        f.drag(dot, dot.translated(0.0f, -30.0f));
        EXPECT_GT(f.eqValue("Gain"), 5.0f);
    }
}

} // namespace
} // namespace kestrum::test
