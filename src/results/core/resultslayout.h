#pragma once
// Geometry of the results window that does not depend on any widget: the
// design rectangles of its controls, the horizontal layout of a resize, the
// overlay placement inside the plot after it, and the scroll ranges of the two
// bars that bound the view. Window geometry is in twips; the plot's overlay in
// the plot's own scale (x = iteration, y = mirrored value).

#include <cstdint>

namespace velmora {

struct DesignRect {
    double left, top, width, height;
};

// Where the results window's controls stand as it is designed (twips; the
// legend bar cDotBar in the plot's design scale, which is twips as well).
namespace resultsDesign {
constexpr double innerWidth = 19365;
constexpr double innerHeight = 7485;
constexpr DesignRect rTB{0, 0, 19350, 2325};
constexpr DesignRect LeftLab{0, 2325, 600, 300};
constexpr DesignRect RightLab{18750, 2325, 600, 300};
constexpr DesignRect lPB{810, 2320, 6630, 330};
constexpr DesignRect ZoomAll{9135, 2320, 510, 330};
constexpr DesignRect rPB{11970, 2320, 6630, 330};
constexpr DesignRect yellowL{0, 2340, 5000, 330};
constexpr DesignRect yellowR{14310, 2340, 4995, 330};
constexpr DesignRect Plot{0, 2650, 19350, 4815};
constexpr DesignRect cDotBar{765, 4410, 14190, 240};
constexpr double dotDescLeft[5] = {11235, 8475, 5745, 3000, 255};
constexpr double dPE2Left[5] = {11025, 8280, 5550, 2800, 50};
constexpr double dPE2Top = 30;
constexpr double dotSize = 180;  // dPE and dPE2: circles 180 x 180
constexpr double wDotSize = 300; // the white cursor dot
} // namespace resultsDesign

// The check box of the axis in decades (twips): in the plot's bottom right
// corner, on the row of the legend bar. At the design width it stands right
// of the legend bar.
constexpr struct { double width, height; } logAxisBoxSize{750, 240};

// The smallest outer size a layout leaves the window (twips).
constexpr float resultsMinimumSize = 5000;

struct OuterSize {
    float width, height;
};
// Step 1 of a layout: unless both sides are at least the minimum, a side below
// it grows to it.
OuterSize grownToMinimum(OuterSize outer);

// The lefts, tops and widths a layout gives (twips, single precision as the
// controls take them). Heights and the tops of rTB, the scroll-bar row and the
// plot keep their design values.
struct ResultsRowLayout {
    float rTBWidth;
    float plotLeft, plotWidth;
    float leftLabLeft, rightLabLeft, labTop; // LeftLab and RightLab share the top
    float lPBLeft, lPBWidth;
    float zoomAllLeft;
    float rPBLeft, rPBWidth;
    float yellowLLeft, yellowRLeft;
};
// From the window's outer width (after grownToMinimum) and the thickness of its
// vertical sizing border. A width below 0 means the control cannot take it: the
// window skips that step.
ResultsRowLayout resultsRowLayout(float outerWidth, std::int16_t sideFrameTwips);

// A user scale of the plot: left and top edge, width and height.
struct PlotScale {
    double left = 0, top = 0, width = 0, height = 0;
    bool operator==(const PlotScale&) const = default;
};

// The overlay items a layout re-places inside the plot, in the plot's scale.
struct PlotOverlayLayout {
    float sLineY1, sLineY2;                     // the vertical line, top to bottom edge
    float sLineBTop, sLineBWidth, sLineBHeight; // both shading rectangles
    float cDotBarLeft, cDotBarTop;              // legend bar centred on the bottom edge
};
// `plotWidth`, `plotHeight`: the plot's outer size in twips, taken as they are
// in the scale; `barWidth`, `barHeight`: the legend bar's size in scale units.
PlotOverlayLayout plotOverlayLayout(const PlotScale& scale, float plotWidth, float plotHeight,
                                    float barWidth, float barHeight);

// A window-standard scroll range: the position runs from min to max - page + 1
// (a negative page counts as none). The scroll-bar object keeps its bars by it.
struct ScrollRange {
    std::int32_t min = 0, max = 0, page = 0, smallChange = 0;
    bool operator==(const ScrollRange&) const = default;
    // The highest position the bar keeps (never below min).
    std::int32_t lastPosition() const;
    // `pos` held within min..lastPosition().
    std::int32_t clamp(std::int64_t pos) const;
};
// The bars as the window opens, before any data: from 3 to twice the inner
// width, a page of the inner width, a step of 10.
ScrollRange provisionalScrollRange(std::int32_t innerWidthTwips);
// Both bars over the whole data: from 1 - orsiIters to rowCount + 2 orsiIters - 1
// with a page of 2 orsiIters and a step of maIters, so a position runs from
// 1 - orsiIters to rowCount. orsiIters is at most 16383 (the parameter check
// refuses more), so the range fits the bars.
ScrollRange wholeDataScrollRange(std::int32_t rowCount, std::int16_t orsiIters,
                                 std::int16_t maIters);

} // namespace velmora
