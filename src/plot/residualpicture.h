#pragma once
// The residuals of a run on one picture: every field's initial residual over
// the iterations, the vertical axis in decades, each field in its own colour
// with a legend.
#include "series/core/monitordata.h"

#include <QImage>

namespace velmora::cli {

// The residual columns of `data` (2..columnCount); a null image when it has
// no row or no residual above 0.
QImage residualPicture(const MonitorData& data, int width = 1000, int height = 480);

} // namespace velmora::cli
