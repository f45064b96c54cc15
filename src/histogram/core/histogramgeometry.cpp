/*
 * Works out where and in what colour the bar picture draws, in the 0..1 scale. barBoundary fixes
 * each range's edges, and barRect, the separators and the average and POI text positions all
 * derive from it, so changing it moves bars, lines and texts together.
 */
#include "histogram/core/histogramgeometry.h"

namespace velmora {

namespace {
// Bar colours; orange differs from the orange of the table rows on purpose.
constexpr Rgb kBarColours[kRangeCount] = {{0, 0, 0},     {0, 0, 255}, {0, 255, 0},    {255, 255, 0},
                                          {255, 165, 0}, {255, 0, 0}, {255, 255, 255}};
} // namespace

float barBoundary(int k) {
    if (k < 0) return 0.0f;
    if (k >= kRangeCount - 1) return 1.0f;
    // The division is done in double and then narrowed to float. For example, k = 2 gives 3/7,
    // about 0.4286, and k = 5 gives 6/7.
    return static_cast<float>((k + 1) / 7.0);
}

BarRect barRect(int k, const HistogramResult& r) {
    const double share = static_cast<double>(r.rangeShare[static_cast<std::size_t>(k)]);
    // Since y grows downward, the top is 1 minus the share: a share of 0.25 gives top 0.75. The
    // left edge is boundary k - 1, so bar 0 starts at f(-1) = 0.
    return {barBoundary(k - 1), 1.0 - share, barBoundary(k), 1.0};
}

Rgb barLineColour(int k) {
    return kBarColours[k];
}

Rgb barFillColour(int k) {
    return k == kRangeCount - 1 ? kBlack : kBarColours[k];
}

std::optional<Rgb> rowBackground(int k) {
    switch (k) {
    case 0:
        return kBlack;
    case 1:
        return Rgb{0, 0, 255};
    case 2:
        return Rgb{0, 255, 0};
    case 3:
        return Rgb{255, 255, 0};
    case 4:
        return Rgb{255, 128, 0};
    case 5:
        return Rgb{255, 0, 0};
    case 7:
        return Rgb{192, 192, 192};
    default:
        // Row 6 has no case and lands here, as do rows outside 0..7.
        return std::nullopt;
    }
}

std::optional<Rgb> rowTextColour(int k) {
    if (k == 0 || k == 1) return kWhite;
    if (k == 2) return kBlack;
    return std::nullopt;
}

ScalePoint captionPosition(double width) {
    return {0.5 - width / 2, 0};
}

VerticalLine separatorLine(int k, double h) {
    // Only separators 2 and 3 start lower, at 2.4 caption heights; the rest reach y = 0.
    const double top = (k == 2 || k == 3) ? 2.4 * h : 0.0;
    return {barBoundary(k), 1.0, top};
}

ScalePoint titlePosition(double titleWidth, double h) {
    return {0.5 - titleWidth / 2, 1.05 * h};
}

ScalePoint averagePosition(int k, double textWidth, double h) {
    // f(0) is one bar's width (1/7), so f(k) - f(0)/2 is the middle of bar k. For k = 0 that is
    // 1/14, and the text's half width is then taken off.
    return {static_cast<double>(barBoundary(k)) - static_cast<double>(barBoundary(0)) / 2 -
                textWidth / 2,
            2.4 * h};
}

ScalePoint poiScalePosition(int k, double textWidth) {
    return {static_cast<double>(barBoundary(k)) - textWidth / 2, 0};
}

ScalePoint unitLeftPosition() {
    return {0.005, 0};
}

ScalePoint unitRightPosition(double unitWidth) {
    return {0.995 - unitWidth, 0};
}

} // namespace velmora
