#include "app/appstate.h"
#include "app/mainwindow.h"
#include "app/qttoolkit.h"
#include "monitor/core/monitordata.h"
#include "monitor/ui/monitorcycle.h"
#include "monitor/ui/monitoringcontroller.h"
#include "monitor/ui/panelvalues.h"
#include "monitor/ui/resultswindowview.h"
#include "results/ui/resultswindow.h"
#include "results/ui/resultswindowholder.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    velmora::QtToolkit toolkit;
    velmora::AppState state;
    velmora::MonitorData monitorData;
    velmora::MainWindow window(toolkit, state, QCoreApplication::applicationDirPath());
    velmora::ResultsWindowHolder results(toolkit, state, monitorData, [&window] {
        return velmora::panelRanges(*window.monitoringPanel());
    });
    results.setMainWindow(&window);
    velmora::ResultsWindowView resultsView(results);
    // Connected before the window shows, so its load reads MonParms.txt.
    velmora::MonitoringController monitoring(window, state, monitorData, toolkit, resultsView);
    // Each new file is drawn at once; APPLY draws the selected series again.
    QObject::connect(&monitoring.cycle(), &velmora::MonitorCycle::fileShown, &results.plot(),
                     &velmora::ResultsPlot::chooseFirstSeries);
    QObject::connect(&monitoring, &velmora::MonitoringController::replotWanted, &results.plot(),
                     &velmora::ResultsPlot::replotWhole);
    QObject::connect(&window, &velmora::MainWindow::closingResultsWindow, &results,
                     &velmora::ResultsWindowHolder::closeIfOpen);
    // Closing the main window ends the program, even while the results window is open.
    QObject::connect(&window, &velmora::MainWindow::programEnding, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    window.show();
    return app.exec();
}
