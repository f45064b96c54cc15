#pragma once
// What a replot of the results plot shows, computed without drawing: the
// iterations drawn, the plot's scale, the extremes, the background, the end
// labels, the first-stable captions and marks, and the values written back to
// the caller. The window only paints what this returns.
//
// Plot coordinates: x is the iteration, y is plotMirrorSum minus the value, on
// a scale that grows downwards, so larger values stand higher. With the axis
// in decades y is plotMirrorSum minus log10 of the value (ValueAxis).

#include "common/core/rgb.h"
#include "monitor/core/resultstable.h"
#include "results/core/plotviewstate.h"
#include "results/core/resultslayout.h"
#include "series/core/monitordata.h"

#include <array>
#include <cstdint>
#include <string>

namespace velmora {

struct PlotPoint {
    double x = 0, y = 0;
    bool operator==(const PlotPoint&) const = default;
};

// The plot's background while the whole analysed range is in view, and otherwise.
constexpr Rgb wholeRangeBackground{222, 235, 222};
constexpr Rgb partRangeBackground{222, 222, 222};

struct PlotView {
    // False when there is nothing sound to draw: no file loaded, a column out of
    // range, or a window with no iteration in it or no width (right end before
    // left end, a zoom without movement). The plot then keeps its current view
    // and picture, and the arguments come back unchanged.
    bool drawable = false;

    // The caller's arguments as they are written back (the read-out still clamps
    // the cursor afterwards).
    std::int16_t column = 0;
    std::int32_t cursor = 0, left = 0, right = 0;

    std::int32_t firstIter = 0, lastIter = 0; // iterations drawn
    bool resetMouseX = false;                 // plotMouseX := 0
    PlotScale scale;
    double mirrorSum = 0;
    float maMin = 0, maMax = 0;
    ShownNumber leftLab, rightLab;
    Rgb background{};
    std::array<std::string, 5> captions; // dotDesc(0..4)
    std::array<PlotPoint, 5> marks;      // centres of dPE(0..4)
    // A mark whose trend value the axis cannot place (at or below 0 in
    // decades) is not shown.
    std::array<bool, 5> markShown{true, true, true, true, true};
    // The vertical axis drawn: in decades when the state asks for them and a
    // value in view is above 0. Scale, mirrorSum, maMin and maMax are in its
    // units.
    ValueAxis axis;
};

// The caption of legend text k: "1st " + the range box text + "% stable at " +
// the first iteration + "i", or stableIterationCaption while it is 0.
std::string stableCaption(const std::string& rangeText, std::int32_t firstIter);

// The view of replotSeries(column, cursor, left, right). left = right = 0 is
// the whole file from the cursor on (column used as given); otherwise a window
// clamped to orsiIters..rowCount in which a 0 column or cursor means the
// previous one. `rangeTexts` are the texts of the five range boxes as typed.
// Reads the column's raw and trend series over the drawn iterations once.
// With state.logAxis the extremes and margins are taken on the logarithms of
// the values above 0.
PlotView planPlotView(const MonitorData& data, const PlotViewState& state, std::int16_t column,
                      std::int32_t cursor, std::int32_t left, std::int32_t right,
                      const std::array<std::string, 5>& rangeTexts);

} // namespace velmora
