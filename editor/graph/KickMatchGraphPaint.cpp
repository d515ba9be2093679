// The equaliser graph's drawing: panel and header, spectrum, grid, response, bands, legends.

#include "editor/graph/GraphPalette.h"
#include "editor/graph/KickMatchGraph.h"
#include "editor/look/Fonts.h"

#include <cmath>

namespace druvex
{

namespace
{
// Indexed by band 0 to 2; every caller clamps the selected band into that range first.
constexpr std::array<const char*, 3> bandLabels { "LF", "MF", "HF" };
// Vertical grid lines, each labelled under the plot by frequencyLabel.
constexpr std::array<float, 10> gridFrequencies { 20.0f, 50.0f, 100.0f, 250.0f, 500.0f,
                                                  1000.0f, 2000.0f, 6000.0f, 12000.0f, 20000.0f };
// Gain lines in dB, inside the ±14 dB span that getResponsePoints maps onto the plot's height.
constexpr std::array<int, 5> gridGains { -14, -7, 0, 7, 14 };
// Number of log-spaced frequencies the spectrum path is sampled at.
constexpr int spectrumPoints = 240;

// Draws one line of text in the bold monospaced face, clipped to the area rather than shortened
// with an ellipsis.
void text(juce::Graphics& g, const juce::String& s, juce::Rectangle<float> area, float size, juce::Colour colour,
          juce::Justification justification)
{
    g.setColour(colour);
    g.setFont(monoFontOptions(size, true));
    g.drawText(s, area, justification, false);
}

// A header button: the active fill, outline and white label when on, the plain button colours
// otherwise.
void button(juce::Graphics& g, juce::Rectangle<float> area, const juce::String& label, float size, bool on,
            const GraphPalette& palette)
{
    g.setColour(on ? palette.active : palette.button);
    g.fillRoundedRectangle(area, 3.0f);
    g.setColour(on ? palette.activeOutline : palette.border);
    g.drawRoundedRectangle(area, 3.0f, 1.1f);
    text(g, label, area, size, on ? juce::Colours::white : palette.text, juce::Justification::centred);
}

// Thousands are shown by integer division, so 12000 becomes "12K" and 250 stays "250".
juce::String frequencyLabel(float f)
{
    const int hz = juce::roundToInt(f);
    return hz >= 1000 ? juce::String(hz / 1000) + "K" : juce::String(hz);
}
} // namespace

// Produces e.g. "LF  60 HZ   3.5 DB   <SHAPE>   Q 0.71". The gain part is left out for shapes
// without gain, and the selected band is clamped so the label lookup stays in range.
juce::String KickMatchGraph::getReadoutText() const
{
    const int b = juce::jlimit(0, 2, selectedBand);
    const auto band = parameters.band(b);
    juce::String s = juce::String(bandLabels[static_cast<size_t>(b)]) + "  "
                     + juce::String(juce::roundToInt(band.frequency)) + " HZ   ";
    if (band.hasGain())
        s += juce::String(band.gainDb, 1) + " DB   ";
    return s + juce::String(kestrum::Kik9Eq::shapeNames[static_cast<size_t>(band.shape)]).toUpperCase() + "   Q "
           + juce::String(band.q, 2);
}

// Redesigns the curve on every call, at the last rate the engine gave. Levels map linearly from
// +14 dB at plotTop to −14 dB at the plot's bottom. For example 0 dB lands at plotTop + plotHeight
// / 2, and the −60 dB floor lands well below the plot, where paintResponse's clip hides it.
std::vector<juce::Point<float>> KickMatchGraph::getResponsePoints()
{
    response.update(parameters.bands(), displayRate.update(engine.sampleRate()));
    std::vector<juce::Point<float>> points;
    // Enough for the base points plus nine for each of three notch bands.
    points.reserve(ResponseCurve::maxPoints);
    for (const float f : response.getFrequencies())
        points.emplace_back(geometry.frequencyToX(f),
                            geometry.plotTop + geometry.plotHeight * (14.0f - response.levelDb(f)) / 28.0f);
    return points;
}

// Layers are drawn back to front: panel, header, plot frame, spectrum, grid, response, then dots.
// Each later layer covers the ones before it.
void KickMatchGraph::paint(juce::Graphics& g)
{
    const auto palette = GraphPalette::forSkin(skin);
    const float w = geometry.width;
    const float h = geometry.height;
    // Inset by one pixel so the 1.2-pixel outline is not cut off at the component's edge.
    const auto panel = juce::Rectangle<float>(1.0f, 1.0f, w - 2.0f, h - 2.0f);
    g.setColour(palette.background);
    g.fillRoundedRectangle(panel, 5.0f);
    g.setColour(palette.border);
    g.drawRoundedRectangle(panel, 5.0f, 1.2f);

    // Read once per paint and handed down, so the response and the dots show the same state.
    const auto bands = parameters.bands();
    const bool muted = parameters.muted();
    paintHeader(g, bands);

    g.setColour(palette.border.withAlpha(static_cast<juce::uint8>(0xe0)));
    g.drawRect(geometry.plot(), 1.0f);

    paintSpectrum(g);
    paintGrid(g);
    paintResponse(g, bands, muted);
    paintBands(g, bands, muted);
    paintLegends(g);
}

// The title row is at most 20 px, and the readout row takes the rest of the first 36 px, up to 15.
// For a 60 px graph: inner 50, title 20, readout min(36 − 20, 15) = 15. On a 30 px graph the
// readout height is 0.
void KickMatchGraph::paintHeader(juce::Graphics& g, const EqBands&)
{
    const auto palette = GraphPalette::forSkin(skin);
    const float l = geometry.contentWidth;
    const float inner = std::max(geometry.height - 10.0f, 0.0f);
    const float titleHeight = std::min(inner, 20.0f);
    text(g, "EQ", { 12.0f, 5.0f, std::max(l - 160.0f, 0.0f), titleHeight }, 10.5f, palette.text,
         juce::Justification::centredLeft);
    text(g, getReadoutText(), { 12.0f, titleHeight + 5.0f, l, std::min(std::min(inner, 36.0f) - titleHeight, 15.0f) },
         8.8f, palette.accent, juce::Justification::centredLeft);

    // RESET is never lit. The post button is lit and reads POST when post is on, and reads PRE
    // when it is off. MUTE is lit while muted.
    button(g, geometry.resetButton, "RESET", 8.3f, false, palette);
    const bool post = parameters.post();
    button(g, geometry.postButton, post ? "POST" : "PRE", 8.8f, post, palette);
    button(g, geometry.muteButton, "MUTE", 8.8f, parameters.muted(), palette);
}

void KickMatchGraph::paintSpectrum(juce::Graphics& g)
{
    // Nothing is drawn until the analyser holds a spectrum.
    if (!analyser.hasSpectrum())
        return;
    const auto palette = GraphPalette::forSkin(skin);
    juce::Graphics::ScopedSaveState clip(g);
    g.reduceClipRegion(geometry.plot().getSmallestIntegerContainer());

    juce::Path path;
    // The path starts and ends on the plot's bottom edge and is closed there, so the fill lies
    // under the trace.
    path.startNewSubPath(GraphGeometry::plotLeft, geometry.plotBottom());
    for (int j = 0; j < spectrumPoints; ++j)
    {
        // Spans minFrequency to 1000 × minFrequency on a log scale: j = 0 gives minFrequency and j
        // = 239 gives the top.
        const float f = GraphGeometry::minFrequency
                        * std::pow(1000.0f, static_cast<float>(j) / static_cast<float>(spectrumPoints - 1));
        // Shown tilted up by 4.5 dB per octave about 1 kHz, so music's falling spectrum reads
        // level, and lifted 12 dB so a module at a sensible level fills the plot.
        float d = analyser.levelAt(f) + 12.0f + 4.5f * std::log2(f / 1000.0f);
        // +12 maps to plotTop and −48 to the plot's bottom, a 60 dB span. Anything quieter is
        // pushed to −60, which is 12 dB below the bottom and clipped away. Example: a level of −30
        // dB at 2 kHz gives d = −30 + 12 + 4.5 = −13.5, so y = plotTop + 0.425 × plotHeight.
        if (d > 12.0f)
            d = 12.0f;
        if (d < -48.0f)
            d = -60.0f;
        path.lineTo(geometry.frequencyToX(f), geometry.plotTop + geometry.plotHeight * (12.0f - d) / 60.0f);
    }
    path.lineTo(geometry.plotRight(), geometry.plotBottom());
    path.closeSubPath();
    g.setColour(palette.spectrumFill);
    g.fillPath(path);
    g.setColour(palette.spectrumLine);
    g.strokePath(path, juce::PathStrokeType(1.25f, juce::PathStrokeType::curved, juce::PathStrokeType::butt));
}

void KickMatchGraph::paintGrid(juce::Graphics& g)
{
    const auto palette = GraphPalette::forSkin(skin);
    const float top = geometry.plotTop;
    const float bottom = geometry.plotBottom();
    for (const float f : gridFrequencies)
    {
        // Rounded to whole pixels so the one-pixel lines stay sharp.
        const float x = std::round(geometry.frequencyToX(f));
        // Lines are skipped when the plot has no height or width, but the labels are still drawn.
        if (geometry.plotHeight > 0.0f)
        {
            g.setColour(palette.border.withAlpha(static_cast<juce::uint8>(0x6b)));
            g.fillRect(juce::Rectangle<float>(x, top, 1.0f, geometry.plotHeight));
        }
        text(g, frequencyLabel(f), { x - 15.0f, bottom + 3.0f, 30.0f, 14.0f }, 8.2f, palette.label,
             juce::Justification::centred);
    }
    for (const int gain : gridGains)
    {
        const float y = std::round(geometry.gainToY(static_cast<float>(gain)));
        if (geometry.plotWidth > 0.0f)
        {
            // The 0 dB line is drawn more opaque than the others.
            g.setColour(palette.border.withAlpha(static_cast<juce::uint8>(gain == 0 ? 0xe6 : 0x5c)));
            g.fillRect(juce::Rectangle<float>(GraphGeometry::plotLeft, y, geometry.plotWidth, 1.0f));
        }
        // Positive gains carry an explicit plus: "+7", "0", "-7".
        text(g, (gain > 0 ? "+" : "") + juce::String(gain), { 4.0f, y - 7.0f, 24.0f, 14.0f }, 8.2f, palette.label,
             juce::Justification::centredRight);
    }
}

void KickMatchGraph::paintResponse(juce::Graphics& g, const EqBands&, bool muted)
{
    const auto palette = GraphPalette::forSkin(skin);
    const auto points = getResponsePoints();
    if (points.empty())
        return;
    juce::Graphics::ScopedSaveState clip(g);
    // The response can leave the ±14 dB span, so it is clipped to the plot.
    g.reduceClipRegion(geometry.plot().getSmallestIntegerContainer());
    juce::Path path;
    path.startNewSubPath(points.front());
    for (size_t i = 1; i < points.size(); ++i)
        path.lineTo(points[i]);
    // When muted the curve is drawn in the accent colour at reduced alpha.
    g.setColour(muted ? palette.accent.withAlpha(static_cast<juce::uint8>(0x5c)) : palette.accent);
    g.strokePath(path, juce::PathStrokeType(2.2f, juce::PathStrokeType::curved, juce::PathStrokeType::butt));
}

void KickMatchGraph::paintBands(juce::Graphics& g, const EqBands& bands, bool muted)
{
    const auto palette = GraphPalette::forSkin(skin);
    const auto m = marks();
    const auto selected = static_cast<size_t>(juce::jlimit(0, 2, selectedBand));
    // The width bar and its handles appear only for the selected band, and only when it is on.
    // They are drawn before the dots so the dots sit on top.
    if (m[selected].enabled)
    {
        const auto& s = m[selected];
        g.setColour(juce::Colour(muted ? widthBarMutedColour : widthBarColour));
        g.drawLine(s.lowHandleX, s.dot.y, s.highHandleX, s.dot.y, 1.2f);
        for (const float x : { s.lowHandleX, s.highHandleX })
            g.fillEllipse(x - 3.5f, s.dot.y - 3.5f, 7.0f, 7.0f);
    }

    for (size_t b = 0; b < bands.size(); ++b)
    {
        // A band that is off gets no dot.
        if (!m[b].enabled)
            continue;
        // The selected band's dot is larger and has a thicker outline. The number shown inside is
        // the band index plus one.
        const float radius = b == selected ? 7.0f : 6.0f;
        const auto area = juce::Rectangle<float>(2.0f * radius, 2.0f * radius).withCentre(m[b].dot);
        g.setColour(juce::Colour(muted ? 0x73ffffffu : 0xffffffffu));
        g.fillEllipse(area);
        g.setColour(muted ? palette.dotOutline.withAlpha(static_cast<juce::uint8>(0x6b)) : palette.dotOutline);
        g.drawEllipse(area, b == selected ? 2.4f : 1.7f);
        text(g, juce::String(static_cast<int>(b) + 1), area, 7.8f, juce::Colour(muted ? 0x73000000u : 0xff000000u),
             juce::Justification::centred);
    }
}

void KickMatchGraph::paintLegends(juce::Graphics& g)
{
    const auto palette = GraphPalette::forSkin(skin);
    const auto legend = palette.label.withAlpha(static_cast<juce::uint8>(0xb8));
    const float top = geometry.plotTop;
    // The two legend rows share up to 20 px at the plot's top: the first takes up to 10 and the
    // second the rest. With plotHeight 14, a = 6 and c = 6, so the second row has no height.
    const float a = std::min(std::max(geometry.plotHeight - 8.0f, 0.0f), 20.0f);
    const float c = std::min(a, 10.0f);
    const float width = std::max(geometry.plotWidth - 8.0f, 0.0f);
    text(g, "ANALYSER +12 DB   4.5 DB/OCT", { 36.0f, top + 4.0f, width, c }, 7.2f, legend,
         juce::Justification::centredRight);
    text(g, "RELATIVE RANGE -48 TO +12 DB", { 36.0f, top + 4.0f + c, width, std::min(a - c, 10.0f) }, 7.2f, legend,
         juce::Justification::centredRight);
    // The help line sits 14 px above the plot, right-aligned across the plot's width.
    text(g, "RIGHT-CLICK DOT: SHAPE   DOUBLE-CLICK DOT: OFF   DOUBLE-CLICK GRAPH: ADD",
         { GraphGeometry::plotLeft, top - 14.0f, geometry.plotWidth, 12.0f }, 7.5f,
         palette.label.withAlpha(static_cast<juce::uint8>(0xc7)), juce::Justification::centredRight);
}

} // namespace druvex
