/*
 * Computes the rectangle of every part of a channel strip from its size and channel, without
 * building any component. computeStripLayout works from the top down. It places the header, plus a
 * row of its own for the output menu on narrow strips, and then the short name. It hands the body
 * to placeTwoRows for fewer than twelve controls or to placeGrid otherwise, and each returns the
 * height it used. placeBottomControls then fills what is left from its bottom edge. Every
 * rectangle passes through box, so any size that would go negative comes out empty and hides its
 * control.
 */
#include "editor/strip/StripLayout.h"

#include "params/ParameterIDs.h"

#include <algorithm>
#include <vector>

namespace druvex
{

namespace
{
using Rect = juce::Rectangle<int>;

// Below the sizes the design was drawn for, the clamps can make a width or height negative;
// such a control simply has no area.
Rect box(int x, int y, int w, int h)
{
    return { x, y, std::max(w, 0), std::max(h, 0) };
}

Rect centredIn(int x, int y, int areaW, int areaH, int w, int h)
{
    // Integer halving rounds toward zero, so an odd leftover puts the extra pixel on the right or
    // below. An item wider than its area gets a negative offset and overhangs both sides.
    return box(x + (areaW - w) / 2, y + (areaH - h) / 2, w, h);
}

// Marks the drive-circuit switch's cell inside a Row. Slot indices are never negative, so it
// cannot be mistaken for one.
constexpr int driveCircuitItem = -1;

struct Row
{
    std::vector<int> items; // slot indices, or driveCircuitItem
    int columns;            // the grid the row's cells are cut from
};

// The kick's slots while a Models 2-7 model is on: the accent knob gives its place to the
// drive-circuit switch, which leads the second row.
std::vector<Row> kickRows(bool modelsMode)
{
    // Slot 9 is in neither row here, so its control and caption rectangles stay empty and it is
    // hidden.
    if (modelsMode)
        return { { { 0, 1, 2, 3, 4 }, 5 }, { { driveCircuitItem, 5, 6, 7, 8 }, 5 }, { { 10, 11, 12, 13, 14, 15 }, 6 } };
    return { { { 0, 1, 2, 3, 4 }, 5 }, { { 5, 6, 7, 8, 9 }, 5 }, { { 10, 11, 12, 13, 14, 15 }, 6 } };
}

// Numbers slots consecutively, each row cut into as many cells as it holds. For example, { 6, 7 }
// gives slots 0–5 in six columns, then 6–12 in seven. The control count is not consulted.
std::vector<Row> rowsOfSizes(std::initializer_list<int> sizes)
{
    std::vector<Row> rows;
    int next = 0;
    for (const int size : sizes)
    {
        Row row { {}, size };
        for (int j = 0; j < size; ++j)
            row.items.push_back(next++);
        rows.push_back(row);
    }
    return rows;
}

// Cuts slots 0 … count−1 into chunks of rowSize. A fixed column count keeps every row on one grid,
// so a short last row leaves empty cells at its right. Columns 0 lets each row divide the width by
// its own size: 14 controls in fives gives a last row of four wider cells.
std::vector<Row> rowsOf(int count, int rowSize, int columns)
{
    std::vector<Row> rows;
    for (int first = 0; first < count; first += rowSize)
    {
        Row row { {}, columns };
        for (int k = first; k < std::min(first + rowSize, count); ++k)
            row.items.push_back(k);
        if (columns == 0)
            row.columns = static_cast<int>(row.items.size());
        rows.push_back(row);
    }
    return rows;
}

// Fewer than twelve controls: two generous rows.
int placeTwoRows(StripLayout& layout, const StripLayoutInput& in, int max, int top, int bodyHeight, int count)
{
    // Eleven controls split 5 + 6; fewer put the larger half on top, so 7 gives 4 + 3.
    const int firstRowCount = count > 10 ? 5 : (count + 1) / 2;
    // k is the first row's height and l the height both rows may use. A body of 132 or more gives
    // two 64-pixel rows 4 apart; a body of 100 shrinks the second row to 32.
    const int k = std::min(bodyHeight, 64);
    const int l = std::min(bodyHeight, 132);
    const int gap = std::min(l - k, 4);
    const struct
    {
        int y, height, first, count;
    } rows[] = { { top, k, 0, firstRowCount },
                 { top + k + gap, std::min(l - k - gap, 64), firstRowCount, count - firstRowCount } };

    for (const auto& row : rows)
    {
        if (row.count <= 0)
            continue;
        // Each row divides the full width by its own count, so the two rows need not line up. With
        // max 316 and five controls, d is 63 and m is 59. In a 64-pixel row, o is 44, so a knob is
        // min(44, 59, 42) = 42 square.
        const int d = max / row.count;
        const int m = std::max(d - 4, 0);
        const int t = std::min(row.height, 20);
        const int o = row.height - t;
        for (int j = 0; j < row.count; ++j)
        {
            const auto slot = static_cast<size_t>(row.first + j);
            const int x = 8 + d * j + 2;
            auto& control = layout.slotControls[slot];
            switch (in.kinds[slot])
            {
                case ControlKind::toggle:
                case ControlKind::modeSwitch:
                    control = box(x + (m - 24) / 2, row.y + (o - 24) / 2, 24, 24);
                    break;
                case ControlKind::chooser:
                    control = centredIn(x, row.y, m, o, 58, 20);
                    break;
                case ControlKind::waveformSlider:
                    control = centredIn(x, row.y, m, o, 52, 22);
                    break;
                case ControlKind::knob:
                {
                    const int side = std::min({ o, m, 42 });
                    control = centredIn(x, row.y, m, o, side, side);
                    break;
                }
                case ControlKind::none:
                    break;
            }
            // Every slot in the row gets a caption area, even one of kind none.
            layout.slotCaptions[slot] = box(x, row.y + o, m, t);
        }
    }
    // Returns l even when a row was skipped, so the bottom block's top depends only on the body
    // height.
    return l;
}

// Twelve controls or more: compact rows cut into equal cells.
int placeGrid(StripLayout& layout, const StripLayoutInput& in, int max, int top, int bodyHeight, int count)
{
    // The row shape follows the voice. The kick gets its three fixed rows, GeneralDrumA six then
    // seven, and BassBin six-column rows. Any other voice gets rows of six for 12 or more than 15
    // controls and of five otherwise, each sized to its own items.
    const auto voice = kestrum::getChannelDescriptor(in.channel).voiceType;
    const bool bass = voice == kestrum::VoiceType::BassBin;

    std::vector<Row> rows;
    if (voice == kestrum::VoiceType::Kik9)
        rows = kickRows(in.kickModelsMode);
    else if (voice == kestrum::VoiceType::GeneralDrumA)
        rows = rowsOfSizes({ 6, 7 });
    else if (bass)
        rows = rowsOf(count, 6, 6);
    else
        rows = rowsOf(count, count > 15 || count == 12 ? 6 : 5, 0);

    const int rowHeight = bass ? 58 : 54;
    const int rowGap = bass ? 5 : 3;
    const int rowCount = static_cast<int>(rows.size());
    // total is the height the grid asks for, capped by the body; three ordinary rows ask 3 × 54 +
    // 2 × 3 = 168.
    const int total = std::min(bodyHeight, rowCount * rowHeight + (rowCount - 1) * rowGap);
    const int cellInset = bass ? 2 + 2 : 2;
    const int cellTrim = bass ? 8 : 4;
    const int knobLimit = bass ? 38 : 34;

    for (int r = 0; r < rowCount; ++r)
    {
        const auto& row = rows[static_cast<size_t>(r)];
        const int rowY = top + r * (rowHeight + rowGap);
        // Rows that run past total are shortened, and those starting beyond it get height 0, which
        // empties their controls and captions.
        const int height = juce::jlimit(0, rowHeight, total - r * (rowHeight + rowGap));
        const int t = std::min(height, 20);
        const int v = height - t;
        // On the bass every row has six columns, and rowX centres the pixels lost to integer
        // division. For example, max 316 gives a z of 52 and a rowX of 10.
        const int z = max / std::max(row.columns, 1);
        const int rowX = bass ? 8 + (max - 6 * z) / 2 : 8;
        const int inner = z - cellTrim;

        for (size_t j = 0; j < row.items.size(); ++j)
        {
            const int cellX = rowX + z * static_cast<int>(j) + cellInset;
            const Rect caption = box(cellX, rowY + v, inner, t);
            if (row.items[j] == driveCircuitItem)
            {
                layout.driveCircuitLed = centredIn(cellX, rowY, inner, v, 24, 24);
                layout.driveCircuitCaption = caption;
                continue;
            }
            const auto slot = static_cast<size_t>(row.items[j]);
            auto& control = layout.slotControls[slot];
            switch (in.kinds[slot])
            {
                case ControlKind::toggle:
                    control = centredIn(cellX, rowY, inner, v, 24, 24);
                    break;
                case ControlKind::modeSwitch:
                    control = centredIn(cellX, rowY, inner, v, 38, 22);
                    break;
                case ControlKind::chooser:
                    control = centredIn(cellX, rowY, inner, v, bass ? inner : std::min(inner, 58), 20);
                    break;
                case ControlKind::waveformSlider:
                    control = centredIn(cellX, rowY, inner, v, 52, 22);
                    break;
                case ControlKind::knob:
                {
                    // With max 316 and five columns, inner is 59; a 54-pixel row leaves v 34, so a
                    // knob is min(34, 59, 34) = 34 square.
                    const int side = std::min({ v, inner, knobLimit });
                    control = centredIn(cellX, rowY, inner, v, side, side);
                    break;
                }
                case ControlKind::none:
                    break;
            }
            layout.slotCaptions[slot] = caption;
        }
    }
    return total;
}
} // namespace

// Fills the block from its top d downward, each row taking part of what is still free in
// remaining. b caps the block at 130, and its bottom ends min(hb, 4) pixels below the area's
// bottom edge. For example, an area at y 300 and 150 high gives a d of 324 and a block ending at
// 454.
void placeBottomControls(StripLayout& layout, Rect area, bool withRandomNotes)
{
    const int x = area.getX();
    const int e = area.getWidth();
    const int hb = area.getHeight();
    const int b = std::min(hb, 130);
    const int d = area.getY() + hb + std::min(hb, 4) - b;

    // Buttons: V RAN, FX, then EQ across the rest.
    const int p = std::min(e, 54);
    // V RAN is inset by 5 pixels above and below within this row, FX and EQ by 4.
    const int q = std::max(std::min(b - 4, 34), 0);
    layout.velocityRandom = box(x + 1, d + 5, p - 2, q - 10);
    const int gap1 = std::max(std::min(e - p, 3), 0);
    const int rest = e - p - gap1;
    const int fxCell = std::max(std::min(rest, 42), 0);
    layout.fx = box(x + p + gap1 + 1, d + 4, fxCell - 2, q - 8);
    const int gap2 = std::max(std::min(rest - fxCell, 3), 0);
    // EQ takes the rest of the row, inset by 3 on each side; a width of 316 leaves it 316 − 54 − 3
    // − 42 − 3 = 214.
    const int eqCell = rest - fxCell - gap2;
    layout.eq = box(x + p + gap1 + fxCell + gap2 + 3, d + 4, eqCell - 6, q - 8);

    // Volume.
    const int volumeY = d + q + std::max(std::min(b - 4 - q, 2), 0);
    int remaining = std::max(d + b - volumeY, 0);
    const int rv = std::min(remaining, 28);
    const int volumeCaptionWidth = std::min(e, 32);
    layout.volumeCaption = box(x, volumeY, volumeCaptionWidth, rv);
    layout.volume = box(x + volumeCaptionWidth + 3, volumeY + 3, e - volumeCaptionWidth - 6, rv - 6);
    remaining = std::max(remaining - rv - 2, 0);

    // Length, with RND NOTES at its right end on the bass.
    const int lengthY = volumeY + rv + 2;
    const int lh = std::min(remaining, 18);
    layout.lengthCaption = box(x, lengthY, std::min(e, 28), lh);
    int lengthWidth = e - 28;
    // Cleared first so that a layout reused for a channel without RND NOTES keeps no old
    // rectangle.
    layout.randomNotes = {};
    if (withRandomNotes)
    {
        // RND NOTES takes up to 66 pixels at the right end of the length row, and the length
        // slider gives up the same width.
        const int a = std::max(std::min(e - 28, 66), 0);
        layout.randomNotes = box(x + e - a + 1, lengthY + 1, a - 2, lh - 2);
        lengthWidth -= a;
    }
    layout.length = box(x + 28 + 2, lengthY, lengthWidth - 4, lh);
    remaining -= lh;

    // The "SEQ" caption, then the keys with their numbers.
    const int sequenceY = lengthY + lh + 1;
    const int sh = std::max(std::min(remaining - 1, 12), 0);
    layout.sequenceCaption = box(x, sequenceY, e, sh);
    remaining = std::max(remaining - 1 - sh, 0);

    const int rowY = sequenceY + sh;
    // Sixteen keys need fifteen 3-pixel gaps, 45 pixels in all, and the keys share what remains.
    // For example, a width of 316 gives 16-pixel keys spanning 301. No key is narrower than 9,
    // even if the row then runs past the area.
    const int keyWidth = std::max((e < 45 ? e - 30 : e - 45) / 16, 9);
    const int c = std::min(remaining, 19);
    const int numberHeight = std::min(std::max(remaining - c - 2, 0), 10);
    for (int i = 0; i < 16; ++i)
    {
        const int keyX = x + i * (keyWidth + 3);
        layout.stepKeys[static_cast<size_t>(i)] = box(keyX, rowY + 1, keyWidth, c - 2);
        layout.stepNumbers[static_cast<size_t>(i)] = box(keyX, rowY + c + 2, keyWidth, numberHeight);
    }
}

StripLayout computeStripLayout(const StripLayoutInput& in)
{
    StripLayout layout;
    const int w = in.width;
    const int h = in.height;
    const int max = std::max(w - 16, 0);
    int u = std::max(h - 14, 0);
    int y = 7;

    // Header.
    layout.narrow = w - 16 <= 315;
    if (layout.narrow)
    {
        const int h1 = std::min(u, 23);
        const int menuWidth = std::min(max, 116);
        layout.outputMenu = box((max - menuWidth) / 2 + 8, (h1 - 19) / 2 + 7, menuWidth, 19);
        u -= h1;
        y = h1 + 7;
    }

    // Header columns from the left are overwrite, UNDO/RESET, title, MUTE and SOLO, and the title
    // takes the rest. At max 316 they are 72, 44, 116, 42 and 42.
    const int a = std::min(max, 72);
    const int undoWidth = max - a >= 44 ? 44 : max - a;
    const int rest = max - a - undoWidth;
    const int soloWidth = std::min(rest, 42);
    const int muteWidth = std::min(rest - soloWidth, 42);
    const int titleWidth = rest - soloWidth - muteWidth;
    // r1 is the LED row, r2 the whole header and r3 the UNDO row; captions fill r1 to r2. Below 22
    // pixels the LEDs are centred instead of sitting 1 down.
    const int r1 = std::min(u, 22), r2 = std::min(u, 43), r3 = std::min(u, 20);
    const int ledY = y + (u < 22 ? (u - 20) / 2 : 1);

    layout.overwriteLed = box((a - 20) / 2 + 8, ledY, 20, 20);
    layout.overwriteCaption = box(8, y + r1, a, r2 - r1);

    // Any dimension under 3 pixels becomes 0, so a button too small to show is hidden.
    const auto atLeast3 = [](Rect r) { return box(r.getX(), r.getY(), r.getWidth() < 3 ? 0 : r.getWidth(),
                                                  r.getHeight() < 3 ? 0 : r.getHeight()); };
    layout.undo = atLeast3(box(a + 9, y + 1, undoWidth - 2, r3 - 2));
    // The floor of 2 makes a missing RESET band collapse to height 0 after the 2-pixel inset.
    layout.reset = atLeast3(box(a + 9, y + r3 + 1, undoWidth - 2, std::min(std::max(r2 - r3, 2), 20) - 2));

    // MUTE and SOLO are measured from the right edge. At the default width SOLO starts at 282 and
    // MUTE at 240, where the title column ends.
    const int muteX = max - soloWidth + 8 - muteWidth;
    layout.muteLed = box(muteX + (muteWidth - 20) / 2, ledY, 20, 20);
    layout.muteCaption = box(muteX, y + r1, muteWidth, r2 - r1);
    const int soloX = max - soloWidth + 8;
    layout.soloLed = box(soloX + (soloWidth - 20) / 2, ledY, 20, 20);
    layout.soloCaption = box(soloX, y + r1, soloWidth, r2 - r1);

    const int titleX = a + undoWidth + 8;
    if (layout.narrow)
    {
        layout.title = box(titleX, y, titleWidth, r2);
    }
    else
    {
        // On a wide strip the 116-pixel menu is centred in the title column's top 21 pixels, and
        // the title fills the header below it.
        layout.outputMenu = box(titleX + (titleWidth - 116) / 2, y + (u < 21 ? (u - 19) / 2 : 1), 116, 19);
        layout.title = box(titleX, y + std::min(u, 21), titleWidth, r2 - std::min(u, 21));
    }

    // At the default 444 height this puts the body top at 68 and its height at 369.
    const int s = std::max(std::min(u - r2, 15), 0);
    layout.shortName = box(8, y + r2, max, s);
    const int g = std::max(std::min(u - r2 - s, 3), 0);
    const int bodyTop = y + r2 + s + g;
    const int bodyHeight = std::max(u - r2 - s - g, 0);

    // Module controls, then the bottom block in what is left of the body.
    const auto& row = kestrum::getChannelDescriptor(in.channel);
    const int count = juce::jlimit(0, kestrum::maxControlSlots, static_cast<int>(row.controlCount));
    const int used = count < 12 ? placeTwoRows(layout, in, max, bodyTop, bodyHeight, count)
                                : placeGrid(layout, in, max, bodyTop, bodyHeight, count);
    // A negative remainder becomes an empty bottom area through box.
    layout.bottomArea = box(8, bodyTop + used, max, bodyHeight - used);
    placeBottomControls(layout, layout.bottomArea, in.channel == kestrum::bassChannel);

    // The panel starts 51 pixels below the top margin and stops 132 above the bottom one. At
    // height 444 it sits at y 59 and is 245 high.
    const int e = std::min(h - 16, 51);
    const int panelHeight = (h - 16) - e;
    layout.eqPanel = box(6, 8 + e, w - 12, panelHeight - std::min(panelHeight, 132));
    return layout;
}

} // namespace druvex
