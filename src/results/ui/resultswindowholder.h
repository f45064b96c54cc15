#pragma once
// Owns the one results window of the program: creates it on first use and
// again after the user closed it, and keeps what outlives one opening
// (placedOnce, the saved rectangle, Timer1000's memory, the plot's state).

#include "common/ui/panelranges.h"
#include "monitor/core/resultstable.h"
#include "results/core/resultsselection.h"
#include "results/core/sourcerow.h"
#include "results/ui/resultsplot.h"
#include "results/ui/resultswindowmemory.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <vector>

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

    // The source row of a followed case (hidden without one). The window
    // shows it whenever it is open; showSourceRow() after each change.
    SourceRow& sourceRow() { return sourceRow_; }
    const SourceRow& sourceRow() const { return sourceRow_; }
    void showSourceRow();

    // Shows `data` with its results text as a new file is shown: the window
    // opens (or comes back to the normal state), its plot is cleared, the
    // text replaced, the view reset once the header shows, the first table
    // line's title selected and its series drawn. `data` must outlive its showing.
    void showNewDataSet(const MonitorData& data, const QString& text,
                        const std::vector<ColouredRange>& ranges, std::int16_t maxTitleLength);

    // The data set shown gained rows and has a new results text: text and
    // plot refresh in place. The text's scroll position, the caret and the
    // title highlight stay (on the same line and place of it); the plot
    // follows ResultsPlot::refreshGrown. No window is opened, raised or
    // focused: a closed window stays closed.
    void refreshGrown(const QString& text, const std::vector<ColouredRange>& ranges,
                      std::int16_t maxTitleLength);
    // The data set shown was replaced by a new one at the same place (read
    // again, or analysed with new parameters): the text refreshes as above,
    // the view resets to the whole data once the header shows and the
    // selected series is drawn again over the whole file, as after APPLY.
    void refreshReplaced(const QString& text, const std::vector<ColouredRange>& ranges,
                         std::int16_t maxTitleLength);

    ResultsWindowMemory& memory() { return memory_; }
    const ResultsWindowMemory& memory() const { return memory_; }

  signals:
    // A new window was created (connect its signals here).
    void windowCreated(ResultsWindow* window);
    // The user chose source `index` in the source row.
    void sourceChosen(int index);

  private:
    // The new text in place of the old, keeping the scroll position, the
    // caret and the title highlight; false when no window is open.
    bool refreshText(const QString& text, const std::vector<ColouredRange>& ranges,
                     std::int16_t maxTitleLength);

    Toolkit& toolkit_;
    const ProgramValues& app_;
    const MonitorData* data_;
    PanelRangesReader panel_;
    ResultsSelection selection_;
    ResultsWindowMemory memory_;
    SourceRow sourceRow_;
    QPointer<ResultsWindow> window_;
    QPointer<QWidget> mainWindow_;
    ResultsPlot plot_;
};

} // namespace velmora
