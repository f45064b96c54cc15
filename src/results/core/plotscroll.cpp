/*
 * Applies the scroll bars' rules to plain numbers. The guards move a bar's new position away from
 * the other end of the shown range, the label functions turn the scale's edge into text, and the
 * thumb previews set marker, label and rectangle during a drag.
 */
#include "results/core/plotscroll.h"

#include <cstdint>

namespace velmora {

std::optional<std::int32_t> setLeftBeforeScroll(std::int32_t nCurPos, std::int32_t lastShown,
                                                std::int16_t orsiIters, std::int16_t maIters) {
    const double limit = static_cast<double>(lastShown) - orsiIters - maIters;
    // Example: lastShown 500 with orsiIters 10 and maIters 20 gives a limit of 470, so position
    // 480 becomes 470 and 460 gives none.
    if (!(limit < nCurPos)) return std::nullopt;
    // A limit that does not fit 32 bits leaves the position as it was.
    return roundToInt32(limit).value_or(nCurPos);
}

std::optional<std::int32_t> setRightBeforeScroll(std::int32_t nCurPos, std::int32_t firstShown,
                                                 std::int16_t orsiIters, std::int16_t maIters) {
    const double limit = static_cast<double>(firstShown) + orsiIters + maIters;
    if (!(limit > nCurPos)) return std::nullopt;
    return roundToInt32(limit).value_or(nCurPos);
}

ShownNumber leftLabAfterScroll(double scaleLeft, std::int16_t orsiIters, const Separators& sep) {
    // Compared in single precision, as the label shows it; a left below orsiIters shows orsiIters
    // as a whole number.
    const float shown = static_cast<float>(scaleLeft);
    if (shown < static_cast<float>(orsiIters)) return shownWhole(orsiIters);
    return {static_cast<double>(shown), generalTextSingle(shown, sep)};
}

ShownNumber rightLabAfterScroll(double scaleLeft, double scaleWidth, std::int32_t rowCount,
                                const Separators& sep) {
    const float shown = static_cast<float>(scaleLeft + scaleWidth);
    if (shown > static_cast<float>(rowCount)) return shownWhole(rowCount);
    return {static_cast<double>(shown), generalTextSingle(shown, sep)};
}

ThumbPreview leftThumbPreview(std::int32_t nCurPos, double scaleLeft, std::int16_t orsiIters,
                              double previewWidth) {
    ThumbPreview p;
    // The marker appears once the thumb lies left of the plot's current left edge, its label held
    // at orsiIters or above.
    if (scaleLeft > nCurPos) {
        p.marker = true;
        p.label = shownWhole(nCurPos < orsiIters ? static_cast<int>(orsiIters) : nCurPos);
    }
    p.previewLeft = static_cast<double>(nCurPos) - previewWidth;
    return p;
}

ThumbPreview rightThumbPreview(std::int32_t nCurPos, double scaleLeft, double scaleWidth,
                               std::int32_t rowCount) {
    ThumbPreview p;
    // The marker appears once the thumb passes the plot's current right edge, its label held at
    // rowCount or below.
    if (!(scaleLeft + scaleWidth >= nCurPos)) {
        p.marker = true;
        p.label = shownWhole(nCurPos > rowCount ? rowCount : nCurPos);
    }
    p.previewLeft = nCurPos;
    return p;
}

} // namespace velmora
