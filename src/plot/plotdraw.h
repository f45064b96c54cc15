#pragma once
// The results window of one analysed data set, drawn offscreen as the
// monitoring cycle shows a new file: what velmora-plot and the case report
// draw their series with.
#include "plot/plotoptions.h"
#include "series/core/monitordata.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace velmora {
class ResultsWindow;
class Toolkit;
} // namespace velmora

namespace velmora::cli {

// What the window is given: the data set and its analysed results text.
struct Shown {
    const MonitorData* data = nullptr;
    std::string header, table;
    std::vector<ColouredRange> ranges;
    std::int16_t maxTitleLength = 0;
};

// Shows `s` in a results window of its own, draws series `column` (a line of
// the results table) with the view `o` asks for, and hands the window to
// `use`; returns what `use` returns. The window is gone afterwards.
int drawSeries(Toolkit& toolkit, const PlotOptions& o, const Shown& s, const MonitorBoxTexts& boxes,
               const std::string& settingsFolder, int column,
               const std::function<int(ResultsWindow&)>& use);

} // namespace velmora::cli
