#pragma once

#include "editor/EngineView.h"
#include "editor/graph/DragGesture.h"
#include "editor/graph/EqParameters.h"
#include "editor/graph/GraphGeometry.h"
#include "editor/graph/GraphHitTests.h"
#include "editor/graph/ResponseCurve.h"
#include "editor/graph/AnalyserTrace.h"
#include "editor/look/Skin.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace druvex
{

// A channel's equaliser panel: the three bands as dots over a live spectrum of the module's
// output, with the response drawn from the designs the audio path runs. Dragging a dot sets its
// frequency and gain (or, for shapes without gain, its Q); dragging a width handle or turning
// the wheel sets Q; right-click picks a shape; double-click switches a band off, or brings the
// first band that is off back where the graph was clicked.
//
// It writes only parameters, each drag as one gesture, and reads the engine only through the
// engine view: parameter values and the module's analyser samples, drained every tick.
class KickMatchGraph : public juce::Component
{
public:
    enum class DragTarget
    {
        Node,    // a band's dot
        QHandle, // one of the selected band's width handles
    };

    // Shows the shape menu; the result arrives later through the callback (0: dismissed).
    using MenuPresenter = std::function<void(juce::PopupMenu menu, juce::Component& target,
                                             std::function<void(int)> onResult)>;

    KickMatchGraph(Kestrum8AudioProcessor& processor, int channel);
    ~KickMatchGraph() override;

    void setSkin(Skin newSkin);
    Skin getSkin() const noexcept { return skin; }

    // Every editor tick and after every drag step. Drains the module's analyser samples even while
    // hidden, so the engine's buffer never fills up and the spectrum starts fresh when shown.
    void refreshAnalyser();

    const GraphGeometry& getGeometry() const noexcept { return geometry; }
    juce::Point<float> getNodePosition(int band) const;
    int findNodeNear(juce::Point<float> p, float radius) const;
    int findQHandleNear(juce::Point<float> p) const;
    bool isOverQHandleArea(juce::Point<float> p, int band) const;

    int getSelectedBand() const noexcept { return selectedBand; }
    bool isGestureActive() const noexcept { return gesture.isActive(); }
    const EqParameters& getParameters() const noexcept { return parameters; }
    const AnalyserTrace& getAnalyser() const noexcept { return analyser; }
    juce::TextButton& getAnalyserModeButton() noexcept { return analyserModeButton; }
    // The rate the curve is designed and the spectrum is read at.
    double getDisplaySampleRate() const noexcept { return displayRate.get(); }

    // The response curve as it is drawn, in the graph's pixels.
    std::vector<juce::Point<float>> getResponsePoints();
    juce::String getReadoutText() const;

    juce::PopupMenu buildShapeMenu(int band) const;
    void showShapeMenu(int band);
    // What the shape menu does with its result; it does nothing once the graph is gone.
    std::function<void(int)> shapeMenuCallback(int band);
    void setMenuPresenter(MenuPresenter presenter) { menuPresenter = std::move(presenter); }

    void paint(juce::Graphics&) override;
    void resized() override;
    void visibilityChanged() override;
    void mouseMove(const juce::MouseEvent&) override;
    void mouseExit(const juce::MouseEvent&) override;
    void mouseDown(const juce::MouseEvent&) override;
    void mouseDrag(const juce::MouseEvent&) override;
    void mouseUp(const juce::MouseEvent&) override;
    void mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

private:
    GraphMarks marks() const;
    void beginGesture(DragTarget target, int band);
    void endGesture();
    void resetBands();
    void toggle(juce::RangedAudioParameter* parameter, bool current);
    void doubleClicked(juce::Point<float> p);
    void analyserModeClicked();

    void paintHeader(juce::Graphics&, const EqBands&);
    void paintSpectrum(juce::Graphics&);
    void paintGrid(juce::Graphics&);
    void paintResponse(juce::Graphics&, const EqBands&, bool muted);
    void paintBands(juce::Graphics&, const EqBands&, bool muted);
    void paintLegends(juce::Graphics&);

    Kestrum8AudioProcessor& processor;
    EngineView engine;
    const int channel;
    EqParameters parameters;
    Skin skin = Skin::Deep;
    GraphGeometry geometry = GraphGeometry::forSize(0, 0);

    int selectedBand = 0;
    DragTarget dragTarget = DragTarget::Node;
    int dragBand = 0;
    float dragStartY = 0.0f;
    float dragStartQ = 1.0f;
    DragGesture gesture;

    juce::TextButton analyserModeButton { "ANALYSER: FAST" };
    AnalyserTrace analyser;
    std::array<float, 8192> readBuffer {};
    DisplaySampleRate displayRate;
    ResponseCurve response;

    MenuPresenter menuPresenter;
};

} // namespace druvex
