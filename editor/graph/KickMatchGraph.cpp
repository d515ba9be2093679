/*
 * Handles one channel's three-band equaliser graph: its layout, mouse editing of the bands and the
 * feed of its spectrum analyser. Each hit test rebuilds the band marks from the current parameter
 * values through the cached geometry, so what the mouse finds matches what the parameters hold at
 * that moment. A drag holds a DragGesture open from mouse-down to mouse-up and writes inside it.
 * Clicks, wheel steps, RESET and menu choices each write with a gesture of their own. The shape
 * menu is shown asynchronously through the menuPresenter function.
 */
#include "editor/graph/KickMatchGraph.h"

#include "editor/look/Fonts.h"

#include <cmath>

namespace druvex
{

namespace
{
using kestrum::Kik9Eq::Shape;

// The Q range that every drag and wheel edit here is clamped to.
constexpr float minQ = 0.05f;
constexpr float maxQ = 12.0f;

struct BandDefaults
{
    float frequency, gainDb, q;
    Shape shape;
};
// What RESET restores: a bell low and one in the middle, a shelf for the air.
constexpr std::array<BandDefaults, 3> resetBandsTo { {
    { 80.0f, 0.0f, 0.7f, kestrum::Kik9Eq::Bell },
    { 1000.0f, 0.0f, 0.9f, kestrum::Kik9Eq::Bell },
    { 12000.0f, 0.0f, 0.707f, kestrum::Kik9Eq::HighShelf },
} };

// The default presenter pops the menu up at the graph; the callback receives the chosen item id,
// or 0 when the menu is dismissed.
void presentMenuAsync(juce::PopupMenu menu, juce::Component& target, std::function<void(int)> onResult)
{
    menu.showMenuAsync(juce::PopupMenu::Options().withTargetComponent(&target), std::move(onResult));
}
} // namespace

KickMatchGraph::KickMatchGraph(Kestrum8AudioProcessor& processorToUse, int channelIndex)
    : processor(processorToUse),
      engine(processorToUse),
      channel(channelIndex),
      parameters(processorToUse, channelIndex),
      menuPresenter(presentMenuAsync)
{
    analyserModeButton.setComponentID("eq-analyser-mode");
    analyserModeButton.setTooltip("Display only: Fast uses 2048 samples for quicker response; Detailed uses 4096 "
                                  "for finer bass detail. Click to switch. EQ sound is unchanged.");
    analyserModeButton.onClick = [this] { analyserModeClicked(); };
    addAndMakeVisible(analyserModeButton);
    // Primes displayRate with the engine's sample rate before the first refresh.
    displayRate.update(engine.sampleRate());
}

KickMatchGraph::~KickMatchGraph()
{
    // Ends a drag still open at destruction, so the host receives the end of its gesture.
    gesture.end();
}

void KickMatchGraph::setSkin(Skin newSkin)
{
    skin = newSkin;
    const bool wake = skin == Skin::Wake;
    analyserModeButton.setColour(juce::TextButton::buttonColourId, juce::Colour(wake ? 0xffc9cdcc : 0xff242820));
    const juce::Colour text(wake ? 0xff10130f : 0xfff1e8d0);
    analyserModeButton.setColour(juce::TextButton::textColourOffId, text);
    analyserModeButton.setColour(juce::TextButton::textColourOnId, text);
    repaint();
}

void KickMatchGraph::resized()
{
    // Recomputed only here; every mapping and hit test reads this cached layout.
    geometry = GraphGeometry::forSize(getWidth(), getHeight());
    analyserModeButton.setBounds(geometry.analyserButton);
}

void KickMatchGraph::visibilityChanged()
{
    // A drag cannot outlive the panel it started on: hiding it mid-drag ends the gesture.
    if (!isVisible())
        endGesture();
}

GraphMarks KickMatchGraph::marks() const
{
    GraphMarks result;
    for (int b = 0; b < 3; ++b)
    {
        const auto band = parameters.band(b);
        auto& m = result[static_cast<size_t>(b)];
        m.enabled = band.enabled;
        // Shapes without gain sit on the 0 dB line, whatever gain they store.
        m.dot = { geometry.frequencyToX(band.frequency), geometry.gainToY(band.hasGain() ? band.gainDb : 0.0f) };
        const float octaves = qHandleOctaves(band.q);
        // The handles sit that many octaves either side of the centre; 1 kHz at Q 1 puts them near
        // 707 Hz and 1414 Hz.
        m.lowHandleX = geometry.frequencyToX(band.frequency * std::exp2(-octaves));
        m.highHandleX = geometry.frequencyToX(band.frequency * std::exp2(octaves));
    }
    return result;
}

juce::Point<float> KickMatchGraph::getNodePosition(int band) const
{
    // The band index is clamped, so any int gives one of the three dots.
    return marks()[static_cast<size_t>(juce::jlimit(0, 2, band))].dot;
}

int KickMatchGraph::findNodeNear(juce::Point<float> p, float radius) const
{
    return druvex::findNodeNear(marks(), p, radius);
}

int KickMatchGraph::findQHandleNear(juce::Point<float> p) const
{
    return druvex::findQHandleNear(marks(), p);
}

bool KickMatchGraph::isOverQHandleArea(juce::Point<float> p, int band) const
{
    return druvex::isOverQHandleArea(marks(), p, band);
}

void KickMatchGraph::refreshAnalyser()
{
    const int count = engine.readAnalyserSamples(channel, readBuffer.data(), static_cast<int>(readBuffer.size()));
    if (!isVisible())
    {
        // Drained but not shown: seven closed graphs must not clear their buffers every tick.
        if (!analyser.isClear())
            analyser.reset();
        return;
    }
    // The sample rate is passed through displayRate on each refresh, so the analyser maps its bins
    // with the rate of this batch.
    analyser.push(readBuffer.data(), count, displayRate.update(engine.sampleRate()));
}

void KickMatchGraph::analyserModeClicked()
{
    // Only the display changes; the button text follows the new mode.
    analyser.setDetailed(!analyser.isDetailed());
    analyserModeButton.setButtonText(analyser.isDetailed() ? "ANALYSER: DETAILED" : "ANALYSER: FAST");
    repaint();
}

// ---------------------------------------------------------------------------------------------
// Gestures and writes

void KickMatchGraph::beginGesture(DragTarget target, int band)
{
    // The parameters are chosen once, at mouse-down. A node drag holds frequency plus gain, or
    // frequency plus Q for shapes without gain, matching what mouseDrag writes. A handle drag
    // holds only Q.
    dragTarget = target;
    dragBand = juce::jlimit(0, 2, band);
    if (target == DragTarget::Node)
        gesture.begin(parameters.parameter(dragBand, EqRole::Frequency),
                      parameters.parameter(dragBand, parameters.band(dragBand).hasGain() ? EqRole::Gain : EqRole::Q));
    else
        gesture.begin(parameters.parameter(dragBand, EqRole::Q));
}

void KickMatchGraph::endGesture()
{
    gesture.end();
}

void KickMatchGraph::toggle(juce::RangedAudioParameter* parameter, bool current)
{
    // Writes the opposite of current: 0 when the switch is on, 1 when it is off.
    EqParameters::writeWithGesture(parameter, current ? 0.0f : 1.0f);
}

void KickMatchGraph::resetBands()
{
    // A running drag is ended first, so its gesture does not interleave with the writes that
    // follow.
    endGesture();
    for (int b = 0; b < 3; ++b)
    {
        const auto& d = resetBandsTo[static_cast<size_t>(b)];
        EqParameters::writeWithGesture(parameters.parameter(b, EqRole::Frequency), d.frequency);
        EqParameters::writeWithGesture(parameters.parameter(b, EqRole::Gain), d.gainDb);
        EqParameters::writeWithGesture(parameters.parameter(b, EqRole::Q), d.q);
        EqParameters::writeWithGesture(parameters.parameter(b, EqRole::Shape), static_cast<float>(d.shape));
        // Every band comes back enabled, with each of its five values written in a separate
        // gesture.
        EqParameters::writeWithGesture(parameters.parameter(b, EqRole::Enabled), 1.0f);
    }
    // Where the equaliser sits in the chain is a choice of its own; RESET leaves it.
    EqParameters::writeWithGesture(parameters.mutedParameter(), 0.0f);
    selectedBand = 0;
}

// ---------------------------------------------------------------------------------------------
// Mouse

void KickMatchGraph::mouseMove(const juce::MouseEvent& e)
{
    const auto p = e.position;
    // The cursor follows the same priority as mouseDown: header buttons, then dots, then width
    // handles.
    if (geometry.resetButton.contains(p) || geometry.postButton.contains(p) || geometry.muteButton.contains(p))
        setMouseCursor(juce::MouseCursor::PointingHandCursor);
    else if (findNodeNear(p, 15.0f) >= 0)
        setMouseCursor(juce::MouseCursor::DraggingHandCursor);
    else if (findQHandleNear(p) >= 0)
        setMouseCursor(juce::MouseCursor::LeftRightResizeCursor);
    else
        setMouseCursor(juce::MouseCursor::NormalCursor);
}

void KickMatchGraph::mouseExit(const juce::MouseEvent&)
{
    // During a drag the drag cursor is kept even after the pointer leaves the component.
    if (!gesture.isActive())
        setMouseCursor(juce::MouseCursor::NormalCursor);
}

void KickMatchGraph::mouseDown(const juce::MouseEvent& e)
{
    const auto p = e.position;
    // Header buttons are tested before the plot, and each ends the click at once.
    if (geometry.resetButton.contains(p))
    {
        resetBands();
        repaint();
        return;
    }
    if (geometry.muteButton.contains(p))
    {
        // With no value to read, MUTE counts as off and PRE/POST as post: a click changes them.
        toggle(parameters.mutedParameter(), parameters.muted());
        repaint();
        return;
    }
    if (geometry.postButton.contains(p))
    {
        toggle(parameters.postParameter(), parameters.post());
        repaint();
        return;
    }
    if (!geometry.plotContains(p))
        return;

    // A popup click acts only on a dot within a tighter 12 px; anywhere else on the plot it does
    // nothing.
    if (e.mods.isPopupMenu())
    {
        const int band = findNodeNear(p, 12.0f);
        if (band >= 0)
        {
            selectedBand = band;
            repaint();
            showShapeMenu(band);
        }
        return;
    }

    // The second press of a double click is a click too: it must be told apart before the
    // single-click handling would take it for the start of a drag.
    if (e.getNumberOfClicks() >= 2)
    {
        doubleClicked(p);
        repaint();
        return;
    }

    // Dots take priority over width handles; a click on empty plot only repaints and starts no
    // gesture.
    if (const int node = findNodeNear(p, 15.0f); node >= 0)
    {
        selectedBand = node;
        dragStartY = p.y;
        const auto band = parameters.band(node);
        // The start point and Q are kept for vertical Q drags on shapes without gain; without a Q
        // parameter the drag starts from 1.
        dragStartQ = parameters.parameter(node, EqRole::Q) != nullptr ? band.q : 1.0f;
        beginGesture(DragTarget::Node, node);
        setMouseCursor(juce::MouseCursor::DraggingHandCursor);
    }
    else if (const int handle = findQHandleNear(p); handle >= 0)
    {
        selectedBand = handle;
        beginGesture(DragTarget::QHandle, handle);
        setMouseCursor(juce::MouseCursor::LeftRightResizeCursor);
    }
    repaint();
}

void KickMatchGraph::doubleClicked(juce::Point<float> p)
{
    // A double click on a dot disables that band, then selects the first band that still reads as
    // enabled; if none does, the selection stays where it was.
    if (const int band = findNodeNear(p, 12.0f); band >= 0)
    {
        EqParameters::writeWithGesture(parameters.parameter(band, EqRole::Enabled), 0.0f);
        for (int b = 0; b < 3; ++b)
            if (parameters.band(b).enabled)
            {
                selectedBand = b;
                break;
            }
        return;
    }
    // Otherwise the first disabled band is moved to the click, taking its frequency and gain from
    // the position, and enabled; its Q and shape are left as they were. With all three bands on,
    // nothing happens.
    for (int b = 0; b < 3; ++b)
    {
        if (parameters.band(b).enabled)
            continue;
        EqParameters::writeWithGesture(parameters.parameter(b, EqRole::Frequency), geometry.xToFrequency(p.x));
        EqParameters::writeWithGesture(parameters.parameter(b, EqRole::Gain), geometry.yToGain(p.y));
        EqParameters::writeWithGesture(parameters.parameter(b, EqRole::Enabled), 1.0f);
        selectedBand = b;
        return;
    }
}

void KickMatchGraph::mouseDrag(const juce::MouseEvent& e)
{
    // A drag that did not start on a dot or handle has no gesture and is ignored.
    if (!gesture.isActive())
        return;
    // A panel squeezed to nothing under a running drag has no plot to map the pointer onto:
    // the drag waits instead of writing made-up values.
    if (!(geometry.plotWidth > 0.0f && geometry.plotHeight > 0.0f))
        return;

    const auto p = e.position;
    const auto band = parameters.band(dragBand);
    if (dragTarget == DragTarget::QHandle)
    {
        // Q follows the pointer's distance in octaves from the centre. With the centre at 1 kHz
        // and the pointer at 2 kHz, the distance is 1 octave and Q is 0.5; at 1414 Hz it is half
        // an octave and Q 1. Without a frequency parameter the centre is taken as 700 Hz.
        const float f = parameters.parameter(dragBand, EqRole::Frequency) != nullptr
                            ? std::max(band.frequency, GraphGeometry::minFrequency)
                            : 700.0f;
        // The 0.0001 ratio floor keeps log2 finite, and abs makes both sides of the dot act alike;
        // the 0.04-octave floor below gives at most 12.5 before the clamp to 12.
        const float octaves = std::abs(std::log2(std::max(geometry.xToFrequency(p.x) / f, 0.0001f)));
        EqParameters::writeInGesture(parameters.parameter(dragBand, EqRole::Q),
                                     juce::jlimit(minQ, maxQ, 0.5f / std::max(octaves, 0.04f)));
    }
    else
    {
        EqParameters::writeInGesture(parameters.parameter(dragBand, EqRole::Frequency), geometry.xToFrequency(p.x));
        if (band.hasGain())
        {
            EqParameters::writeInGesture(parameters.parameter(dragBand, EqRole::Gain), geometry.yToGain(p.y));
        }
        else
        {
            // One plot height upwards makes the band 240 times narrower.
            const float factor = std::exp((dragStartY - p.y) * std::log(240.0f) / std::max(geometry.plotHeight, 1.0f));
            // The change is measured from dragStartY and dragStartQ, not the previous event, so
            // steps do not compound; half a plot height upwards multiplies Q by the square root of
            // 240, about 15.5, before the clamp.
            EqParameters::writeInGesture(parameters.parameter(dragBand, EqRole::Q),
                                         juce::jlimit(minQ, maxQ, dragStartQ * factor));
        }
    }
    refreshAnalyser();
    repaint();
}

void KickMatchGraph::mouseUp(const juce::MouseEvent& e)
{
    // Calling mouseMove afterwards restores the hover cursor for where the pointer now rests.
    endGesture();
    mouseMove(e);
}

void KickMatchGraph::mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // The wheel acts only on the selected band, and only while the pointer is over the plot and
    // that band is on.
    const int band = juce::jlimit(0, 2, selectedBand);
    if (!geometry.plotContains(e.position) || !parameters.band(band).enabled)
        return;
    // Each step scales Q exponentially: a deltaY of 0.1 multiplies it by about 1.105, and a
    // negative delta widens the band.
    const float q = juce::jlimit(minQ, maxQ, parameters.band(band).q * std::exp(wheel.deltaY));
    EqParameters::writeWithGesture(parameters.parameter(band, EqRole::Q), q);
    repaint();
}

