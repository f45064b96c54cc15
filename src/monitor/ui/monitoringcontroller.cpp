#include "monitor/ui/monitoringcontroller.h"

#include "common/core/textfile.h"
#include "common/ui/clicklabel.h"
#include "common/ui/controls.h"
#include "common/ui/programvalues.h"
#include "common/ui/switchcolours.h"
#include "common/ui/toolkit.h"
#include "monitor/core/monparms.h"
#include "monitor/core/resultstable.h"
#include "monitor/ui/monitorcycle.h"
#include "monitor/ui/monitoringpanel.h"
#include "monitor/ui/panelvalues.h"
#include "monitor/ui/resultsview.h"
#include "series/core/monitordata.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <array>
#include <utility>
#include <vector>

namespace velmora {

MonitoringController::MonitoringController(MonitoringWindowParts window, const ProgramValues& app,
                                           MonitorData& data, Toolkit& toolkit,
                                           ResultsView& results, QObject* parent)
    : QObject(parent), window_(std::move(window)), app_(app), data_(data), toolkit_(toolkit),
      results_(results), panel_(window_.panel) {
    cycle_ = new MonitorCycle(data_, app_, toolkit_, panel_, results_, window_.mainWindow, this);
    connect(&window_.csvLookTimer, &QTimer::timeout, cycle_, &MonitorCycle::run);
    // An APPLY given while a file was read runs once that file is shown.
    connect(cycle_, &MonitorCycle::applyDue, this, &MonitoringController::runApply);
    // APPLY's analysis runs off the user-interface thread; once shown, the
    // selected series is drawn again from it, and the APPLY button says whether
    // a box edited meanwhile differs from what is applied now.
    connect(cycle_, &MonitorCycle::applied, this, [this] {
        if (!cycle_->applyWaiting())
            panel_.applyMONparms()->setVisible(
                !areAppliedParameters(panelBoxTexts(panel_), data_, toolkit_.separators()));
        emit replotWanted();
    });

    QLineEdit* boxes[] = {panel_.maItsTB(), panel_.peItsTB(), panel_.pTB(0), panel_.pTB(1),
                          panel_.pTB(2),    panel_.pTB(3),    panel_.pTB(4)};
    for (QLineEdit* box : boxes) {
        connect(box, &QLineEdit::textChanged, this, &MonitoringController::markParamsChanged);
        // Enter acts as APPLY, whether the button shows or not.
        connect(box, &QLineEdit::returnPressed, this, &MonitoringController::applyParams);
    }
    connect(panel_.applyMONparms(), &QPushButton::clicked, this,
            &MonitoringController::applyParams);
    connect(panel_.larger10x(), &QPushButton::clicked, this, [this] { scaleRanges(true); });
    connect(panel_.smaller10x(), &QPushButton::clicked, this, [this] { scaleRanges(false); });
    connect(panel_.beginMonitoring(), &QPushButton::clicked, this,
            &MonitoringController::toggleMonitoring);
    connect(panel_.followCase(), &QPushButton::clicked, this,
            &MonitoringController::followCaseClicked);
}

void MonitoringController::markParamsChanged() {
    if (bulkParamEdit_ != 0) return;
    // A text that is no number is a change too; APPLY then says what is wrong.
    const bool changed = !areAppliedParameters(panelBoxTexts(panel_), data_, toolkit_.separators());
    if (changed) panel_.applyMONparms()->show();
}

bool MonitoringController::validateMonParams() {
    const std::string refusal =
        velmora::validateMonParams(panelBoxTexts(panel_), toolkit_.separators());
    if (refusal.empty()) return true;
    toolkit_.messageBox(QString::fromStdString(refusal));
    return false;
}

void MonitoringController::applyParams() {
    if (!validateMonParams()) return;
    panel_.applyMONparms()->hide();
    writeMonParms();
    std::array<QString, 5> captions;
    for (int i = 0; i < 5; ++i)
        captions[static_cast<std::size_t>(i)] =
            QString::fromStdString(stableIterationCaption(panel_.pTB(i)->text().toStdString()));
    results_.setDotDescCaptions(captions);
    if (following_) {
        emit followedApplyWanted();
        return;
    }
    runApply();
}

void MonitoringController::runApply() {
    cycle_->flags().applyPending = -1;
    cycle_->run();
    // A cycle that did not take it (busy with a message box, not loaded yet)
    // still has the selected series drawn again, as APPLY always does.
    if (!cycle_->applying() && !cycle_->reading() && !cycle_->applyWaiting()) emit replotWanted();
    cycle_->flags().applyPending = 0;
}

void MonitoringController::scaleRanges(bool larger) {
    const Separators sep = toolkit_.separators();
    bulkParamEdit_ = -1;
    for (int i = 0; i < 5; ++i) {
        QLineEdit* box = panel_.pTB(i);
        // Read from the text alone; a text that is no number stays, and APPLY
        // then names the box.
        const auto v = localeNumber(box->text().toStdString(), sep);
        if (!v) continue;
        const double scaled = larger ? *v * 10 : *v / 10;
        box->setText(QString::fromStdString(generalText(scaled, sep)));
    }
    bulkParamEdit_ = 0;
    applyParams();
}

void MonitoringController::setMonitoring(bool on) {
    cycle_->flags().monitoringOn = on ? -1 : 0;
    panel_.monitorLabel1()->setVisible(on);
    panel_.beginMonitoring()->setText(on ? QStringLiteral("Turn OFF monitoring")
                                         : QStringLiteral("Begin monitoring"));
    setBackground(panel_.beginMonitoring(), monitoringColour(on));
    setBackground(&window_.monitoringLabel, monitoringColour(on));
}

void MonitoringController::setFollowing(bool following) {
    following_ = following;
    cycle_->setPaused(following);
    panel_.showFollowing(following);
}

void MonitoringController::toggleMonitoring() {
    setMonitoring(cycle_->flags().monitoringOn == 0);
}

void MonitoringController::monitoringLabelClicked() {
    if (cycle_->flags().monitoringOn == 0) {
        panel_.applyHelpImageState();
        window_.showMonitoringPanel();
        return;
    }
    // The folder as the system reports it: no final separator but at a root.
    QString folder = app_.appDir;
    if (!QDir(folder).isRoot() && folder.size() > 1) folder.chop(1);
    const auto answer = toolkit_.messageBox(
        QStringLiteral("Do you want to turn off monitoring for new csv files in the directory of "
                       "this execuable? \r\n") +
            folder,
        Toolkit::Buttons::YesNo);
    if (answer == Toolkit::Answer::Yes) {
        setMonitoring(false);
        return;
    }
    window_.showMonitoringPanel();
}

QString MonitoringController::monParmsPath() const {
    return app_.appDir + QStringLiteral("MonParms.txt");
}

void MonitoringController::readMonParms() {
    const Separators sep = toolkit_.separators();
    const MonParmsTexts read = velmora::readMonParms(
        QFile::encodeName(monParmsPath()).toStdString(), panelTexts(panel_), sep);
    bulkParamEdit_ = -1;
    setPanelTexts(panel_, read);
    bulkParamEdit_ = 0;
}

bool MonitoringController::writeMonParms() {
    const auto lines = monParmsLines(panelTexts(panel_), toolkit_.separators());
    std::string error;
    if (writeLinesCrLf(QFile::encodeName(monParmsPath()).toStdString(),
                       std::vector<std::string>(lines.begin(), lines.end()), &error))
        return true;
    toolkit_.messageBox(QStringLiteral("Can not write the file: '") + monParmsPath() +
                        QStringLiteral("'\nThe monitoring parameters were not saved (") +
                        QString::fromStdString(error) + QStringLiteral(")."));
    return false;
}

} // namespace velmora
