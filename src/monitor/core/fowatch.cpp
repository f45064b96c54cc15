#include "monitor/core/fowatch.h"

#include "monitor/core/analysispipeline.h"

#include <algorithm>
#include <filesystem>
#include <utility>

namespace velmora {

namespace fs = std::filesystem;

namespace {

bool isCaseFolder(const fs::path& p) {
    std::error_code ec;
    return fs::is_regular_file(p / "system" / "controlDict", ec) ||
           fs::is_directory(p / "postProcessing", ec);
}

} // namespace

// The function-object sources under the path, and the solver logs of a case
// (or the log given) as one source more.
std::vector<FoWatchSource> FoWatch::findSources(std::string& message) const {
    std::vector<FoWatchSource> out;
    std::error_code ec;
    const fs::path p(path_);
    const bool logFile = fs::is_regular_file(p, ec) && isSolverLogName(p.filename().string());
    if (!logFile) {
        FoSourcesFound found = findFoSources(path_);
        message = found.message;
        for (FoSource& f : found.sources) {
            FoWatchSource s;
            s.source = std::move(f);
            out.push_back(std::move(s));
        }
    }
    FoWatchSource logs;
    logs.format = SourceFormat::solverLog;
    if (logFile)
        logs.log = SolverLogSource({path_}, path_);
    else if (fs::is_directory(p, ec) && isCaseFolder(p))
        logs.log = SolverLogSource::ofCase(path_);
    if (!logs.log.empty()) {
        out.push_back(std::move(logs));
        message.clear();
    }
    return out;
}

FoWatch::FoWatch(std::string path, MonitorBoxTexts boxes, Separators sep, DateText dateText,
                 bool follow)
    : path_(std::move(path)), boxes_(std::move(boxes)), sep_(std::move(sep)),
      dateText_(std::move(dateText)), follow_(follow) {}

FoWatchLook FoWatch::look() {
    FoWatchLook out;
    if (follow_ || !found_) {
        std::vector<FoWatchSource> found = findSources(out.message);
        found_ = true;
        // Sources keep their state from look to look; new ones join in name
        // order, and one whose files are all gone keeps what it had.
        std::vector<bool> taken(sources_.size(), false);
        std::vector<FoWatchSource> next;
        for (FoWatchSource& f : found) {
            const auto it = std::find_if(sources_.begin(), sources_.end(), [&](const auto& s) {
                return s.format == f.format && s.label() == f.label();
            });
            if (it != sources_.end()) {
                taken[static_cast<std::size_t>(it - sources_.begin())] = true;
                next.push_back(std::move(*it));
            } else {
                f.source.setGrowthRoom(follow_);
                f.log.setGrowthRoom(follow_);
                next.push_back(std::move(f));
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
        readOrLook(s, report);
        out.reports.push_back(std::move(report));
    }
    return out;
}

void FoWatch::readOrLook(FoWatchSource& s, FoWatchReport& report) {
    const bool log = s.format == SourceFormat::solverLog;
    if (!s.read) {
        const FoReadResult r = log ? s.log.read(s.data) : s.source.read(s.data, sep_);
        if (r.ok) {
            s.read = true;
            analyse(s, false, report);
        } else {
            report.messages.push_back(r.message);
        }
        return;
    }
    const FoLook l = log ? s.log.look(s.data) : s.source.look(s.data, sep_);
    switch (l.kind) {
    case FoLook::unchanged:
        break;
    case FoLook::failed:
        report.messages.push_back(l.message);
        break;
    case FoLook::appended:
        analyse(s, s.analysedRows == l.before, report);
        break;
    case FoLook::reread:
        analyse(s, false, report);
        break;
    }
}

void FoWatch::analyse(FoWatchSource& s, bool appended, FoWatchReport& report) {
    MonitorData& d = s.data;
    d.csvFileName = s.name();
    d.csvStem = s.name();
    d.csvFileDate = dateText_ ? dateText_(s.newestFile()) : std::string();
    const AnalysisOutcome out = appended && s.analysedRows > 0
                                    ? extendAnalysis(d, s.analysedRows, boxes_, sep_)
                                    : analyseDataSet(d, boxes_, sep_);
    report.messages.insert(report.messages.end(), out.messages.begin(), out.messages.end());
    if (out.analysed()) {
        s.analysedRows = d.rowCount;
        s.text = out.resultsText();
        s.ranges = out.table.ranges;
        report.changed = true;
    } else {
        s.analysedRows = 0;
    }
}

bool FoWatch::allWithinBand(int k) const {
    if (sources_.empty() || k < 0 || k > 4) return false;
    for (const FoWatchSource& s : sources_) {
        const MonitorData& d = s.data;
        if (s.analysedRows == 0 || s.analysedRows != d.rowCount) return false;
        const int first = firstAnalysedColumn(d.csvKind, d.columnCount);
        const int last = lastAnalysedColumn(d.csvKind, d.columnCount);
        if (first > last) return false;
        for (int c = first; c <= last; ++c) {
            const std::int16_t b = d.bandIndex.at(c, d.rowCount);
            if (b < 0 || b > k) return false;
        }
    }
    return true;
}

} // namespace velmora
