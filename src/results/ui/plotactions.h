#pragma once
// The routines of the results plot that the mouse, the scroll bars and the
// text click call: the redraw, the read-out and the series choice. Whoever
// draws the plot gives them; a routine not given is skipped, so the window
// works (without redraws) before a plot painter is attached.
//
// Every argument is the caller's variable: the routine writes back the value
// it used (a clamped cursor, a clamped window, the chosen column).

#include <cstdint>
#include <functional>

class QWidget;

namespace velmora {

struct PlotActions {
    // replotSeries(column, cursor, left, right)
    std::function<void(std::int16_t&, std::int32_t&, std::int32_t&, std::int32_t&)> replotSeries;
    // showCursorReadout(column, cursor)
    std::function<void(std::int16_t&, std::int32_t&)> showCursorReadout;
    // chooseSeries(column, iteration): both -1 when nothing is chosen
    std::function<void(std::int32_t&, std::int32_t&)> chooseSeries;
    // The main window, raised together with the results window.
    std::function<QWidget*()> mainWindow;
};

} // namespace velmora
