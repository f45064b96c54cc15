#include "app/program.h"

#include "common/ui/clicklabel.h"
#include "histogram/ui/histogramarea.h"
#include "monitor/ui/monitorcycle.h"
#include "monitor/ui/panelvalues.h"
#include "results/ui/resultswindow.h"

namespace velmora {

namespace {
MonitoringWindowParts monitoringParts(MainWindow& window) {
    return {*window.monitoringPanel(), window, *window.histogramArea()->monitoring(),
            *window.csvLookTimer(), [&window] { window.showMonitoringPanel(); }};
}
} // namespace

Program::Program(Toolkit& toolkit, const QString& programFolder)
    : window(toolkit, state, programFolder),
      holder(toolkit, state, data, [this] { return panelRanges(*window.monitoringPanel()); }),
      view(holder, data), monitoring(monitoringParts(window), state, data, toolkit, view),
      following(toolkit, state,
                {monitoring, *window.monitoringPanel(), holder, *window.csvLookTimer(), data}) {
    QObject::connect(&window, &MainWindow::readMonParmsRequested, &monitoring,
                     &MonitoringController::readMonParms);
    QObject::connect(&window, &MainWindow::monitoringClicked, &monitoring,
                     &MonitoringController::monitoringLabelClicked);
    QObject::connect(&window, &MainWindow::closingResultsWindow, &holder,
                     &ResultsWindowHolder::closeIfOpen);
    // The plot's legend area raises the main window together with the results window.
    holder.setMainWindow(&window);
    // Each new file is drawn at once; APPLY draws the selected series again.
    QObject::connect(&monitoring.cycle(), &MonitorCycle::fileShown, &holder.plot(),
                     &ResultsPlot::chooseFirstSeries);
    // The windows of the other series follow a file's results.
    QObject::connect(&monitoring.cycle(), &MonitorCycle::windowsKept, &holder.plot(),
                     &ResultsPlot::redrawShown);
    QObject::connect(&monitoring, &MonitoringController::replotWanted, &holder.plot(),
                     &ResultsPlot::replotSelected);
    // A case folder dropped on the main window is followed.
    QObject::connect(&window, &MainWindow::folderDropped, &following, &CaseFollowing::follow);
    view.setOwnShown([this] { following.ownDataShown(); });
}

Program::~Program() = default;

} // namespace velmora
