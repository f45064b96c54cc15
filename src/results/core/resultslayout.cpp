/*
 * Computes the results window's layout as plain numbers: a minimum outer size, the horizontal
 * places of the row controls from the outer width, the overlay placement inside the plot from its
 * scale, and the scroll ranges of the view bars. The functions share no state; a caller grows the
 * size with grownToMinimum before handing its width to resultsRowLayout, and ScrollRange::clamp
 * takes its upper bound from lastPosition.
 */
#include "results/core/resultslayout.h"

#include <algorithm>

namespace velmora {

OuterSize grownToMinimum(OuterSize outer) {
    if (outer.width >= resultsMinimumSize && outer.height >= resultsMinimumSize) return outer;
    if (outer.width < resultsMinimumSize) outer.width = resultsMinimumSize;
    if (outer.height < resultsMinimumSize) outer.height = resultsMinimumSize;
    return outer;
}

// Both widths drop the border on each side. For example, outer 19650 with side 150 gives plotWidth
// 19350 and lPBWidth 19350/2 - 600 - 255 = 8820, so zoomAllLeft is 9420 and rPBLeft is 9930, which
// leaves 600 twips to the right of rPB, as lPBLeft does on the left.
ResultsRowLayout resultsRowLayout(float outerWidth, std::int16_t sideFrameTwips) {
    using namespace resultsDesign;
    ResultsRowLayout l{};
    const float side = sideFrameTwips;
    l.rTBWidth = outerWidth - 2 * side;
    l.plotLeft = 0;
    l.plotWidth = outerWidth - 2 * side;
    l.leftLabLeft = l.plotLeft + 50;
    l.rightLabLeft = l.plotLeft + l.plotWidth - static_cast<float>(RightLab.width) - 50;
    l.labTop = static_cast<float>(lPB.top) + 100;
    l.lPBLeft = l.plotLeft + 600;
    l.lPBWidth = l.plotWidth / 2 + l.plotLeft - l.lPBLeft - static_cast<float>(ZoomAll.width) / 2;
    l.rPBWidth = l.lPBWidth;
    l.zoomAllLeft = l.lPBLeft + l.lPBWidth;
    l.rPBLeft = l.zoomAllLeft + static_cast<float>(ZoomAll.width);
    l.yellowLLeft = l.plotLeft;
    l.yellowRLeft = l.plotLeft + l.plotWidth - static_cast<float>(yellowR.width);
    return l;
}

PlotOverlayLayout plotOverlayLayout(const PlotScale& scale, float plotWidth, float plotHeight,
                                    float barWidth, float barHeight) {
    const auto top = static_cast<float>(scale.top);
    const auto height = static_cast<float>(scale.height);
    const auto left = static_cast<float>(scale.left);
    const auto width = static_cast<float>(scale.width);
    PlotOverlayLayout o{};
    o.sLineY1 = top;
    o.sLineY2 = top + height;
    o.sLineBTop = top;
    o.sLineBWidth = 2 * plotWidth;
    o.sLineBHeight = plotHeight;
    // The bar is centred on the scale's horizontal middle and sits flush on its bottom edge: left
    // 0, width 1000 and barWidth 200 give 400.
    o.cDotBarLeft = left + width / 2 - barWidth / 2;
    o.cDotBarTop = top + height - barHeight;
    return o;
}

std::int32_t ScrollRange::lastPosition() const {
    // A negative page is no page at all.
    const std::int64_t last = std::int64_t(max) - std::max(page, 0) + 1;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(last, min, INT32_MAX));
}

std::int32_t ScrollRange::clamp(std::int64_t pos) const {
    // The position is taken as 64-bit, so a value outside the int32 range is still held to the
    // range.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(pos, min, lastPosition()));
}

ScrollRange provisionalScrollRange(std::int32_t innerWidthTwips) {
    return {3, 2 * innerWidthTwips, innerWidthTwips, 10};
}

ScrollRange wholeDataScrollRange(std::int32_t rowCount, std::int16_t orsiIters,
                                 std::int16_t maIters) {
    const std::int32_t orsi = orsiIters;
    // For example, rowCount 500 and orsiIters 20 give min -19, max 539 and page 40, so
    // lastPosition is 500.
    return {1 - orsi, rowCount + 2 * orsi - 1, 2 * orsi, maIters};
}

} // namespace velmora
