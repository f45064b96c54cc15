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

inline void setAt(MonitorData& d, int it, double trend, double lo, double hi) {
    d.maSeries.column(2)[it] = trend;
    d.windowMin.column(2)[it] = lo;
    d.windowMax.column(2)[it] = hi;
}

} // namespace velmora
