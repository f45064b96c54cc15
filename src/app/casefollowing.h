#pragma once
// Following a case from the windows: started by the monitoring panel's
// "Follow a case..." (a folder chooser offering the case followed last), a
// case folder dropped on the main window, or the program's argument; ended by
// "Stop following" or by the case vanishing. While a case is followed the
// monitoring cycle is paused, each tick of CSVlookTimer is a look at the
// case, APPLY analyses every source again, and the results window shows one
// source at a time with the source row above its text.

#include "common/core/numbertext.h"
#include "monitor/core/fowatch.h"

#include <QObject>
#include <QString>

#include <memory>
#include <optional>

class QTimer;

namespace velmora {

struct MonitorData;
struct ProgramValues;
class CaseFollower;
class MonitoringController;
class MonitoringPanel;
class ResultsWindowHolder;
class Toolkit;

class CaseFollowing : public QObject {
    Q_OBJECT
  public:
    struct Parts {
        MonitoringController& monitoring;
        MonitoringPanel& panel;
        ResultsWindowHolder& holder;
        QTimer& lookTimer; // CSVlookTimer
        // The monitoring cycle's own data set, shown again once a file is read.
        const MonitorData& ownData;
    };
    CaseFollowing(Toolkit& toolkit, const ProgramValues& app, Parts parts,
                  QObject* parent = nullptr);
    ~CaseFollowing() override;

    // Follows `folder` (made absolute) when it is a case; otherwise says why
    // and changes nothing. A case followed before is left first.
    bool follow(const QString& folder);
    // "Stop following": monitoring as it was before; what is shown stays.
    void stop();
    // The panel's button: the folder chooser while no case is followed, else stop().
    void buttonClicked();
    // APPLY while a case is followed: every source analysed again.
    void apply();
    // The monitoring cycle shows its own data set again: the source row goes.
    void ownDataShown();

    bool following() const { return following_; }
    // The follower of the case followed or shown last; null before the first.
    CaseFollower* follower() const { return follower_.get(); }
    // The source the results window shows; none before the first is opened.
    std::optional<int> shownSource() const { return shown_; }
    QString lastCasePath() const;

  signals:
    // A case is followed from now on (its absolute path).
    void caseFollowed(const QString& folder);

  private:
    void sourcesChanged();
    void sourceRefreshed(int index, bool replaced);
    void statusChanged();
    void ended(const QString& message);
    void showSource(int index);
    void fillRow();
    // The holder no longer shows the old follower's data set (it is going away).
    void leaveFollowedData();

    Toolkit& toolkit_;
    const ProgramValues& app_;
    Parts parts_;
    FoWatch::DateText dateText_;
    std::unique_ptr<CaseFollower> follower_;
    std::optional<int> shown_;
    bool following_ = false;
};

} // namespace velmora
