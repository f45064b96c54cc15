/*
 * Connects a CaseFollower to the monitoring panel, the look timer and the results window holder,
 * and switches the windows between following a case and the monitoring cycle's own data. follow
 * checks the folder, drops any earlier follower, remembers the folder, creates a follower whose
 * signals drive the source row and the data set shown, and starts it. stop and ended undo the
 * panel and timer links but keep the follower and what it shows. shown_ holds the index of the
 * source on display, and following_ says whether looks still run. Before a follower is replaced or
 * destroyed, leaveFollowedData points the holder back at ownData.
 */
#include "app/casefollowing.h"

#include "app/casereport.h"
#include "common/ui/programvalues.h"
#include "common/ui/toolkit.h"
#include "monitor/core/followedcase.h"
#include "monitor/core/lastcase.h"
#include "monitor/ui/casefollower.h"
#include "monitor/ui/monitoringcontroller.h"
#include "monitor/ui/monitoringpanel.h"
#include "monitor/ui/panelvalues.h"
#include "results/core/sourcerow.h"
#include "results/ui/resultswindow.h"
#include "results/ui/resultswindowholder.h"

#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QTimer>

#include <memory>
#include <mutex>

namespace velmora {

CaseFollowing::CaseFollowing(Toolkit& toolkit, const ProgramValues& app, Parts parts,
                             QObject* parent)
    : QObject(parent), toolkit_(toolkit), app_(app), parts_(parts) {
    // Whole reads date their data sets on the reading thread: one call at a time.
    auto lock = std::make_shared<std::mutex>();
    // The mutex sits in a shared_ptr so that every copy of this function shares one lock; toolkit
    // is captured by reference and must outlive every user of the function.
    dateText_ = [&toolkit, lock](const std::string& path) {
        const std::lock_guard<std::mutex> held(*lock);
        return toolkit.fileDateText(QString::fromStdString(path)).toStdString();
    };
    parts_.panel.followCase()->show();
    auto* reports = new CaseReportSaver(toolkit, app, this);
    connect(parts_.panel.saveReport(), &QPushButton::clicked, reports, [this, reports] {
        // The case followed is the one remembered last.
        if (following_)
            reports->save(QString::fromStdString(readLastCase(lastCasePath().toStdString())));
    });
    connect(&parts_.monitoring, &MonitoringController::followCaseClicked, this,
            &CaseFollowing::buttonClicked);
    connect(&parts_.monitoring, &MonitoringController::followedApplyWanted, this,
            &CaseFollowing::apply);
    connect(&parts_.holder, &ResultsWindowHolder::sourceChosen, this, &CaseFollowing::showSource);
}

CaseFollowing::~CaseFollowing() {
    // The holder must not point at a data set that goes with the follower.
    leaveFollowedData();
}

QString CaseFollowing::lastCasePath() const {
    return app_.appDir + QString::fromLatin1(kLastCaseFileName);
}

bool CaseFollowing::follow(const QString& folder) {
    const QString path = QFileInfo(folder).absoluteFilePath();
    if (!isCaseFolder(path.toStdString())) {
        toolkit_.messageBox(QStringLiteral("The folder '") + QDir::toNativeSeparators(path) +
                            QStringLiteral("' is not a case to follow: it holds neither "
                                           "system/controlDict nor postProcessing."));
        return false;
    }
    // The order matters: stop detaches the timer from the old follower, and leaveFollowedData
    // compares the holder's data set with that follower's sources, so both must run before the
    // follower is reset.
    if (following_) stop();
    leaveFollowedData();
    follower_.reset();
    // Cleared so that sourcesChanged opens a source of the new case.
    shown_.reset();
    // Remembered for the chooser; a failure to write costs only that offer.
    writeLastCase(lastCasePath().toStdString(), path.toStdString());

    // The follower gets the panel's box texts as they are now; later changes to the panel reach it
    // only through apply.
    follower_ = std::make_unique<CaseFollower>(path.toStdString(), panelBoxTexts(parts_.panel),
                                               toolkit_.separators(), dateText_);
    CaseFollower* f = follower_.get();
    connect(f, &CaseFollower::sourcesChanged, this, &CaseFollowing::sourcesChanged);
    connect(f, &CaseFollower::sourceRefreshed, this, &CaseFollowing::sourceRefreshed);
    connect(f, &CaseFollower::statusChanged, this, &CaseFollowing::statusChanged);
    connect(f, &CaseFollower::ended, this, &CaseFollowing::ended);
    // Each tick now triggers a look; stop and ended remove only this link, leaving the follower
    // alive.
    connect(&parts_.lookTimer, &QTimer::timeout, f, &CaseFollower::look);

    following_ = true;
    parts_.monitoring.setFollowing(true);
    parts_.panel.saveReport()->show();
    // The row is emptied and shown before start, so the first sourcesChanged fills a clean row.
    SourceRow& row = parts_.holder.sourceRow();
    row.clear();
    row.setVisible(true);
    parts_.holder.showSourceRow();
    f->start();
    emit caseFollowed(path);
    return true;
}

void CaseFollowing::stop() {
    if (!following_) return;
    following_ = false;
    parts_.panel.saveReport()->hide();
    // Disconnects every link from the timer to this follower, which halts the looks while its data
    // stays available to the holder.
    disconnect(&parts_.lookTimer, nullptr, follower_.get(), nullptr);
    parts_.monitoring.setFollowing(false);
    // The window as designed; it keeps showing the last source until the
    // monitoring cycle shows a file.
    parts_.holder.sourceRow().clear();
    parts_.holder.showSourceRow();
}

void CaseFollowing::buttonClicked() {
    if (following_) {
        stop();
        return;
    }
    QString offered = QString::fromStdString(readLastCase(lastCasePath().toStdString()));
    // An empty or vanished remembered folder falls back to the home folder; a cancelled chooser
    // returns empty and nothing happens.
    if (offered.isEmpty() || !QFileInfo(offered).isDir()) offered = QDir::homePath();
    const QString chosen = toolkit_.chooseFolder(QStringLiteral("Follow a case"), offered);
    if (!chosen.isEmpty()) follow(chosen);
}

void CaseFollowing::apply() {
    // Does nothing after the case has ended or been stopped, even though the follower still
    // exists.
    if (follower_ && following_) follower_->apply(panelBoxTexts(parts_.panel));
}

void CaseFollowing::ownDataShown() {
    if (following_) return;
    SourceRow& row = parts_.holder.sourceRow();
    if (!row.visible()) return;
    row.clear();
    parts_.holder.showSourceRow();
}

void CaseFollowing::leaveFollowedData() {
    if (!follower_) return;
    // Compared by address: only if the holder shows the very data object of one of the sources is
    // it switched to ownData; otherwise the holder is left alone.
    const MonitorData* shown = &parts_.holder.dataSet();
    for (int i = 0; i < follower_->count(); ++i)
        if (&follower_->source(i).data() == shown) {
            parts_.holder.setDataSet(parts_.ownData);
            return;
        }
}

void CaseFollowing::fillRow() {
    std::vector<SourceRowItem> items;
    for (int i = 0; i < follower_->count(); ++i) {
        const FollowedSource& s = follower_->source(i);
        items.push_back({s.name(), s.rows(), s.kind(), s.format(), s.analysed()});
    }
    SourceRow& row = parts_.holder.sourceRow();
    row.setItems(std::move(items));
    row.setShown(shown_);
}

void CaseFollowing::sourcesChanged() {
    fillRow();
    parts_.holder.showSourceRow();
    // The window opens once a source has enough rows, as for a new file; the
    // first reads of the sources found so far decide together which one.
    if (!shown_ && !follower_->reading()) {
        if (const auto first = firstSourceToOpen(parts_.holder.sourceRow().items()))
            showSource(*first);
    }
}

void CaseFollowing::showSource(int index) {
    // A stale or out-of-range index from the row is ignored.
    if (!follower_ || index < 0 || index >= follower_->count()) return;
    shown_ = index;
    const FollowedSource& s = follower_->source(index);
    fillRow();
    parts_.holder.showNewDataSet(s.data(), QString::fromStdString(s.text()), s.ranges(),
                                 s.maxTitleLength());
    parts_.holder.showSourceRow();
}

void CaseFollowing::sourceRefreshed(int index, bool replaced) {
    // Refreshes of sources not on display are ignored; replaced selects refreshReplaced, otherwise
    // refreshGrown.
    if (!follower_ || shown_ != index) return;
    const FollowedSource& s = follower_->source(index);
    const QString text = QString::fromStdString(s.text());
    if (replaced)
        parts_.holder.refreshReplaced(text, s.ranges(), s.maxTitleLength());
    else
        parts_.holder.refreshGrown(text, s.ranges(), s.maxTitleLength());
}

void CaseFollowing::statusChanged() {
    if (!follower_) return;
    parts_.holder.sourceRow().setStatus(follower_->statusText().toStdString());
    parts_.holder.showSourceRow();
}

void CaseFollowing::ended(const QString& message) {
    // Following ends; what is shown stays, with the message in the source row.
    following_ = false;
    parts_.panel.saveReport()->hide();
    disconnect(&parts_.lookTimer, nullptr, follower_.get(), nullptr);
    parts_.monitoring.setFollowing(false);
    parts_.holder.sourceRow().setStatus(message.toStdString());
    parts_.holder.showSourceRow();
}

} // namespace velmora
