#include "monitor/ui/casefollower.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace velmora {

CaseFollower::CaseFollower(std::string casePath, MonitorBoxTexts boxes, Separators sep,
                           FoWatch::DateText dateText, QObject* parent)
    : QObject(parent),
      case_(std::move(casePath), std::move(boxes), std::move(sep), std::move(dateText)) {
    progressTimer_.setInterval(100);
    connect(&progressTimer_, &QTimer::timeout, this, &CaseFollower::tickProgress);
}

CaseFollower::~CaseFollower() = default;

void CaseFollower::start() {
    look();
}

void CaseFollower::look() {
    if (!case_.ended()) take(case_.look());
}

void CaseFollower::apply(const MonitorBoxTexts& boxes) {
    take(case_.apply(boxes));
}

QString CaseFollower::statusText() const {
    return progress_.isEmpty() ? said_ : progress_;
}

void CaseFollower::take(FollowedNews news) {
    for (auto& r : news.reads)
        run(std::move(r));
    // What holds now, not the last thing said: a message goes with its condition.
    const QString said = QString::fromStdString(case_.statusLine());
    const bool rows = !news.joined.empty() || !news.extended.empty() || !news.replaced.empty();
    if (rows) emit sourcesChanged();
    for (const std::size_t i : news.extended)
        emit sourceRefreshed(static_cast<int>(i), false);
    for (const std::size_t i : news.replaced)
        emit sourceRefreshed(static_cast<int>(i), true);
    if (said != said_) {
        said_ = said;
        emit statusChanged();
    }
    if (news.ended) emit ended(said_);
}

void CaseFollower::run(std::unique_ptr<SourceRead> read) {
    SourceRead* r = read.get();
    if (inFlight_.empty()) {
        readingFor_.start();
        progressTimer_.start();
    }
    inFlight_.push_back(std::move(read));
    // The read turns its own failures into the source's message; what is left
    // (the steps after it) is said here.
    jobs_.post([r] { r->run(); }, [this, r] { finished(r); },
               [this](const std::string& what) {
                   said_ =
                       QString::fromStdString("Can not follow " + case_.casePath() + ": " + what);
                   emit statusChanged();
               });
}

void CaseFollower::finished(SourceRead* read) {
    const auto it = std::find_if(inFlight_.begin(), inFlight_.end(),
                                 [read](const auto& p) { return p.get() == read; });
    std::unique_ptr<SourceRead> done = std::move(*it);
    inFlight_.erase(it);
    if (inFlight_.empty()) progressTimer_.stop();
    FollowedNews news = case_.finish(std::move(done));
    // The data set swapped out (hundreds of MiB for a million rows) is freed
    // on the reading thread: freeing it here would stall the event loop. A
    // job dropped unrun frees it where it is dropped.
    if (news.spent)
        jobs_.post([spent = std::shared_ptr<SourceRead>(
                        std::move(news.spent))]() mutable { spent.reset(); },
                   nullptr);
    take(std::move(news));
    tickProgress();
}

void CaseFollower::tickProgress() {
    QString p;
    if (!inFlight_.empty() && readingFor_.elapsed() >= kProgressAfterMs)
        p = QStringLiteral("Reading %1 %")
                .arg(static_cast<int>(std::floor(case_.readShare() * 100.0)));
    if (p != progress_) {
        progress_ = p;
        emit statusChanged();
    }
}

} // namespace velmora
