#include "monitor/core/fowatch.h"

#include "common/core/caughtfailure.h"
#include "monitor/core/analysispipeline.h"
#include "stability/core/stability.h"

#include <algorithm>
#include <utility>

namespace velmora {

FoWatch::FoWatch(std::string path, MonitorBoxTexts boxes, Separators sep, DateText dateText,
                 bool follow)
    : path_(std::move(path)), boxes_(std::move(boxes)), sep_(std::move(sep)),
      dateText_(std::move(dateText)), follow_(follow), growthRoom_(follow) {}

FoWatchLook FoWatch::look() {
    FoWatchLook out;
    if (follow_ || !found_) {
        SourcesFound found = findSources(path_);
        found_ = true;
        out.message = std::move(found.message);
        // Sources keep their state from look to look; new ones join in name
        // order, and one whose files are all gone keeps what it had.
        std::vector<bool> taken(sources_.size(), false);
        std::vector<FoWatchSource> next;
        for (auto& f : found.sources) {
            // A source taken already has been moved into `next`.
            const auto it = std::find_if(sources_.begin(), sources_.end(), [&](const auto& s) {
                return s.source && s.source->format() == f->format() && s.label() == f->label();
            });
            if (it != sources_.end()) {
                taken[static_cast<std::size_t>(it - sources_.begin())] = true;
                next.push_back(std::move(*it));
            } else {
                FoWatchSource s;
                s.source = std::move(f);
                s.source->setGrowthRoom(growthRoom_);
                next.push_back(std::move(s));
            }
        }
        for (std::size_t i = 0; i < sources_.size(); ++i)
            if (!taken[i]) next.push_back(std::move(sources_[i]));
        std::sort(next.begin(), next.end(),
                  [](const auto& a, const auto& b) { return a.label() < b.label(); });
        sources_ = std::move(next);
    }

    for (FoWatchSource& s : sources_) {
        FoWatchReport report;
        report.label = s.label();
        // A failure its reader did not foresee (memory that cannot be had) is
        // this source's message; it is read again whole later, the others go on.
        try {
            readOrLook(s, report);
        } catch (...) {
            report = FoWatchReport{};
            report.label = s.label();
            report.messages.push_back(caughtReadFailure(s.label()));
            s.read = false;
            s.analysedRows = 0;
        }
        if (report.changed && !allRowsKept_) keepRowsForExtension(s.data);
        said_.sayOnce(report);
        out.reports.push_back(std::move(report));
    }
    // Nothing to follow is said once, until what is said changes.
    if (out.reports.empty() && out.message != lastNone_) out.newMessage = out.message;
    lastNone_ = out.reports.empty() ? out.message : std::string();
    return out;
}

std::string caughtReadFailure(const std::string& label) {
    return "Can not read " + label + ": " + failureText(std::current_exception());
}

void FoWatch::readOrLook(FoWatchSource& s, FoWatchReport& report) {
    if (!s.read) {
        s.data.keepWindows = allRowsKept_; // nothing shows the windows of single iterations
        const SourceReadResult r = s.source->read(s.data, sep_);
        if (r.ok) {
            s.read = true;
            analyseSource(s, false, boxes_, sep_, dateText_, report);
        } else {
            report.messages.push_back(r.message);
        }
        return;
    }
    const SourceLook::Kind k = lookAndExtend(s, boxes_, sep_, dateText_, report);
    if (k == SourceLook::reread || k == SourceLook::mustReread) // the look read it again itself
        analyseSource(s, false, boxes_, sep_, dateText_, report);
}

SourceLook::Kind lookAndExtend(FoWatchSource& s, const MonitorBoxTexts& boxes,
                               const Separators& sep,
                               const std::function<std::string(const std::string&)>& dateText,
                               FoWatchReport& report) {
    const SourceLook l = s.source->look(s.data, sep);
    if (l.kind == SourceLook::failed) report.messages.push_back(l.message);
    if (l.kind == SourceLook::appended)
        analyseSource(s, s.analysedRows == l.before, boxes, sep, dateText, report);
    return l.kind;
}

void SaidOnce::sayOnce(FoWatchReport& report) {
    std::string& last = last_[report.label];
    for (const auto& m : report.messages) {
        if (m != last) report.newMessages.push_back(m);
        last = m;
    }
    // New results: the next trouble is news again, even when it is the old one.
    if (report.changed) last.clear();
}

void analyseSource(FoWatchSource& s, bool appended, const MonitorBoxTexts& boxes,
                   const Separators& sep,
                   const std::function<std::string(const std::string&)>& dateText,
                   FoWatchReport& report) {
    MonitorData& d = s.data;
    d.csvFileName = s.name();
    d.csvStem = s.name();
    d.csvFileDate = dateText ? dateText(s.newestFile()) : std::string();
    AnalysisOutcome out = appended && s.analysedRows > 0
                              ? extendAnalysis(d, s.analysedRows, boxes, sep)
                              : analyseDataSet(d, boxes, sep);
    if (out.allRowsNeeded) {
        // Only the last rows are kept (a sweep) and this needs them all: the
        // source is read again whole, as it is now.
        const SourceReadResult r = s.source->read(d, sep);
        if (!r.ok) {
            report.messages.push_back(r.message);
            s.analysedRows = 0;
            return;
        }
        out = analyseDataSet(d, boxes, sep);
    }
    report.messages.insert(report.messages.end(), out.messages.begin(), out.messages.end());
    if (out.analysed()) {
        s.analysedRows = d.rowCount;
        s.text = out.resultsText();
        s.ranges = out.table.ranges;
        s.maxTitleLength = out.table.maxTitleLength;
        report.changed = true;
        report.analysis =
            out.extended ? FoWatchReport::Analysis::extended : FoWatchReport::Analysis::full;
    } else {
        s.analysedRows = 0;
    }
}

bool withinBand(const FoWatchSource& s, int k) {
    const MonitorData& d = s.data;
    if (k < 0 || k > 4 || s.analysedRows == 0 || s.analysedRows != d.rowCount) return false;
    const int first = firstAnalysedColumn(d.csvKind, d.columnCount);
    const int last = lastAnalysedColumn(d.csvKind, d.columnCount);
    if (first > last) return false;
    for (int c = first; c <= last; ++c) {
        const std::int16_t b = d.bandIndex.at(c, d.rowCount);
        if (b < 0 || b > k) return false;
    }
    return true;
}

bool FoWatch::allWithinBand(int k) const {
    return !sources_.empty() &&
           std::all_of(sources_.begin(), sources_.end(),
                       [k](const FoWatchSource& s) { return withinBand(s, k); });
}

int worstBand(const FoWatchSource& s) {
    const MonitorData& d = s.data;
    if (s.analysedRows == 0 || s.analysedRows != d.rowCount) return -1;
    const int first = firstAnalysedColumn(d.csvKind, d.columnCount);
    const int last = lastAnalysedColumn(d.csvKind, d.columnCount);
    if (first > last) return -1;
    int worst = 0;
    for (int c = first; c <= last; ++c) {
        const int b = d.bandIndex.at(c, d.rowCount);
        worst = std::max(worst, b < 0 || b > 5 ? 5 : b);
    }
    return worst;
}

} // namespace velmora
