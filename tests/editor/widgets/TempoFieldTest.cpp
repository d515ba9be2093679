/*
 * Checks the tempo text field's drag and edit behaviour and the tempo slider's whole-step
 * snapping. The TempoField fixture wires the label's three callbacks to counters. Its gesture
 * helper plays a mouseDown, one mouseDrag per entry and a mouseUp, so each case can see which
 * reports a gesture produced and whether the editor opened. The TempoSlider fixture sets a 30 to
 * 300 range. As the cases show, snapValue keeps the fractional part of the value that was current
 * when pressAt's mouseDown happened.
 */
#include "editor/widgets/TempoValueLabel.h"
#include "editor/widgets/WholeStepTempoSlider.h"

#include "tests/editor/look/PixelProbe.h"

#include <gtest/gtest.h>

#include <vector>

namespace kestrum::test
{

using namespace druvex;
namespace
{

struct TempoField : ::testing::Test
{
    TempoField()
    {
        field.setSize(62, 22);
        // Several tests check that this starting text comes back when an edit is discarded or
        // escaped.
        field.setText("120.500", juce::dontSendNotification);
        // A mouseDown fires onDragStart even for a plain click, so every case expects exactly one
        // drag start.
        field.onDragStart = [this] { ++dragStarts; };
        field.onDragSteps = [this](int steps) { steps_.push_back(steps); };
        field.onTextChange = [this] { ++textChanges; };
    }

    // Discards any editor a test left open before the label is destroyed.
    ~TempoField() override { field.hideEditor(true); }

    // A gesture starting at y = 10: each entry is how far above the start the mouse is dragged.
    void gesture(const std::vector<float>& pixelsUp)
    {
        const juce::Point<float> start { 20.0f, 10.0f };
        field.mouseDown(mouseEventAt(field, start, start));
        for (const auto up : pixelsUp)
            field.mouseDrag(mouseEventAt(field, start.translated(0.0f, -up), start, true));
        // An empty gesture ends where it began, so the framework sees a click rather than a drag.
        const auto end = pixelsUp.empty() ? start : start.translated(0.0f, -pixelsUp.back());
        // The final argument is true only when drag events were sent.
        field.mouseUp(mouseEventAt(field, end, start, !pixelsUp.empty()));
    }

    TempoValueLabel field;
    int dragStarts = 0;
    int textChanges = 0;
    // Holds each onDragSteps report in order. Each report is the running total of steps from the
    // press point.
    std::vector<int> steps_;
};

TEST_F(TempoField, DragCountsWholeStepsAndOnlyAClickOpensTheEditor)
{
    struct Case
    {
        const char* name;
        std::vector<float> pixelsUp;
        std::vector<int> steps;
        bool editorOpens;
    };
    // A step is 4 pixels, half a step rounds away from zero, and a report is made only when the
    // total changes. For 2, 4, 6 and 8 pixels the totals are 0.5, 1, 1.5 and 2, which round to 1,
    // 1, 2 and 2, so only the reports 1 and 2 appear. 10 pixels is 2.5 steps, which gives 3.
    const Case cases[] = {
        { "click", {}, {}, true },
        { "1 pixel up: no step yet", { 1.0f }, {}, true },
        { "wobble within 1 pixel", { 1.0f, -1.0f, 1.0f }, {}, true },
        { "2 pixels up: half a step counts", { 2.0f }, { 1 }, false },
        { "2 pixels down", { -2.0f }, { -1 }, false },
        { "8 pixels up in 2 pixel moves", { 2.0f, 4.0f, 6.0f, 8.0f }, { 1, 2 }, false },
        { "10 pixels up at once: 2.5 steps round away from zero", { 10.0f }, { 3 }, false },
        { "up and back to the start", { 2.0f, 0.0f }, { 1, 0 }, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The fixture is shared across cases, so the counters are reset for each one.
        dragStarts = 0;
        steps_.clear();

        gesture(c.pixelsUp);

        EXPECT_EQ(dragStarts, 1);
        EXPECT_EQ(steps_, c.steps);
        // The field counts as dragged only once a step has been reported; a wobble within 1 pixel
        // still counts as a click.
        EXPECT_EQ(field.wasDraggedSinceMouseDown(), !c.steps.empty());
        EXPECT_EQ(field.isBeingEdited(), c.editorOpens);
        // Closes any open editor so the next case starts without one.
        field.hideEditor(true);
    }
}

TEST_F(TempoField, DraggingClosesAnOpenEditorDiscardingItsText)
{
    field.showEditor();
    ASSERT_NE(field.getCurrentTextEditor(), nullptr);
    // Typed but never committed, so the drag below must drop this text rather than report it.
    field.getCurrentTextEditor()->setText("999", false);

    gesture({ 4.0f });

    EXPECT_FALSE(field.isBeingEdited());
    EXPECT_EQ(field.getText(), "120.500");
    EXPECT_EQ(textChanges, 0);
    EXPECT_EQ(steps_, std::vector<int>({ 1 }));
}

// Finished typing reports once: a second report would apply the typed value twice.
TEST_F(TempoField, FinishedTypingReportsOnce)
{
    struct Case
    {
        const char* name;
        std::function<void(TempoValueLabel&)> finish;
        int reports;
        juce::String text;
    };
    // The return key and hideEditor(false) each commit the typed text once. Escape discards it and
    // restores the previous text without a report.
    const Case cases[] = {
        { "return key", [](TempoValueLabel& f) { f.getCurrentTextEditor()->keyPressed(juce::KeyPress(juce::KeyPress::returnKey)); }, 1, "133.25" },
        { "editor closed keeping its text", [](TempoValueLabel& f) { f.hideEditor(false); }, 1, "133.25" },
        { "escape key", [](TempoValueLabel& f) { f.getCurrentTextEditor()->keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)); }, 0, "120.500" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Earlier cases commit 133.25, so the text is put back before each case.
        field.setText("120.500", juce::dontSendNotification);
        textChanges = 0;

        // A plain click opens the editor, as the drag test's click case shows.
        gesture({});
        ASSERT_TRUE(field.isBeingEdited());
        field.getCurrentTextEditor()->setText("133.25", false);
        c.finish(field);
        // The text editor reports its keys through posted messages.
        juce::MessageManager::getInstance()->runDispatchLoopUntil(20);

        EXPECT_FALSE(field.isBeingEdited());
        EXPECT_EQ(textChanges, c.reports);
        EXPECT_EQ(field.getText(), c.text);
    }
}

struct TempoSlider : ::testing::Test
{
    TempoSlider()
    {
        // The range spans 270 BPM. The 0.001 interval leaves typed decimals alone.
        slider.setRange(30.0, 300.0, 0.001);
        slider.setSize(20, 300);
    }

