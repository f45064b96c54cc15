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
      dateText_(std::move(dateText)), follow_(follow), growthRoom_(follow), registry_(path_) {}

FoWatchLook FoWatch::look() {
    FoWatchLook out;
    if (follow_ || !found_) {
        SourcesFound found = findSources(path_, registry_.files());
        found_ = true;
        out.message = std::move(found.message);
        // Sources keep their state from look to look (one whose files are all
        // gone keeps what it had); new ones join in name order.
        for (auto& f : registry_.newcomers(found.sources)) {
            FoWatchSource s;
            s.source = std::move(f);
            s.source->setGrowthRoom(growthRoom_);
            s.source->setWholeReadsByCaller(true); // so that a failed reread is remembered
            sources_.push_back(std::move(s));
        }
        std::stable_sort(sources_.begin(), sources_.end(),
                         [](const auto& a, const auto& b) { return a.label() < b.label(); });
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
        report.newMessages =
            registry_.tell(sourceIdentity(*s.source), report.messages, report.changed);
        out.reports.push_back(std::move(report));
    }
    // Nothing to follow is said once, until what is said changes.
    out.newMessage = registry_.nothingFound(out.reports.empty() ? out.message : std::string());
    if (follow_) out.runNews = registry_.lookAtRun();
    return out;
}

std::string caughtReadFailure(const std::string& label) {
    return "Can not read " + label + ": " + failureText(std::current_exception());
}

// A source read before is looked at; one never read, or one that must be read
// again from the start, is read whole, unless that failed on its files as they
// are now.
void FoWatch::readOrLook(FoWatchSource& s, FoWatchReport& report) {
    if (s.read) {
        const SourceLook::Kind k = lookAndExtend(s, boxes_, sep_, dateText_, report);
        if (k == SourceLook::reread) analyseSource(s, false, boxes_, sep_, dateText_, report);
        if (k != SourceLook::mustReread) return;
    }
    const std::string id = sourceIdentity(*s.source);
    if (!registry_.readDue(id, *s.source)) return;
    FilesStamp at = stampFiles(s.source->files(), registry_.files());
    s.data.keepWindows = allRowsKept_; // nothing shows the windows of single iterations
    const SourceReadResult r = s.source->read(s.data, sep_);
    if (!r.ok) {
        s.read = false;
        registry_.readFailed(id, std::move(at));
        report.messages.push_back(r.message);
        return;
    }
    s.read = true;
    registry_.readSucceeded(id);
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

bool FoWatch::allWithinBand(int k) const {
    StopCriterion c;
    c.band = k;
    return holds(c);
}

bool FoWatch::holds(const StopCriterion& c) const {
    std::vector<const FoWatchSource*> all;
    for (const FoWatchSource& s : sources_)
        all.push_back(&s);
    return criterionHolds(c, all);
}

} // namespace velmora
