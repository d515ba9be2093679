/*
 * Gives the graph tests an editor with one channel's equaliser panel open, and drives that panel's
 * graph by calling its mouse handlers directly with synthetic events. The eq helpers build that
 * channel's parameter ID from a short band name and set plain values through the processor's
 * parameters. GestureCounter tallies, per parameter index, the begin and end gestures the
 * processor reports.
 */
#pragma once

#include "tests/editor/frame/EditorFixture.h"

#include <map>

namespace kestrum::test
{

// An editor at the design size with one channel's equaliser panel opened by its EQ button, and
// mouse events delivered straight to the graph's handlers.
struct GraphFixture : EditorFixture
{
    // graph is initialised from strip, which works only because strip is declared first;
    // reordering the two members would read an unset pointer.
    explicit GraphFixture(int channel = kickChannel) : strip(editor->getStrip(channel)), graph(strip->getEqGraph())
    {
        strip->getBottomBlock().eqButton.setToggleState(true, juce::sendNotificationSync);
    }

    // The down position equals p and both times are now, so each event reads as a fresh press at
    // p. popup picks the right button, otherwise the left.
    juce::MouseEvent event(juce::Point<float> p, int clicks = 1, bool popup = false) const
    {
        const auto now = juce::Time::getCurrentTime();
        const juce::ModifierKeys mods(popup ? juce::ModifierKeys::rightButtonModifier
                                            : juce::ModifierKeys::leftButtonModifier);
        return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), p, mods,
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                                juce::MouseInputSource::defaultTiltY, &graph, &graph, now, p, now, clicks, false);
    }

    void press(juce::Point<float> p, int clicks = 1) { graph.mouseDown(event(p, clicks)); }
    void moveTo(juce::Point<float> p) { graph.mouseDrag(event(p)); }
    void release(juce::Point<float> p) { graph.mouseUp(event(p)); }
    void drag(juce::Point<float> from, juce::Point<float> to)
    {
        press(from);
        moveTo(to);
        release(to);
    }
    // This is how the framework delivers a double click: a one-click press and release, then a
    // press that counts two clicks.
    void doubleClick(juce::Point<float> p)
    {
        press(p, 1);
        release(p);
        press(p, 2);
        release(p);
    }
    void rightClick(juce::Point<float> p) { graph.mouseDown(event(p, 1, true)); }

    // The equaliser's parameter of this channel, e.g. eq("Gain2").
    juce::String eq(const char* name) const
    {
        return getParameterID(strip->getChannel(), juce::String(EqParameters::prefixFor(strip->getChannel())) + name);
    }
    float eqValue(const char* name) const { return value(eq(name)); }
    // The plain value is mapped into the parameter's 0 to 1 range before it is set.
    void setEq(const char* name, float plain)
    {
        auto* p = processor->parameters.getParameter(eq(name));
        p->setValueNotifyingHost(p->convertTo0to1(plain));
    }

    Kestrum8AudioProcessorEditor::ChannelStrip* strip;
    KickMatchGraph& graph;
};

// Counts the change gestures each parameter sees, as a host recording automation would.
struct GestureCounter : juce::AudioProcessorListener
{
    explicit GestureCounter(juce::AudioProcessor& p) : processor(p) { processor.addListener(this); }
    ~GestureCounter() override { processor.removeListener(this); }

    void audioProcessorParameterChanged(juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin(juce::AudioProcessor*, int index) override { ++begun[index]; }
    void audioProcessorParameterChangeGestureEnd(juce::AudioProcessor*, int index) override { ++ended[index]; }

    int totalBegun() const
    {
        int n = 0;
        for (const auto& [index, count] : begun)
            n += count;
        return n;
    }
    // An index with begins but no ends, or ends but no begins, appears in only one map and breaks
    // the equality.
    bool balanced() const { return begun == ended; }

    juce::AudioProcessor& processor;
    std::map<int, int> begun, ended;
};

} // namespace kestrum::test
