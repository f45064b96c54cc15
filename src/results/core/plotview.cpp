#include "results/core/plotview.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace velmora {

namespace {

struct Extremes {
    double lowest = 1e9, highest = -1e9; // raw and trend together
    float maMin = 1e9F, maMax = -1e9F;   // trend, in single precision
};

Extremes linearExtremes(const double* raw, const double* trend, std::int32_t first,
                        std::int32_t last) {
    Extremes e;
    for (std::int32_t it = first; it <= last; ++it) {
        const double r = raw[it];
        const double m = trend[it];
        if (r < e.lowest) e.lowest = r;
        if (r > e.highest) e.highest = r;
        if (m < e.lowest) e.lowest = m;
        if (m > e.highest) e.highest = m;
        const auto mf = static_cast<float>(m);
        if (mf < e.maMin) e.maMin = mf;
        if (mf > e.maMax) e.maMax = mf;
    }
    return e;
}

// The extremes in decades: the logarithms of the smallest and largest value
// above 0 (the logarithm rises with the value, so one is taken of each end).
// A trend with no value above 0 in view takes the extremes of the raw values.
// None when no value in view is above 0: the window is then drawn linear.
std::optional<Extremes> logExtremes(const double* raw, const double* trend, std::int32_t first,
                                    std::int32_t last) {
    constexpr double none = std::numeric_limits<double>::infinity();
    double low = none, high = 0, maLow = none, maHigh = 0;
    for (std::int32_t it = first; it <= last; ++it) {
        const double r = raw[it];
        const double m = trend[it];
        if (r > 0) {
            low = std::min(low, r);
            high = std::max(high, r);
        }
        if (m > 0) {
            maLow = std::min(maLow, m);
            maHigh = std::max(maHigh, m);
        }
    }
    if (!(high > 0) && !(maHigh > 0)) return std::nullopt;
    Extremes e;
    e.lowest = std::log10(std::min(low, maLow));
    e.highest = std::log10(std::max(high, maHigh));
    e.maMin = static_cast<float>(maHigh > 0 ? std::log10(maLow) : e.lowest);
    e.maMax = static_cast<float>(maHigh > 0 ? std::log10(maHigh) : e.highest);
    return e;
}

} // namespace

std::string stableCaption(const std::string& rangeText, std::int32_t firstIter) {
    if (firstIter != 0)
        return "1st " + rangeText + "% stable at " + std::to_string(firstIter) + "i";
    return stableIterationCaption(rangeText);
}

PlotView planPlotView(const MonitorData& data, const PlotViewState& state, std::int16_t column,
                      std::int32_t cursor, std::int32_t left, std::int32_t right,
                      const std::array<std::string, 5>& rangeTexts) {
    PlotView v;
    v.column = column;
    v.cursor = cursor;
    v.left = left;
    v.right = right;
    const std::int32_t rows = data.rowCount;
    const std::int32_t orsi = data.orsiIters;
    const std::int32_t ma = data.maIters;

    std::int16_t col = column;
    std::int32_t cur = cursor;
    std::int32_t first = 0;
    std::int32_t last = 0;
    double edgeLeft = 0;
    double width = 0;
    const bool wholeFile = left == 0 && right == 0;
    if (wholeFile) {
        if (cur <= orsi) {
            cur = orsi;
            first = orsi;
            v.resetMouseX = true;
        } else if (cur == rows) {
            first = orsi;
        } else {
            first = cur;
        }
        last = rows;
        edgeLeft = first - orsi;
        width = rows - edgeLeft + ma;
        v.leftLab = shownWhole(first);
        v.rightLab = shownWhole(rows);
    } else {
        last = std::min(right, rows);
        first = std::max(left, orsi);
        if (col == 0) col = static_cast<std::int16_t>(state.lastPlotColumn);
        if (cur == 0) cur = state.lastCursorIter;
        edgeLeft = first == orsi ? 0 : first;
        width = last == rows ? rows - edgeLeft + ma : last - edgeLeft;
        v.leftLab = shownWhole(first);
        v.rightLab = shownWhole(last);
    }

    // Nothing sound to draw: the plot keeps what it shows.
    const bool loaded = rows >= 1 && col >= 1 && col <= data.columnCount &&
                        data.rawSeries.hasColumn(col) && data.maSeries.hasColumn(col);
    if (!loaded || first > last || !(width > 0)) {
        v.resetMouseX = false;
        return v;
    }

    // Extremes over the drawn iterations, raw and trend together.
    const double* raw = data.rawSeries.column(col).data();
    const double* trend = data.maSeries.column(col).data();
    std::optional<Extremes> inDecades;
    if (state.logAxis) inDecades = logExtremes(raw, trend, first, last);
    const Extremes e = inDecades ? *inDecades : linearExtremes(raw, trend, first, last);
    const ValueAxis axis{inDecades.has_value()};
    const double lowest = e.lowest, highest = e.highest;

    // Vertical scale: 12 % of the range above the highest value, 7 % below the
    // lowest. A flat range gets a band of 1 % of the value (1 at 0) with the
    // line in the middle instead of a height of 0. In decades all of this is
    // on the logarithms.
    const auto r = static_cast<float>(highest - lowest);
    double top = 0, height = 0;
    if (r > 0 && std::isfinite(r)) {
        top = lowest - 0.12 * static_cast<double>(r);
        height = (highest - lowest) + 0.19 * static_cast<double>(r);
    } else {
        const double half = lowest != 0 ? std::fabs(lowest) * 0.01 : 1.0;
        top = lowest - half;
        height = 2 * half;
    }
    v.drawable = true;
    v.column = col;
    v.cursor = cur;
    if (!wholeFile) {
        v.left = first;
        v.right = last;
    } else {
        v.right = rows;
    }
    v.firstIter = first;
    v.lastIter = last;
    v.scale = {edgeLeft, top, width, height};
    v.mirrorSum = lowest + highest;
    v.maMin = e.maMin;
    v.maMax = e.maMax;
    v.axis = axis;
    // LeftLab shows `first` and RightLab `last` in both modes.
    const bool whole = first <= orsi && last >= rows;
    v.background = whole ? wholeRangeBackground : partRangeBackground;

    for (int k = 0; k < 5; ++k) {
        const auto i = static_cast<std::size_t>(k);
        v.captions[i] = stableCaption(rangeTexts[i], data.bandJump(col, k));
        const std::int32_t at = data.firstBand(col, k);
        const double markValue = data.maSeries.at(col, at);
        v.markShown[i] = axis.places(markValue);
        v.marks[i] = {static_cast<double>(at),
                      v.markShown[i] ? v.mirrorSum - axis.of(markValue) : v.mirrorSum};
    }
    return v;
}

} // namespace velmora
