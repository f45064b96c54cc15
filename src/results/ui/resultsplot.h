#pragma once
// The results plot's routines: replotSeries draws a series with its trend,
// marks and captions; showCursorReadout places the read-out at the cursor;
// chooseSeries turns the selection of the results text into a series. The
// geometry comes from the core (planPlotView, trendStrokes, planReadout,
// chooseSeriesText); this class only applies it to the window's controls.
//
// One instance for the program (the plot's state outlives the window); it
// works on the window the holder has open and does nothing while none is.

#include "common/ui/panelranges.h"
#include "results/core/plotmouse.h"
#include "results/core/plotview.h"

#include <QObject>

#include <cstdint>
#include <optional>

namespace velmora {

struct MonitorData;
struct ResultsSelection;
class ResultsWindow;
class ResultsWindowHolder;
class Toolkit;

// The range boxes as designed (texts and band colours): what the plot reads when
// there is no monitoring panel, and what tests and benchmarks hand a window.
PanelRanges designPanelRanges();

class ResultsPlot : public QObject {
    Q_OBJECT
  public:
    // Draws the data set the holder shows, with the holder's selection.
    ResultsPlot(Toolkit& toolkit, ResultsWindowHolder& holder, PanelRangesReader panel,
                QObject* parent = nullptr);

    // The view state shared by the replot, the read-out and the mouse.
    PlotViewState& state() { return state_; }
    const PlotViewState& state() const { return state_; }

    // Redraws `column`: left = right = 0 is the whole file from the cursor on,
    // anything else a window. Returns the four as used. Without a sound view
    // (no data, a column out of range, an empty window) nothing is drawn, the
    // plot keeps what it shows and the request comes back unchanged; so too
    // while the series' windows are to come, and it is drawn once they are in
    // (redrawShown).
    ViewRequest replotSeries(const ViewRequest& request);
    // The read-out at `cursor`; returns the cursor clamped to orsiIters..rowCount.
    std::int32_t showCursorReadout(std::int16_t column, std::int32_t cursor);
    // Makes the fourteen read-out controls visible.
    void showReadoutControls();
    // The vertical axis in decades (true) or linear for the source shown,
    // remembered for it while the window is open; what is drawn is drawn
    // again, the same iterations with the read-out where it stood. Each source
    // starts as logAxisByDefault says. Without an open window only the view
    // state's logAxis is set (the window's first drawing then decides).
    void setLogAxis(bool inDecades);
    // The series of the results text's selection, handed back without drawing
    // (both -1 when none matches).
    SeriesPick chooseSeries();
    // The data set shown gained rows at its end since the last drawing: a
    // view that reached the last iteration grows to the new one (the cursor
    // keeps to the last iteration when it stood there), a view further back
    // stays as drawn and nothing is painted. The scroll bars span the new rows.
    void refreshGrown();

  public slots:
    // A new file is shown with its first table line selected: draw its series.
    void chooseFirstSeries();
    // The selected series, if any, drawn again over the whole file from its
    // cursor (a resize, APPLY, another data set): true when it was drawn.
    bool replotSelected();
    // What is drawn, drawn again (the same iterations, the read-out where it
    // stood): the data set shown gained what the drawing reads. A series
    // chosen while its windows were still to come is drawn now.
    void redrawShown();

  private:
    ResultsWindow* window() const;
    // replotSeries; none when nothing was drawn.
    std::optional<ViewRequest> draw(const ViewRequest& request);
    const MonitorData& data() const;
    ResultsSelection& selection() const;
    // The series choice; with `draw` the chosen series is drawn over the whole file.
    SeriesPick choose(bool draw);
    // The range boxes of the panel, or as designed when there is none.
    PanelRanges ranges() const;
    // The view state's axis becomes the one chosen for the source shown when
    // another source is shown than at the last drawing.
    void followShownSource(ResultsWindow& w);
    // The check box shows the axis; it is hidden for a source shown as designed.
    void showLogAxisBox(ResultsWindow& w);

    Toolkit& toolkit_;
    ResultsWindowHolder& holder_;
    PanelRangesReader panel_;
    PlotViewState state_;
    // What the drawn view was asked with (whole file: left = right = 0), so
    // that a switch of the axis draws the same view.
    ViewRequest drawnRequest_;
    // The last iteration of the drawn view and the data set's rows then.
    std::int32_t drawnLastIter_ = 0;
    std::int32_t drawnRows_ = 0;
    // A view asked for while its series' windows were to come (see
    // MonitorData::windowsComing): drawn once they are there.
    std::optional<ViewRequest> waiting_;
};

} // namespace velmora
