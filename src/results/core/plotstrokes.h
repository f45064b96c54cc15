#pragma once
// The lines of a replot as polylines in plot coordinates: the raw series as
// one polyline, the trend line as runs of one band each. Where several
// iterations fall on one pixel column only the first, the lowest, the highest
// and the last of them are kept, in their order: the polyline through these
// covers the same pixels of that column as the one through all of them, and
// the segments into and out of the column are unchanged. A million-iteration
// series so becomes a few thousand points.
//
// With the axis in decades a point stands at y = mirrorSum - log10 of its
// value, and a value at or below 0 breaks the line: the next value above 0
// starts a new one.

#include "results/core/plotview.h"

#include <cstdint>
#include <vector>

namespace velmora {

// Points joined by straight segments; one point: a dot.
using Polyline = std::vector<PlotPoint>;

struct StrokeRun {
    std::int16_t band = 0; // colour of every segment of the run
    Polyline points;
};

// How iterations map to pixel columns of the plot: column of x is
// floor((x - scale.left) * pixelsAcross / scale.width). `reduce` false keeps
// every point (the reference the reduced picture is compared with).
struct PixelColumns {
    PlotScale scale;
    int pixelsAcross = 1;
    bool reduce = true;
};

// The raw line: (it, mirrorSum - raw[it]) for it = first..last. One polyline
// on a linear axis; in decades one for each stretch of values above 0.
std::vector<Polyline> rawStroke(const double* raw, std::int32_t first, std::int32_t last,
                                double mirrorSum, const PixelColumns& px,
                                const ValueAxis& axis = {});

// The trend line. The pen starts at (first, mirrorSum - trend[first]) with a
// dot in `startBand`; then each iteration first..last adds a segment from the
// pen to its point in the colour of its own band. An iteration of band
// zeroTrendBand adds nothing and leaves the pen where it is. `bands` may be
// null (a column outside the analysis: band 0 everywhere). In decades a trend
// value at or below 0 (band zeroTrendBand among them) lifts the pen instead:
// the next value above 0 starts a new run, and there is no start dot when
// the first value is not above 0.
std::vector<StrokeRun> trendStrokes(const double* trend, const BandIndex* bands,
                                    std::int16_t startBand, std::int32_t first, std::int32_t last,
                                    double mirrorSum, const PixelColumns& px,
                                    const ValueAxis& axis = {});

} // namespace velmora
