#pragma once
// A case followed from the windows: each look (on the caller's timer) extends
// the sources that gained rows in place; a source's first read, every full
// reread and APPLY's new analysis run on a thread of their own into a new data
// set, which is swapped in here, on the user-interface thread, when it is
// done. The signals say what changed; everything they point at is read on the
// user-interface thread only.

#include "monitor/core/followedcase.h"
#include "monitor/ui/backgroundjobs.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>
#include <string>
#include <vector>

namespace velmora {

class CaseFollower : public QObject {
    Q_OBJECT
  public:
    // `casePath` absolute; `boxes` the monitoring panel's applied parameters;
    // `dateText` is called on the reading thread too.
    CaseFollower(std::string casePath, MonitorBoxTexts boxes, Separators sep,
                 FoWatch::DateText dateText, QObject* parent = nullptr);
    // Waits for a read that runs (it touches the sources).
    ~CaseFollower() override;

    // A read running longer than this shows its progress.
    static constexpr int kProgressAfterMs = 500;

    void start();                             // the first look
    void look();                              // one look (on the wiring's timer tick)
    void apply(const MonitorBoxTexts& boxes); // APPLY: every source analysed again

    int count() const { return static_cast<int>(case_.count()); }
    const FollowedSource& source(int i) const { return case_.source(static_cast<std::size_t>(i)); }
    const std::string& casePath() const { return case_.casePath(); }
    bool hasEnded() const { return case_.ended(); }
    // Reads handed to the reading thread and not yet swapped in.
    bool reading() const { return case_.reading(); }
    // What the selector's row says: the progress of a long read ("Reading 42 %"),
    // else what holds now (the run's end state, the stop criterion's line, the
    // sources' standing messages), or empty.
    QString statusText() const;

  signals:
    void sourcesChanged(); // a source joined, or a row count changed
    void sourceRefreshed(int index,
                         bool replaced); // replaced: a new data set (read, reread, APPLY)
    void statusChanged();
    void ended(const QString& message); // the case is gone or unreadable; shown data is kept

  private:
    void take(FollowedNews news);
    void run(std::unique_ptr<SourceRead> read);
    void finished(SourceRead* read);
    void tickProgress();

    FollowedCase case_;
    std::vector<std::unique_ptr<SourceRead>> inFlight_; // owned here, run on the reading thread
    QString said_;                                      // the status line shown
    QString progress_;                                  // while a long read runs
    QElapsedTimer readingFor_;
    QTimer progressTimer_;
    BackgroundJobs jobs_; // last: destroyed first, so its running read ends before the rest
};

} // namespace velmora
