/*
 * Turns mouse events on the results plot into plain numbers: rounded iterations, view requests for
 * zoom, pan and whole range, the pan arrow's lines and the redraw after a text click. A right
 * press records the slacks from panPress, which arrowFollows and panRequest later read;
 * arrowAtPress builds the arrow that arrowFollowing then moves. Every function takes its state as
 * arguments and keeps none.
 */
#include "results/core/plotmouse.h"

#include "common/core/numbertext.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace velmora {

std::int32_t roundIter(double x) {
    return roundToInt32(x).value_or(0);
}

bool hoverMovesReadout(double y, double scaleTop, double scaleHeight, std::int16_t selectedColumn) {
    // Example: scaleTop 0 and scaleHeight 100 give a threshold of 10, so y = 10 leaves the
    // read-out and y = 10.5 moves it.
    return y > scaleTop + 0.1 * scaleHeight && selectedColumn != 0;
}

bool onLegendArea(double y, double legendBarTop) {
    return y > legendBarTop;
}

Span visibleSpan(double left, double width, double viewLeft, double viewWidth) {
    const double a = std::min(left, left + width);
    const double b = std::max(left, left + width);
    const double va = std::min(viewLeft, viewLeft + viewWidth);
    const double vb = std::max(viewLeft, viewLeft + viewWidth);
    // l and r are the overlap's edges once both spans are ordered: span 5 with width -10 is -5..5,
    // so view 0..20 gives Span{0, 5}.
    const double l = std::max(a, va);
    const double r = std::min(b, vb);
    // With no overlap the width is 0 and the left edge is kept inside the view: span 30..40
    // against view 0..20 gives l = 30, clamped to 20.
    if (!(r > l)) return Span{std::clamp(l, va, vb), 0};
    return Span{l, r - l};
}

std::optional<ViewRequest> zoomRequest(float leftDownX, float leftUpX) {
    const std::int32_t first = roundIter(leftDownX);
    const std::int32_t last = roundIter(leftUpX);
    // A click without movement would ask for a view of width 0.
    if (first == last) return std::nullopt;
    return ViewRequest{0, 0, first, last};
}

PanPress panPress(float x, double scaleLeft, double scaleWidth, std::int16_t orsiIters,
                  std::int32_t rowCount) {
    PanPress p;
    p.rightDownX = roundIter(x);
    // Negative while the right edge lies before the last row: left 100, width 50 and rowCount 200
    // give -50.
    p.panRightSlack = roundIter(scaleWidth + scaleLeft - rowCount);
    // Left 100 and orsiIters 10 give 90 iterations that can come in on the left.
    p.panLeftSlack = roundIter(scaleLeft - orsiIters);
    return p;
}

bool arrowFollows(float x, std::int32_t rightDownX, std::int32_t firstShown, std::int32_t lastShown,
                  std::int32_t panLeftSlack, std::int32_t panRightSlack) {
    if (!(static_cast<double>(firstShown) <= x && x <= static_cast<double>(lastShown)))
        return false;
    const double d = std::fabs(static_cast<double>(x) - rightDownX);
    // A leftward drag follows only while it stays shorter than the room beyond the right edge, and
    // a rightward one only within the room before the left edge; a panLeftSlack of 90 follows
    // drags of less than 90.
    const bool left =
        x < rightDownX && d < std::abs(static_cast<double>(panRightSlack)) && panRightSlack < 0;
    const bool right =
        x > rightDownX && d < std::abs(static_cast<double>(panLeftSlack)) && panLeftSlack > 0;
    return left || right;
}

