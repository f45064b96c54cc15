#pragma once
// The two scroll bars above the results plot as rules on plain numbers: the
// guards that keep the first and last iteration shown at least
// orsiIters + maIters apart, the end labels after a move, and the preview
// while a thumb is dragged (the yellow rectangle and the markers behind the
// end labels). Bar positions are iterations.

#include "common/core/numbertext.h"
#include "results/core/plotviewstate.h"

#include <cstdint>
#include <optional>
#include <string>

namespace velmora {

// SetLeftBeforeScrollPlot: a left bar position closer than orsiIters + maIters
// to `lastShown` is moved back to that distance. The moved position (the bar
// is then set to it), or none when `nCurPos` keeps its distance.
std::optional<std::int32_t> setLeftBeforeScroll(std::int32_t nCurPos, std::int32_t lastShown,
                                                std::int16_t orsiIters, std::int16_t maIters);
// SetRightBeforeScrollPlot: the same for the right bar against `firstShown`.
std::optional<std::int32_t> setRightBeforeScroll(std::int32_t nCurPos, std::int32_t firstShown,
                                                 std::int16_t orsiIters, std::int16_t maIters);

// LeftLab after a left bar move: the plot's new scale left as a
// single-precision number, or orsiIters when that is below it.
ShownNumber leftLabAfterScroll(double scaleLeft, std::int16_t orsiIters, const Separators& sep);
// RightLab after a right bar move: the scale's right edge, or rowCount when
// that is beyond it.
ShownNumber rightLabAfterScroll(double scaleLeft, double scaleWidth, std::int32_t rowCount,
                                const Separators& sep);

// While a thumb is dragged: the marker behind the end label and, when it
// shows, the label's new text; the left edge of the yellow preview rectangle.
struct ThumbPreview {
    bool marker = false;
    std::optional<ShownNumber> label; // unchanged when empty
    double previewLeft = 0;
};
// Left thumb at `nCurPos` (after its guard); `previewWidth` is the width of
// the preview rectangle, whose right edge goes to nCurPos.
ThumbPreview leftThumbPreview(std::int32_t nCurPos, double scaleLeft, std::int16_t orsiIters,
                              double previewWidth);
// Right thumb: the rectangle's left edge goes to nCurPos.
ThumbPreview rightThumbPreview(std::int32_t nCurPos, double scaleLeft, double scaleWidth,
                               std::int32_t rowCount);

} // namespace velmora