// ---------------------------------------------------------------------------------------------
// Shape menu

juce::PopupMenu KickMatchGraph::buildShapeMenu(int band) const
{
    const auto current = parameters.band(band).shape;
    juce::PopupMenu menu;
    menu.addSectionHeader("FILTER SHAPE");
    // Item ids are the shape index plus 1, since 0 means dismissed; the current shape is ticked.
    for (int shape = 0; shape < kestrum::Kik9Eq::numShapes; ++shape)
        menu.addItem(shape + 1, kestrum::Kik9Eq::shapeNames[static_cast<size_t>(shape)], true, shape == current);
    return menu;
}

std::function<void(int)> KickMatchGraph::shapeMenuCallback(int band)
{
    const int b = juce::jlimit(0, 2, band);
    // The SafePointer lets a callback that arrives after the graph is gone do nothing. A result of
    // 0 (dismissed) is ignored too.
    return [safeThis = juce::Component::SafePointer<KickMatchGraph>(this), b](int result) {
        if (safeThis == nullptr || result <= 0)
            return;
        // Subtracting 1 turns the item id back into a shape index.
        EqParameters::writeWithGesture(safeThis->parameters.parameter(b, EqRole::Shape), static_cast<float>(result - 1));
        safeThis->selectedBand = b;
        safeThis->repaint();
    };
}

void KickMatchGraph::showShapeMenu(int band)
{
    // With no presenter set, the menu is not shown.
    if (menuPresenter)
        menuPresenter(buildShapeMenu(band), *this, shapeMenuCallback(band));
}

} // namespace druvex
