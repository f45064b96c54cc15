#pragma once
// Draws the lines of a replot into the plot's retained drawing: the raw
// series yellow and 1 pixel wide, the trend runs 3 pixels wide in the colour
// of their band. Points are in the plot's scale; no antialiasing, as the
// picture box drew.

#include "results/core/plotstrokes.h"

#include <QColor>
#include <QImage>

#include <array>
#include <vector>

namespace velmora {

// Colours of bands 0..5 (band 5 black).
using BandPens = std::array<QColor, 6>;

void paintSeriesLines(QImage& image, const PlotScale& scale, const std::vector<Polyline>& raw,
                      const std::vector<StrokeRun>& trend, const BandPens& bandColours);

} // namespace velmora
