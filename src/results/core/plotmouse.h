#pragma once
// The mouse on the results plot as rules on plain numbers: what a press, a
// move and a release ask of the plot (zoom, pan, hover, whole range, legend
// jump) and what a click into the results text redraws. The window applies
// them; nothing here draws.
//
// Positions are in the plot's scale: x is the iteration, y the mirrored value
// on a scale that grows downwards. Mouse positions arrive in single precision
// and are rounded half to even.

#include <array>
#include <cstdint>
#include <optional>

namespace velmora {

// Mouse buttons as the plot's handlers receive them; other values do nothing.
enum class PlotButton : int { left = 1, right = 2, middle = 4 };

// What the plot's mouse handlers remember between events. It lives as long as
// the program, not as long as the results window: a release whose press fell
// on the legend area works with the previous press.
struct PlotMouseState {
    std::int32_t hoverIter = 0;         // iteration under the pointer at the last hover
    float leftDownX = 0, leftUpX = 0;   // x rounded at the last left press and release
    float rightDownX = 0, rightUpX = 0; // the same for the right button
    float leftDragging = 0;             // -1 while the button is held down on the plot
    float rightDragging = 0;
    float arrowHeadDX = 0;         // horizontal length of the arrow heads
    std::int32_t panLeftSlack = 0; // see PanPress
    std::int32_t panRightSlack = 0;
};

// x rounded half to even to a whole number; 0 for a value that is not finite
// or does not fit (a pointer never gets there).
std::int32_t roundIter(double x);

// The four arguments of a replot: column and cursor 0 mean the previous ones.
struct ViewRequest {
    std::int16_t column = 0;
    std::int32_t cursor = 0;
    std::int32_t left = 0, right = 0;
    bool operator==(const ViewRequest&) const = default;
};

// --- hover and the legend area ---

// A pointer at `y` moves the read-out when it lies below the top tenth of the
// scale and a column is selected. The pointer's height is compared in double
// precision: a zoomed view of a nearly flat series spans a few millionths
// around a value such as 65, finer than a single-precision number resolves.
bool hoverMovesReadout(double y, double scaleTop, double scaleHeight, std::int16_t selectedColumn);
// A press or move at `y` below the top of the legend bar only raises the windows.
bool onLegendArea(double y, double legendBarTop);

// The part of the span left..left + width that lies within the plot's
// visible range viewLeft..viewLeft + viewWidth (either width may be negative,
// a mirrored scale), as a left edge and a width of at least 0. The tints and
// the preview rectangle are placed clipped to the plot: as designed they
// reach twice the plot's width beyond it, which on a narrow zoom is more
// pixels than a control can take.
struct Span {
    double left = 0, width = 0;
    bool operator==(const Span&) const = default;
};
Span visibleSpan(double left, double width, double viewLeft, double viewWidth);

// --- left drag: zoom ---

// The window of a left release: the press and the release x rounded, in the
// order pressed and released (a drag from right to left keeps first > last).
// None for a release at the iteration of its press: a click without movement
// keeps the current view.
std::optional<ViewRequest> zoomRequest(float leftDownX, float leftUpX);

// --- right drag: pan ---

// What a right press records. Slacks: left > 0 when iterations before the left
// edge can be brought in; right < 0 when iterations beyond the right edge can.
struct PanPress {
    std::int32_t rightDownX = 0;
    std::int32_t panLeftSlack = 0;
    std::int32_t panRightSlack = 0;
};
PanPress panPress(float x, double scaleLeft, double scaleWidth, std::int16_t orsiIters,
                  std::int32_t rowCount);

// Whether the arrow follows the pointer at `x` during a right drag, with
// `firstShown`..`lastShown` the iterations LeftLab and RightLab show.
bool arrowFollows(float x, std::int32_t rightDownX, std::int32_t firstShown, std::int32_t lastShown,
                  std::int32_t panLeftSlack, std::int32_t panRightSlack);

// One line of the arrow: X1, Y1, X2, Y2 in the plot's scale.
struct ArrowLine {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool operator==(const ArrowLine&) const = default;
};
// Shaft (0) and the two heads (1, 2).
using Arrow = std::array<ArrowLine, 3>;

// The arrow heads' size as a share of the scale: 200 units long and 100
// units above and below the shaft on the plot's design scale of 19350 by
// 4815, so the arrow looks as designed at any scale (kept as plain units, a
// head would be 200 iterations long and stretch across the whole height of a
// series of small values).
constexpr double arrowHeadRun = 200.0 / 19350.0;
constexpr double arrowHeadRise = 100.0 / 4815.0;

// The arrow at a right press at (rightDownX, y0): tip and zero-length shaft at
// the press point, head 1 rising and head 2 falling from it, both pointing
// back along the shaft; with the heads' horizontal length.
struct PressedArrow {
    Arrow arrow;
    float headDX = 0;
};
PressedArrow arrowAtPress(const Arrow& arrow, std::int32_t rightDownX, double y0, double scaleWidth,
                          double scaleHeight);
// The arrow following the pointer to `x`: the heads point along the drag.
Arrow arrowFollowing(const Arrow& arrow, float x, std::int32_t rightDownX, float headDX);

// The window a right release pans to, from the plot's scale at the release.
// None when the view does not move (no slack in the drag's direction, d = 0).
// A pan past either end of the data lands on the view a replot gives for that
// end, with the scale's width kept.
std::optional<ViewRequest> panRequest(float rightUpX, std::int32_t rightDownX,
                                      const PanPress& press, double scaleLeft, double scaleWidth,
                                      std::int16_t orsiIters, std::int16_t maIters);

// --- whole range ---

// The middle button and ALL: the previous column and cursor over the bars' range.
ViewRequest wholeRangeRequest(std::int32_t barMin, std::int32_t barMax);

// --- the value labels forward their moves to the plot ---

// A pointer at (x, y) in a value label, in twips from the label's corner, as a
// position in the plot's scale. `plotWidth` and `plotHeight` are the plot's
// outer size in twips.
struct ScalePoint {
    float x = 0;
    double y = 0;
};
ScalePoint labelPointOnPlot(double x, double y, double labelLeft, double labelTop,
                            double scaleWidth, double scaleHeight, double plotWidth,
                            double plotHeight);

// --- the tick after a click into the results text ---

// The series a click into the results text chose: its column and the
// iteration of the picked cell, both -1 when nothing was chosen.
struct SeriesPick {
    std::int32_t column = -1;
    std::int32_t iteration = -1;
    bool operator==(const SeriesPick&) const = default;
};

// What the tick redraws once the series choice gave `column` and `iteration`
// (-1 when nothing was chosen: no redraw). `barMin`..`barMax` is the whole
// range; `bandJumpIter` the first iteration of the clicked cell's band
// (`clickedBand`, -1 when the click was not on a band cell).
struct TextClickRedraw {
    ViewRequest request;
    bool cursorIsHoverIter = false; // the cursor written back goes to hoverIter
    bool plotMouseXToOne = false;   // plotMouseX := 1 first (range read-out)
};
std::optional<TextClickRedraw> textClickRedraw(std::int32_t column, std::int32_t iteration,
                                               std::int32_t hoverIter, std::int32_t clickedBand,
                                               std::int32_t bandJumpIter, std::int32_t barMin,
                                               std::int32_t barMax);

} // namespace velmora
