#pragma once
// The plot's scale and its mapping to the pixels of the widget that shows it.
// A user scale gives the left and top edge and the width and height in plot
// units (x = iteration, y = mirrored value); pixels count from the widget's
// top left corner. A negative size mirrors.
//
// Whole pixels must fit an int: a point whose pixel lies more than a million
// pixels off the plot (values near the ends of a double) is held at a million
// pixels, where nothing of it shows, and a NaN goes to the far left or top.

#include "results/core/resultslayout.h"

namespace velmora {

// The vertical axis of the plot: values as they are, or in decades, where a
// value v stands at log10 v. In decades a value at or below 0 has no place.
struct ValueAxis {
    bool log = false;
    // Whether the axis can place `value`.
    bool places(double value) const { return !log || value > 0; }
    // Axis units of a value the axis places (log10 v in decades; NaN for one
    // it does not place).
    double of(double value) const;
    // The value at axis units `a` (10^a in decades, at most the largest double).
    double valueAt(double a) const;
    bool operator==(const ValueAxis&) const = default;
};

// A pixel position (not rounded) or a position in plot units.
struct PlotXY {
    double x = 0, y = 0;
    bool operator==(const PlotXY&) const = default;
};

// The hold of a pixel coordinate: within +/- heldPixels, NaN at -heldPixels.
constexpr double heldPixels = 1e6;
double heldPixel(double px);

class PlotMapping {
  public:
    PlotMapping() = default;
    // `scale` shown on a widget of `pxWidth` x `pxHeight` pixels. A scale
    // width or height of 0 maps nothing sound; callers keep such scales out.
    PlotMapping(const PlotScale& scale, int pxWidth, int pxHeight)
        : scale_(scale), pxWidth_(pxWidth), pxHeight_(pxHeight) {}

    const PlotScale& scale() const { return scale_; }
    int pxWidth() const { return pxWidth_; }
    int pxHeight() const { return pxHeight_; }

    // Plot units -> pixels, held (see heldPixel).
    PlotXY toPx(PlotXY at) const;
    // Pixels -> plot units. A widget of no pixels counts as one pixel wide.
    PlotXY toScale(PlotXY px) const;
    // Plot units per pixel across and down (a widget of no pixels counts as one).
    double unitsPerPxX() const;
    double unitsPerPxY() const;

  private:
    PlotScale scale_;
    int pxWidth_ = 0, pxHeight_ = 0;
};

} // namespace velmora