PressedArrow arrowAtPress(const Arrow& arrow, std::int32_t rightDownX, double y0, double scaleWidth,
                          double scaleHeight) {
    Arrow a = arrow;
    const auto headDX = static_cast<float>(arrowHeadRun * std::fabs(scaleWidth));
    for (int h = 1; h <= 2; ++h) {
        a[h].x2 = rightDownX;
        // The heads start headDX right of the tip, so at a press they point back to it.
        a[h].x1 = a[h].x2 + headDX;
    }
    a[0].x1 = a[0].x2 = rightDownX;
    const double rise = arrowHeadRise * std::fabs(scaleHeight);
    a[1].y1 = y0 - rise;
    a[2].y1 = y0 + rise;
    a[0].y1 = y0;
    for (auto& l : a)
        l.y2 = a[0].y1;
    return {a, headDX};
}

Arrow arrowFollowing(const Arrow& arrow, float x, std::int32_t rightDownX, float headDX) {
    Arrow a = arrow;
    for (auto& l : a)
        l.x2 = x;
    // The heads stay behind the tip: after a press at 100 with headDX 2, a pointer at 150 puts
    // them at 148, and one at 50 puts them at 52.
    const double headX = x >= static_cast<float>(rightDownX) ? static_cast<double>(x) - headDX
                                                             : static_cast<double>(x) + headDX;
    a[1].x1 = a[2].x1 = headX;
    return a;
}

std::optional<ViewRequest> panRequest(float rightUpX, std::int32_t rightDownX,
                                      const PanPress& press, double scaleLeft, double scaleWidth,
                                      std::int16_t orsiIters, std::int16_t maIters) {
    // rightUpX is rounded like every recorded x; the difference of two whole
    // numbers needs no further rounding unless it leaves 32 bits.
    const std::int64_t d64 = static_cast<std::int64_t>(roundIter(rightUpX)) - rightDownX;
    // A difference outside 32 bits rounds to 0 and so moves nothing.
    std::int32_t d = roundIter(static_cast<double>(d64));
    const bool moves = (d > 0 && press.panLeftSlack > 0) || (d < 0 && press.panRightSlack < 0);
    if (!moves) return std::nullopt;
    // Past its slack, d is replaced by the slack plus a margin: panLeftSlack 90, orsiIters 10 and
    // d = 120 give d = 100.
    if (d < 0 && d < press.panRightSlack) d = press.panRightSlack - maIters;
    if (d > 0 && d > press.panLeftSlack) d = press.panLeftSlack + orsiIters;
    ViewRequest r;
    // Both edges shift by d, keeping the width: left 100, width 50 and d = 30 give 70..120.
    r.right = roundIter(scaleLeft + scaleWidth - d);
    r.left = roundIter(scaleLeft - d);
    return r;
}

ViewRequest wholeRangeRequest(std::int32_t barMin, std::int32_t barMax) {
    return ViewRequest{0, 0, barMin, barMax};
}

ScalePoint labelPointOnPlot(double x, double y, double labelLeft, double labelTop,
                            double scaleWidth, double scaleHeight, double plotWidth,
                            double plotHeight) {
    ScalePoint p{static_cast<float>(labelLeft), labelTop};
    if (plotWidth != 0) p.x = static_cast<float>(scaleWidth * x / plotWidth + labelLeft);
    if (plotHeight != 0) p.y = labelTop - scaleHeight * y / plotHeight;
    return p;
}

std::optional<TextClickRedraw> textClickRedraw(std::int32_t column, std::int32_t iteration,
                                               std::int32_t hoverIter, std::int32_t clickedBand,
                                               std::int32_t bandJumpIter, std::int32_t barMin,
                                               std::int32_t barMax) {
    if (column == -1 || iteration == -1) return std::nullopt;
    TextClickRedraw t;
    t.request.column = static_cast<std::int16_t>(column);
    t.request.left = barMin;
    t.request.right = barMax;
    // The cursor comes from a hover at or after barMin, else from the picked iteration when no
    // band was clicked, else from the band's first iteration.
    if (hoverIter >= barMin) {
        t.request.cursor = hoverIter;
        t.cursorIsHoverIter = true;
    } else if (clickedBand == -1) {
        t.plotMouseXToOne = iteration == 0;
        t.request.cursor = iteration;
    } else {
        t.request.cursor = bandJumpIter;
    }
    return t;
}

} // namespace velmora
