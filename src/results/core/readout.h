#pragma once
// Placement of the cursor read-out on the results plot: the ORSI window of
// the cursor as a box of four lines, the iteration labels at both ends of the
// vertical lines, the value labels at both ends of the horizontal lines, the
// white dot on the trend line and the text above the box. Or, when the mouse
// stands beyond the outer value labels, the range read-out of the view.
//
// Everything is in plot coordinates (x = iteration, y = mirrorSum - value, or
// mirrorSum - log10 value with the axis in decades). The texts always show
// values: a value that comes from a position is 10^y in decades. In decades a
// window end at or below 0 stands on the bottom edge, and the white dot is
// hidden when the trend at the cursor is. Reads one element of four series:
// the cost does not grow with the rows.

#include "common/core/numbertext.h"
#include "results/core/plotview.h"
#include "series/core/monitordata.h"
#include "stability/core/stability.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace velmora {

// The read-out's labels, each sized to its text in the one label font.
enum class ReadoutLabel {
    rBoxVals,
    rMinI0,
    rMinI1,
    rMaxI0,
    rMaxI1,
    rMinV0,
    rMinV1,
    rMaxV0,
    rMaxV1
};
constexpr int readoutLabelCount = 9;

struct LabelSize {
    double width = 0, height = 0;
};
// Width and height of a label showing `text`, in plot units.
using MeasureLabel = std::function<LabelSize(std::string_view text)>;

struct PlacedLabel {
    std::string text;
    double left = 0, top = 0, width = 0, height = 0;
};
struct PlacedLine {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool operator==(const PlacedLine&) const = default;
};

struct ReadoutInput {
    std::int16_t column = 0;
    std::int32_t cursor = 0;
    PlotScale scale;
    double mirrorSum = 0;
    float viewMaMin = 0, viewMaMax = 0; // in the axis' units
    ValueAxis axis;                     // the axis of the drawn view
    std::int32_t plotLeftIter = 0;
    float plotMouseX = 0;
    double cDotBarHeight = 0; // plot units
    std::string seriesName;   // selectedSeriesName
};

struct Readout {
    std::int32_t cursor = 0; // clamped to orsiIters..rowCount; also the new lastCursorIter
    bool rangeMode = false;  // the range read-out of the view
    std::int16_t band = 0;   // colour of the lines and the dot's border (cursor mode)
    bool blackLines = false; // range mode: all four lines black
    bool dotVisible = true;
    PlotPoint dot; // centre of wDot
    PlacedLine Lline, Rline, Tline, Bline;
    std::array<PlacedLabel, readoutLabelCount> labels;
    const PlacedLabel& label(ReadoutLabel l) const { return labels[static_cast<std::size_t>(l)]; }
};

// The read-out at `in.cursor` of `in.column`. `thresholds` decide the band of
// the cursor's spread; `sep` writes the numbers.
Readout planReadout(const MonitorData& data, const ReadoutInput& in,
                    const BandThresholds& thresholds, const Separators& sep,
                    const MeasureLabel& measure);

} // namespace velmora
