#pragma once
// The routines of the results plot that the mouse, the scroll bars and the
// text click call: the redraw, the read-out and the series choice. Whoever
// draws the plot gives them; a routine not given is skipped, so the window
// works (without redraws) before a plot painter is attached.
//
// Each routine returns what it used: the redraw its column, cursor and window
// as clamped, the read-out its clamped cursor, the choice its column and
// iteration.

#include "results/core/plotmouse.h"

#include <cstdint>
#include <functional>

class QWidget;

namespace velmora {

struct PlotActions {
    // replotSeries(column, cursor, left, right)
    std::function<ViewRequest(const ViewRequest&)> replotSeries;
    // showCursorReadout(column, cursor): the cursor as clamped
    std::function<std::int32_t(std::int16_t, std::int32_t)> showCursorReadout;
    // The series of the results text's selection, not drawn.
    std::function<SeriesPick()> chooseSeries;
    // The main window, raised together with the results window.
    std::function<QWidget*()> mainWindow;
};

} // namespace velmora
