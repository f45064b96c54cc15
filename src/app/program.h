#pragma once
// The program put together: the window values, the monitoring data set, the
// main window, the results-window holder and its view, the monitoring
// controller, the following of a case, and the connections between them. main(), the window tests
// and the help-picture tool all build the program through this one class, so they run the same
// wiring.

#include "app/appstate.h"
#include "app/casefollowing.h"
#include "app/mainwindow.h"
#include "app/resultswindowview.h"
#include "monitor/ui/monitoringcontroller.h"
#include "results/ui/resultswindowholder.h"
#include "series/core/monitordata.h"

#include <QString>

namespace velmora {

class Toolkit;

class Program {
  public:
    // Wired before the main window is shown, so its load reads MonParms.txt.
    // `programFolder`: the folder that holds the program and its settings files.
    Program(Toolkit& toolkit, const QString& programFolder);
    ~Program();

    AppState state;
    MonitorData data;
    MainWindow window;
    ResultsWindowHolder holder;
    ResultsWindowView view;
    MonitoringController monitoring;
    CaseFollowing following;
};

} // namespace velmora
