#include "monitor/core/followedcase.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <utility>

namespace velmora {

namespace fs = std::filesystem;

void SourceRead::run() {
    // Whatever ends the read (memory that cannot be had) fails it as a message
    // of the source: the data set shown stays as it is.
    try {
        readAndAnalyse();
    } catch (...) {
        report_ = FoWatchReport{};
        report_.messages.push_back(caughtReadFailure(work_.source ? work_.source->label() : ""));
        work_.read = false;
        bytesRead_.store(bytes_, std::memory_order_relaxed);
    }
}

void SourceRead::readAndAnalyse() {
    if (readWhole_ && !work_.read) {
        work_.source->setReadProgress([this](std::uint64_t bytes) {
            bytesRead_.fetch_add(bytes, std::memory_order_relaxed);
        });
        const SourceReadResult r = work_.source->read(work_.data, sep_);
        work_.source->setReadProgress({});
        if (!r.ok) {
            report_.messages.push_back(r.message);
            bytesRead_.store(bytes_, std::memory_order_relaxed);
            return;
        }
        work_.read = true;
    } else if (from_) {
        copyRows(*from_, work_.data); // shares the rows
        from_.reset(); // the copy is analysed again if the parameters change once more
        work_.read = true;
    }
    analyseSource(work_, false, boxes_, sep_, dateText_, report_);
    bytesRead_.store(bytes_, std::memory_order_relaxed);
}

FollowedCase::FollowedCase(std::string casePath, MonitorBoxTexts boxes, Separators sep,
                           FoWatch::DateText dateText, FileAccess& files)
    : path_(std::move(casePath)), boxes_(std::move(boxes)), sep_(std::move(sep)),
      dateText_(std::move(dateText)), registry_(path_, kSilentAfterDefault, files) {}

FollowedNews FollowedCase::look() {
    FollowedNews news;
    if (ended_ || caseGone(news)) return news;
    SourcesFound found = findSources(path_, registry_.files());
    const std::size_t known = sources_.size();
    for (auto& f : registry_.newcomers(found.sources))
        join(std::move(f), news);
    // Nothing to follow (the solver has not started) is said once, until it changes.
    const std::string none = registry_.nothingFound(sources_.empty() ? found.message : "");
    if (!none.empty()) news.messages.push_back(none);
    for (std::size_t i = 0; i < known; ++i)
        lookAt(i, news);
    if (const std::string run = registry_.lookAtRun(); !run.empty()) news.messages.push_back(run);
    checkStop(news);
    return news;
}

bool FollowedCase::caseGone(FollowedNews& news) {
    std::string message;
    if (!isFolder(registry_.files(), path_))
        message = "Can not find the case " + path_ + ": following has ended";
    else if (!registry_.files().list(path_, false))
        message = "Can not read the case " + path_ + ": " + std::strerror(errno) +
                  ": following has ended";
    if (message.empty()) return false;
    ended_ = true;
    endedWhy_ = message;
    stopLine_.clear();
    news.ended = true;
    news.messages.push_back(std::move(message));
    return true;
}

void FollowedCase::join(std::unique_ptr<SeriesSource> found, FollowedNews& news) {
    auto s = std::make_unique<FollowedSource>();
    s->id_ = sourceIdentity(*found);
    s->name_ = found->name();
    s->label_ = found->label();
    s->kind_ = found->kind();
    s->format_ = found->format();
    found->setGrowthRoom(true);
    found->setWholeReadsByCaller(true);
    s->w_.source = std::move(found);
    sources_.push_back(std::move(s));
    const std::size_t i = sources_.size() - 1;
    news.joined.push_back(i);
    news.reads.push_back(wholeRead(i));
}

void FollowedCase::lookAt(std::size_t i, FollowedNews& news) {
    FollowedSource& s = *sources_[i];
    if (s.reading_) return;
    // Never read in full (its first read failed): read whole again once its files changed.
    if (!s.w_.read) {
        if (registry_.readDue(s.id_, *s.w_.source)) news.reads.push_back(wholeRead(i));
        return;
    }
    FoWatchReport report;
    report.label = s.label_;
    SourceLook::Kind kind = SourceLook::failed;
    // What its reader did not foresee (memory that cannot be had) is the
    // source's message; its rows shown stay, and it is read whole again later.
    try {
        kind = lookAndExtend(s.w_, boxes_, sep_, dateText_, report);
    } catch (...) {
        report = FoWatchReport{};
        report.label = s.label_;
        report.messages.push_back(caughtReadFailure(s.label_));
        s.w_.read = false;
    }
    switch (kind) {
    case SourceLook::unchanged:
    case SourceLook::failed:
        break;
    case SourceLook::appended:
        news.extended.push_back(i);
        break;
    case SourceLook::reread: // only when the source reads again itself, which it is told not to
    case SourceLook::mustReread:
        news.reads.push_back(wholeRead(i));
        break;
    }
    say(i, report, news);
}

std::unique_ptr<SourceRead> FollowedCase::wholeRead(std::size_t i) {
    auto r = handOut(i);
    r->readWhole_ = true;
    r->stamp_ = stampFiles(r->work_.source->files(), registry_.files());
    r->bytes_ = r->stamp_.bytes();
    return r;
}

std::unique_ptr<SourceRead> FollowedCase::newAnalysis(std::size_t i) {
    auto r = handOut(i);
    r->readWhole_ = false;
    r->from_ = snapshotOf(sources_[i]->w_.data);
    return r;
}

// A job for source i with the parameters of now; its reader goes along (for a
// whole read, or for the name and the date), and nobody looks with it meanwhile.
std::unique_ptr<SourceRead> FollowedCase::handOut(std::size_t i) {
    FollowedSource& s = *sources_[i];
    auto r = std::make_unique<SourceRead>();
    r->index_ = i;
    r->work_.source = std::move(s.w_.source);
    r->boxes_ = boxes_;
    r->parmsGeneration_ = parmsGeneration_;
    r->sep_ = sep_;
    r->dateText_ = dateText_;
    s.reading_ = true;
    running_.push_back(r.get());
    return r;
}

FollowedNews FollowedCase::apply(const MonitorBoxTexts& boxes) {
    FollowedNews news;
    boxes_ = boxes;
    ++parmsGeneration_;
    if (ended_) return news;
    for (std::size_t i = 0; i < sources_.size(); ++i) {
        const FollowedSource& s = *sources_[i];
        // A source reading now is analysed with the new boxes when its read arrives.
        if (!s.reading_ && s.w_.read) news.reads.push_back(newAnalysis(i));
    }
    return news;
}

FollowedNews FollowedCase::finish(std::unique_ptr<SourceRead> r) {
    FollowedNews news;
    std::erase(running_, r.get());
    FollowedSource& s = *sources_.at(r->index_);
    const bool failed = !r->work_.read;
    // APPLY came while it ran: analysed again with the new parameters first.
    if (!ended_ && !failed && r->parmsGeneration_ != parmsGeneration_) {
        r->boxes_ = boxes_;
        r->parmsGeneration_ = parmsGeneration_;
        r->report_ = FoWatchReport();
        r->bytesRead_.store(0, std::memory_order_relaxed);
        running_.push_back(r.get());
        news.reads.push_back(std::move(r));
        return news;
    }
    s.reading_ = false;
    s.w_.source = std::move(r->work_.source);
    // Following has ended: what is shown stays as it is.
    if (ended_) {
        news.spent = std::move(r);
        return news;
    }
    // A read that failed is tried again once its files change.
    if (failed && r->readWhole_) registry_.readFailed(s.id_, std::move(r->stamp_));
    if (failed) {
        s.w_.read = false;
    } else {
        if (r->readWhole_) registry_.readSucceeded(s.id_);
        std::swap(s.w_.data, r->work_.data);
        s.w_.read = true;
        s.w_.analysedRows = r->work_.analysedRows;
        s.w_.text = std::move(r->work_.text);
        s.w_.ranges = std::move(r->work_.ranges);
        s.w_.maxTitleLength = r->work_.maxTitleLength;
        news.replaced.push_back(r->index_);
    }
    // The name of a case's logs follows its latest log.
    s.name_ = s.w_.source->name();
    s.label_ = s.w_.source->label();
    r->report_.label = s.label_;
    say(r->index_, r->report_, news);
    checkStop(news);
    news.spent = std::move(r);
    return news;
}

void FollowedCase::say(std::size_t i, const FoWatchReport& report, FollowedNews& news) {
    const FollowedSource& s = *sources_[i];
    for (const auto& m : registry_.tell(s.id_, report.messages, report.changed))
        news.messages.push_back(s.name_ + ": " + m);
}

std::string FollowedCase::statusLine() const {
    std::vector<std::string> parts;
    if (!endedWhy_.empty()) parts.push_back(endedWhy_);
    if (!registry_.nothingFoundNow().empty()) parts.push_back(registry_.nothingFoundNow());
    if (!stopLine_.empty()) parts.push_back(stopLine_);
    if (!registry_.run().line().empty()) parts.push_back(registry_.run().line());
    for (const auto& s : sources_)
        if (const std::string& c = registry_.condition(s->id_); !c.empty())
            parts.push_back(s->name_ + ": " + c);
    std::string out;
    for (const auto& p : parts)
        out += (out.empty() ? "" : "  |  ") + p;
    return out;
}

void FollowedCase::checkStop(FollowedNews& news) {
    const bool holds =
        !sources_.empty() && std::all_of(sources_.begin(), sources_.end(),
                                         [](const auto& s) { return withinBand(s->w_, 0); });
    if (!holds) {
        stopLine_.clear();
        return;
    }
    if (!stopLine_.empty()) return; // said already, and it has held since
    std::string line = "Every series is within the smallest range at its last iteration:";
    for (std::size_t i = 0; i < sources_.size(); ++i)
        line += (i ? ", " : " ") + sources_[i]->name_ + " " +
                std::to_string(sources_[i]->w_.data.rowCount);
    stopLine_ = line;
    news.stopLine = std::move(line);
}

double FollowedCase::readShare() const {
    std::uint64_t total = 0, read = 0;
    for (const SourceRead* r : running_) {
        total += r->bytesToRead();
        // A file that grew since the read was handed out gives more bytes.
        read += std::min(r->bytesRead(), r->bytesToRead());
    }
    return total == 0 ? 1.0 : static_cast<double>(read) / static_cast<double>(total);
}

} // namespace velmora
