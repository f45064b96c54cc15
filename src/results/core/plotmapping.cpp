#include "results/core/plotmapping.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace velmora {

double ValueAxis::of(double value) const {
    if (!log) return value;
    return value > 0 ? std::log10(value) : std::numeric_limits<double>::quiet_NaN();
}

double ValueAxis::valueAt(double a) const {
    if (!log) return a;
    // Held to the doubles: a position a little beyond the largest value (its
    // logarithm rounded up) still reads as a number.
    return std::min(std::pow(10.0, a), std::numeric_limits<double>::max());
}

double heldPixel(double px) {
    return std::isnan(px) ? -heldPixels : std::clamp(px, -heldPixels, heldPixels);
}

PlotXY PlotMapping::toPx(PlotXY at) const {
    const double sx = pxWidth_ / scale_.width;
    const double sy = pxHeight_ / scale_.height;
    return {heldPixel((at.x - scale_.left) * sx), heldPixel((at.y - scale_.top) * sy)};
}

PlotXY PlotMapping::toScale(PlotXY px) const {
    return {scale_.left + px.x * unitsPerPxX(), scale_.top + px.y * unitsPerPxY()};
}

double PlotMapping::unitsPerPxX() const {
    return scale_.width / std::max(1, pxWidth_);
}

double PlotMapping::unitsPerPxY() const {
    return scale_.height / std::max(1, pxHeight_);
}

} // namespace velmora
