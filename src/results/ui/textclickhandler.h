#pragma once
// A click into the results text chooses that line's series for the plot: 100
// ms after the click (one run per click; a double click runs once) the caret
// is widened to the blank-delimited word around it, the series choice finds
// the column, the iteration and the band of the picked cell, and the chosen
// series is drawn over the whole range.

#include "results/core/plotmouse.h"

#include <QObject>

namespace velmora {

struct MonitorData;
struct PlotActions;
class ResultsWindow;

class TextClickHandler : public QObject {
    Q_OBJECT
  public:
    TextClickHandler(ResultsWindow& window, PlotMouseState& state, const PlotActions& actions);

    // A click into rTB: enables rTBclickTimer unless it is already running.
    void click();
    // rTBclickTimer's tick.
    void tick();
    // Widens the selection of rTB to the word around its caret.
    void selectClickedWord();

  private:
    ResultsWindow& window_;
    PlotMouseState& state_;
    const PlotActions& actions_;
    // The release that ends a double click is not a click of its own.
    bool doubleClickRelease_ = false;
};

} // namespace velmora
