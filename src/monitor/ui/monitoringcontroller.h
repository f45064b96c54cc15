#pragma once
// The behaviour of the monitoring panel: the parameter boxes and their change
// detection, the check before values are applied, APPLY (also Enter in a box
// and the two scale buttons), MonParms.txt, the monitoring switch with its
// captions and colours, and the Monitoring label's switch-off question. Owns
// the monitoring cycle and runs it on every tick of CSVlookTimer.

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>

class QLabel;
class QTimer;
class QWidget;

namespace velmora {

struct MonitorData;
struct ProgramValues;
class MonitorCycle;
class MonitoringPanel;
class ResultsView;
class Toolkit;

// What the controller uses of the main window, handed in by the program's wiring.
struct MonitoringWindowParts {
    MonitoringPanel& panel;
    // Minimised while results are shown when minWhileMon is ticked.
    QWidget& mainWindow;
    // The histogram area's Monitoring label: it shows the switch's state in its colour.
    QLabel& monitoringLabel;
    // CSVlookTimer: each tick runs one cycle.
    QTimer& csvLookTimer;
    // Shows the monitoring panel with the help picture as ticked, fitted.
    std::function<void()> showMonitoringPanel;
};

class MonitoringController : public QObject {
    Q_OBJECT
  public:
    // The main window's load step and the Monitoring label's click are connected
    // by the wiring to readMonParms() and monitoringLabelClicked(), before the
    // window is shown, so its load reads MonParms.txt.
    MonitoringController(MonitoringWindowParts window, const ProgramValues& app, MonitorData& data,
                         Toolkit& toolkit, ResultsView& results, QObject* parent = nullptr);

    MonitorCycle& cycle() const { return *cycle_; }

    // Change of a parameter box: shows APPLY when a value differs from the
    // applied one. Never hides it; does nothing while the boxes are filled in bulk.
    void markParamsChanged();
    // The check before values are used; shows its message and answers false
    // when they may not be applied.
    bool validateMonParams();
    // APPLY: check, save MonParms.txt, legend captions, rebuild from memory.
    void applyParams();
    // 10x Larger (times 10) or 10x Smaller (divided by 10): the five ranges, then APPLY.
    void scaleRanges(bool larger);
    // BeginMonitoring: the switch.
    void toggleMonitoring();
    // The Monitoring label clicked: while monitoring is off it shows the panel
    // with the help picture as ticked; while on it asks whether to turn it off.
    void monitoringLabelClicked();

    // A case is followed (true) or no longer: the cycle pauses or goes on as
    // it was, the panel's button says what a click does, and APPLY goes to
    // the followed case instead of the data in memory.
    void setFollowing(bool following);
    bool following() const { return following_; }

    // MonParms.txt into the panel, or the defaults when it cannot be read.
    void readMonParms();
    // The panel into MonParms.txt; a failure is reported naming the file.
    bool writeMonParms();
    QString monParmsPath() const;

  signals:
    // APPLY ran: the selected series, if any, is to be drawn again over the
    // whole file.
    void replotWanted();
    // APPLY ran while a case is followed: its sources are to be analysed
    // again with the panel's parameters.
    void followedApplyWanted();
    // "Follow a case..." or "Stop following" was clicked.
    void followCaseClicked();

  private:
    void setMonitoring(bool on);
    // The cycle again on the data in memory, and the selected series redrawn.
    void runApply();

    MonitoringWindowParts window_;
    const ProgramValues& app_;
    MonitorData& data_;
    Toolkit& toolkit_;
    ResultsView& results_;
    MonitoringPanel& panel_;
    MonitorCycle* cycle_ = nullptr;
    std::int16_t bulkParamEdit_ = 0;
    bool following_ = false;
};

} // namespace velmora
