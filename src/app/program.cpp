#include "app/program.h"

#include "common/ui/clicklabel.h"
#include "common/ui/filelist.h"
#include "common/ui/folderlist.h"
#include "histogram/ui/histogramarea.h"
#include "histogram/ui/histogramcontroller.h"
#include "monitor/ui/monitorcycle.h"
#include "monitor/ui/panelvalues.h"
#include "results/ui/resultswindow.h"

#include <QTimer>

#include <memory>

namespace velmora {

namespace {
MonitoringWindowParts monitoringParts(MainWindow& window) {
    return {*window.monitoringPanel(), window, *window.histogramArea()->monitoring(),
            *window.csvLookTimer(), [&window] { window.showMonitoringPanel(); }};
}
void showFollowedCaseInFolderList(MainWindow& window, CaseFollowing& following) {
    // While a case is followed the folder list shows it, so its "yPlus <time>"
    // entries are one click away; each look lists them again when the run
    // wrote a new time with a yPlus field.
    HistogramArea* area = window.histogramArea();
    auto listed = std::make_shared<QStringList>();
    QObject::connect(&following, &CaseFollowing::caseFollowed, &window,
                     [area, listed](const QString& folder) {
                         area->dir1()->setPath(folder);
                         *listed = HistogramController::caseEntries(folder);
                     });
    QObject::connect(window.csvLookTimer(), &QTimer::timeout, &window, [&following, area, listed] {
        if (!following.following()) return;
        const QStringList entries = HistogramController::caseEntries(area->file1()->path());
        if (entries == *listed) return;
        *listed = entries;
        area->file1()->refresh();
    });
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
    showFollowedCaseInFolderList(window, following);
}

Program::~Program() = default;

} // namespace velmora
