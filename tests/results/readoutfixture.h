#pragma once
// A small data set for the cursor read-out: 2000 iterations, ORSI 500, moving
// average 50, one analysed series in column 2 whose trend and window extremes
// a test sets where it needs them; labels are 10 plot units wide per character
// and half a value unit high.

#include "results/core/readout.h"
#include "series/core/monitordata.h"

#include <string>
#include <string_view>

namespace velmora {

inline LabelSize measure(std::string_view text) {
    return {10.0 * static_cast<double>(text.size()), 0.5};
}

inline MonitorData readoutSet(const std::string& title) {
    MonitorData d;
    d.csvKind = DataKind::residuals;
    d.columnCount = 2;
    d.columnTitles = {"", "Time (s)", title};
    d.rowCount = 2000;
    d.orsiIters = 500;
    d.maIters = 50;
    d.rawSeries.reset(2);
    d.sizeDerived([](int k) { return k == 2; });
    return d;
}

// The trend at `it`, and the window extremes as trend values two and one
// iterations before it (the window reads them from the trend).
inline void setAt(MonitorData& d, int it, double trend, double lo, double hi) {
    d.maSeries.column(2)[static_cast<std::size_t>(it)] = trend;
    d.maSeries.column(2)[static_cast<std::size_t>(it) - 2] = lo;
    d.maSeries.column(2)[static_cast<std::size_t>(it) - 1] = hi;
    d.windowMinBack.column(2)[static_cast<std::size_t>(it)] = 2;
    d.windowMaxBack.column(2)[static_cast<std::size_t>(it)] = 1;
}

} // namespace velmora
