#pragma once
// Owns the one results window of the program: creates it on first use and
// again after the user closed it, and keeps what outlives one opening
// (placedOnce, the saved rectangle, Timer1000's memory, the plot's state).

#include "common/ui/panelranges.h"
#include "results/core/resultsselection.h"
#include "results/ui/resultsplot.h"
#include "results/ui/resultswindowmemory.h"

#include <QObject>
#include <QPointer>

namespace velmora {

struct ProgramValues;
struct MonitorData;
class ResultsWindow;
class Toolkit;

class ResultsWindowHolder : public QObject {
    Q_OBJECT
  public:
    // `data` is the data set shown first.
    ResultsWindowHolder(Toolkit& toolkit, const ProgramValues& app, const MonitorData& data,
                        PanelRangesReader panel, QObject* parent = nullptr);
    ~ResultsWindowHolder() override;

    // The open window, created (and placed) when there is none.
    ResultsWindow* ensure();
    // The open window, or nullptr when it is closed.
    ResultsWindow* window() const;
    // Closes the window if it is open (the rectangle is saved as on any close).
    void closeIfOpen();

    // The main window, raised together with the results window by the plot's
    // legend area.
    void setMainWindow(QWidget* main) { mainWindow_ = main; }

    // The plot's routines and view state (they outlive the window too).
    ResultsPlot& plot() { return plot_; }

    // The data set the window shows. setDataSet swaps it and shows it: the
    // selected series is drawn again from it over the whole file (and the
    // plot is cleared when it has no such series). `data` must outlive its
    // showing.
    const MonitorData& dataSet() const { return *data_; }
    void setDataSet(const MonitorData& data);
    // What the window has chosen in the data set it shows.
    ResultsSelection& selection() { return selection_; }
    const ResultsSelection& selection() const { return selection_; }

    ResultsWindowMemory& memory() { return memory_; }
    const ResultsWindowMemory& memory() const { return memory_; }

  signals:
    // A new window was created (connect its signals here).
    void windowCreated(ResultsWindow* window);

  private:
    Toolkit& toolkit_;
    const ProgramValues& app_;
    const MonitorData* data_;
    PanelRangesReader panel_;
    ResultsSelection selection_;
    ResultsWindowMemory memory_;
    QPointer<ResultsWindow> window_;
    QPointer<QWidget> mainWindow_;
    ResultsPlot plot_;
};

} // namespace velmora