    void pressAt(double value)
    {
        slider.setValue(value, juce::dontSendNotification);
        const juce::Point<float> start { 10.0f, 150.0f };
        slider.mouseDown(mouseEventAt(slider, start, start));
    }

    WholeStepTempoSlider slider;
};

TEST_F(TempoSlider, DragSnapsToWholeStepsKeepingTheFraction)
{
    struct Case
    {
        double start, attempted, snapped;
    };
    // Snapping moves in whole steps from the start value. From 120.5 the candidates for 121.9 are
    // 121.5 and 122.5, and the nearer one wins. Toward 500 the candidate 300.5 is out of range, so
    // the result is 299.5.
    const Case cases[] = {
        { 120.5, 120.5, 120.5 },   // pressed without moving: the value stays
        { 120.5, 121.9, 121.5 },   { 120.5, 122.1, 122.5 }, { 120.5, 118.6, 118.5 },
        { 120.5, 500.0, 299.5 },   // the largest value in range that keeps .5
        { 120.5, 0.0, 30.5 },      // the smallest
        { 120.0, 299.7, 300.0 },   // a whole tempo reaches both ends
        { 120.0, 30.2, 30.0 },     { 120.25, 30.1, 30.25 }, { 120.75, 299.9, 299.75 },
    };

    for (const auto& c : cases)
    {
        pressAt(c.start);
        // Absolute and velocity drag modes must snap the same way.
        for (const auto mode : { juce::Slider::absoluteDrag, juce::Slider::velocityDrag })
            EXPECT_NEAR(slider.snapValue(c.attempted, mode), c.snapped, 1e-9)
                << "from " << c.start << " towards " << c.attempted;
    }
}

TEST_F(TempoSlider, TypedValuesKeepTheirDecimals)
{
    pressAt(120.5);
    // Outside a drag nothing is snapped, so a typed 133.337 stays as it is.
    EXPECT_DOUBLE_EQ(slider.snapValue(133.337, juce::Slider::notDragging), 133.337);
}

// A real drag through the framework's slider: 270 pixels span the 270 BPM range, so 1 pixel is
// 1 BPM.
TEST_F(TempoSlider, MouseDragMovesInWholeBeatsPerMinute)
{
    slider.setSliderStyle(juce::Slider::LinearVertical);
    slider.setSliderSnapsToMousePosition(false);
    slider.setMouseDragSensitivity(270);

    const juce::Point<float> start { 10.0f, 150.0f };
    const std::pair<float, double> moves[] = { { 0.0f, 120.5 }, { 2.0f, 122.5 }, { 9.0f, 129.5 },
                                               { -3.0f, 117.5 }, { 400.0f, 299.5 } };

    slider.setValue(120.5, juce::dontSendNotification);
    slider.mouseDown(mouseEventAt(slider, start, start));
    // The fraction recorded at the press is the .5 of the 120.5 start.
    EXPECT_DOUBLE_EQ(slider.getDragFraction(), 0.5);

    for (const auto& [up, expected] : moves)
    {
        // Each move is measured from the press point. 9 pixels up gives 120.5 + 9, and 400 up
        // stops at 299.5, the largest in-range value that keeps the .5.
        slider.mouseDrag(mouseEventAt(slider, start.translated(0.0f, -up), start, true));
        EXPECT_NEAR(slider.getValue(), expected, 1e-9) << up << " pixels up";
    }
    slider.mouseUp(mouseEventAt(slider, start.translated(0.0f, -400.0f), start, true));
}

} // namespace
} // namespace kestrum::test
