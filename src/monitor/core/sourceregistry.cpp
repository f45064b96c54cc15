/*
 * Holds the rules for followed sources. Sources found again are matched by identity, so each is
 * registered once. Messages are deduplicated per source through tell and condition. A failed read
 * is retried only once the files' stamps differ. Stop criteria are checked against band and
 * residual results, and controlDict and log names are gathered so RunFollow can judge the run's
 * end.
 */
#include "monitor/core/sourceregistry.h"

#include "common/core/folderlisting.h"
#include "monitor/core/fowatch.h"
#include "monitor/core/solverlog.h"
#include "monitor/core/solverlogsource.h"
#include "stability/core/stability.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string_view>
#include <utility>

namespace velmora {

namespace fs = std::filesystem;

bool isCaseFolder(const std::string& path, FileAccess& files) {
    const fs::path p(path);
    return isFile(files, (p / "system" / "controlDict").string()) ||
           isFolder(files, (p / "postProcessing").string());
}

std::string sourceIdentity(const SeriesSource& s) {
    if (s.format() == SourceFormat::solverLog) return "log";
    return "functionObject:" + s.label();
}

bool namesSource(const std::string& word, const SeriesSource& s) {
    if (s.format() == SourceFormat::solverLog) return word == "log";
    return word != "log" && word == s.name();
}

int worstBand(const FoWatchSource& s) {
    const MonitorData& d = s.data;
    // This also gives -1 when the analysis covers fewer rows than the data set, e.g. 90 analysed
    // of 100, so a stale analysis never reports a band.
    if (s.analysedRows == 0 || s.analysedRows != d.rowCount) return -1;
    const int first = firstAnalysedColumn(d.csvKind, d.columnCount);
    const int last = lastAnalysedColumn(d.csvKind, d.columnCount);
    if (first > last) return -1;
    int worst = 0;
    for (int c = first; c <= last; ++c) {
        const int b = d.bandIndex.at(c, d.rowCount);
        // A band below 0 or above 5 counts as 5, outside every range.
        worst = std::max(worst, b < 0 || b > 5 ? 5 : b);
    }
    return worst;
}

bool withinBand(const FoWatchSource& s, int k) {
    const int worst = worstBand(s);
    // A k outside 0..4 never holds, so k = 5 cannot admit series that are out of every range.
    return k >= 0 && k <= 4 && worst >= 0 && worst <= k;
}

namespace {

bool countsForBand(const StopCriterion& c, const FoWatchSource& s) {
    // An empty `on` lets every source count.
    return c.on.empty() || std::any_of(c.on.begin(), c.on.end(), [&](const std::string& w) {
               return namesSource(w, *s.source);
           });
}

// The last initial residual of every field of `s` below `r`: the columns of a
// residual data set from the second on are the fields' initial residuals.
bool residualsBelow(const FoWatchSource& s, double r) {
    const MonitorData& d = s.data;
    if (!s.read || d.rowCount < 1 || d.columnCount < 2) return false;
    // Column 1 is skipped. The negated test makes a NaN residual fail as well.
    for (int k = 2; k <= d.columnCount; ++k)
        if (!(d.rawSeries.at(k, d.rowCount) < r)) return false;
    return true;
}

bool caseResidualsBelow(const std::vector<const FoWatchSource*>& sources, double r) {
    // Function-object residuals are used when the case has any; solver-log residuals are used only
    // when it has none. Every source of the chosen format must be below r.
    for (const SourceFormat f : {SourceFormat::functionObjects, SourceFormat::solverLog}) {
        std::vector<const FoWatchSource*> of;
        for (const FoWatchSource* s : sources)
            if (s->source && s->source->format() == f && s->source->kind() == DataKind::residuals)
                of.push_back(s);
        if (!of.empty())
            return std::all_of(of.begin(), of.end(),
                               [r](const FoWatchSource* s) { return residualsBelow(*s, r); });
    }
    // A case with no residual source at all never satisfies the residual test.
    return false;
}

} // namespace

bool criterionHolds(const StopCriterion& c, const std::vector<const FoWatchSource*>& sources) {
    if (!c.any()) return false;
    if (c.band) {
        int counted = 0;
        for (const FoWatchSource* s : sources) {
            // Entries without a SeriesSource are neither tested nor counted.
            if (!s->source || !countsForBand(c, *s)) continue;
            if (!withinBand(*s, *c.band)) return false;
            ++counted;
        }
        // When no source counted, e.g. when `on` names only sources not present yet, the band test
        // fails.
        if (counted == 0) return false;
        // Each source named must be there: one whose function object has not
        // written yet has not come within range.
        for (const std::string& w : c.on)
            if (std::none_of(sources.begin(), sources.end(), [&](const FoWatchSource* s) {
                    return s->source && namesSource(w, *s->source);
                }))
                return false;
    }
    // Reached only when the band test passed or was not asked for; the residual test is then
    // joined by AND.
    return !c.residualsBelow || caseResidualsBelow(sources, *c.residualsBelow);
}

std::optional<std::vector<std::string>> sourceNameList(const std::string& list) {
    std::vector<std::string> names;
    std::size_t from = 0;
    for (;;) {
        const std::size_t comma = list.find(',', from);
        // For the last name, npos as the length takes the rest. "a,,b", "" and "a," each yield an
        // empty name and so nullopt.
        std::string name = list.substr(from, comma == std::string::npos ? comma : comma - from);
        if (name.empty()) return std::nullopt;
        names.push_back(std::move(name));
        if (comma == std::string::npos) return names;
        from = comma + 1;
    }
}

std::uint64_t FilesStamp::bytes() const {
    std::uint64_t n = 0;
    for (const File& f : files)
        n += f.size;
    return n;
}

FilesStamp stampFiles(const std::vector<std::string>& paths, FileAccess& files) {
    FilesStamp out;
    for (const auto& p : paths) {
        const auto s = fileStamp(p, files);
        // A file without a stamp is recorded as size 0 and time -1. It compares equal across looks
        // until it appears.
        out.files.push_back({p, s ? s->size : 0, s ? s->modified.time_since_epoch().count() : -1});
    }
    return out;
}

namespace {

// The solver a case's controlDict names ("application simpleFoam;"), or empty.
std::string applicationOf(FileAccess& files, const std::string& caseFolder) {
    const auto f = files.open((fs::path(caseFolder) / "system" / "controlDict").string());
    if (!f) return {};
    // Only the first 16384 bytes are searched. A negative read result leaves the text empty.
    std::string text(16384, '\0');
    text.resize(static_cast<std::size_t>(
        std::max<std::ptrdiff_t>(readFully(*f, 0, text.data(), text.size()), 0)));
    for (std::size_t at = 0; at < text.size();) {
        std::size_t lf = text.find('\n', at);
        if (lf == std::string::npos) lf = text.size();
        std::string_view line(text.data() + at, lf - at);
        at = lf + 1;
        line.remove_prefix(std::min(line.find_first_not_of(" \t"), line.size()));
        // The word must be followed by a blank or tab, so "applicationClass" is skipped.
        if (!line.starts_with("application") || line.size() < 12 ||
            (line[11] != ' ' && line[11] != '\t'))
            continue;
        line.remove_prefix(11);
        line.remove_prefix(std::min(line.find_first_not_of(" \t"), line.size()));
        // The value ends at ';', a blank or '\r': "application simpleFoam;" gives "simpleFoam".
        return std::string(line.substr(0, line.find_first_of("; \t\r")));
    }
    return {};
}

// The logs that tell how a case's run ends: its solver logs, and the logs
// named after its application (one that failed before it solved anything).
std::vector<std::string> runLogs(FileAccess& files, const std::string& caseFolder) {
    std::vector<std::string> logs = findSolverLogs(caseFolder, files);
    const std::string app = applicationOf(files, caseFolder);
    if (app.empty()) return logs;
    // This matches "log.<app>" and "log.<app>.<suffix>", and skips paths already found as solver
    // logs.
    for (const FolderEntry& e : listFolder(caseFolder, files))
        if (e.isFile && (e.name == "log." + app || e.name.starts_with("log." + app + ".")) &&
            std::find(logs.begin(), logs.end(), e.path.string()) == logs.end())
            logs.push_back(e.path.string());
    return logs;
}

} // namespace

SourceRegistry::SourceRegistry(std::string path, std::chrono::seconds silentAfter,
                               FileAccess& files)
    : path_(std::move(path)), files_(&files), run_(silentAfter, files) {}

std::vector<std::unique_ptr<SeriesSource>>
SourceRegistry::newcomers(std::vector<std::unique_ptr<SeriesSource>>& found) {
    std::vector<std::unique_ptr<SeriesSource>> out;
    for (auto& f : found) {
        // try_emplace inserts only unseen identities and leaves known entries untouched. The
        // SeriesSources not moved out are destroyed by found.clear().
        const auto [it, isNew] = entries_.try_emplace(sourceIdentity(*f));
        if (isNew) out.push_back(std::move(f));
    }
    found.clear();
    return out;
}

std::vector<std::string> SourceRegistry::tell(const std::string& id,
                                              const std::vector<std::string>& messages,
                                              bool newResults) {
    Entry& e = entries_[id];
    std::vector<std::string> news;
    if (newResults) e.said.clear(); // the next trouble is news again, even the old one
    for (const auto& m : messages) {
        // Repeats within one call are said once: with `said` empty, ["a","a","b"] gives ["a","b"]
        // and leaves `said` as "b".
        if (m != e.said) news.push_back(m);
        e.said = m;
    }
    // With no messages and no new results, the old condition stays.
    if (!messages.empty())
        e.condition = messages.back();
    else if (newResults)
        e.condition.clear();
    return news;
}

const std::string& SourceRegistry::condition(const std::string& id) const {
    // The function-local static lets an unknown id get a reference that outlives the call.
    static const std::string none;
    const auto it = entries_.find(id);
    return it == entries_.end() ? none : it->second.condition;
}

std::string SourceRegistry::nothingFound(const std::string& message) {
    // The same message as last time gives empty. An empty message resets none_, so the next
    // message is news again.
    std::string news = message != none_ ? message : std::string();
    none_ = message;
    return news;
}

void SourceRegistry::readFailed(const std::string& id, FilesStamp at) {
    entries_[id].failedAt = std::move(at);
}

void SourceRegistry::readSucceeded(const std::string& id) {
    entries_[id].failedAt.reset();
}

bool SourceRegistry::readDue(const std::string& id, const SeriesSource& s) const {
    const auto it = entries_.find(id);
    // A source that is unknown, or whose reads have not failed, is always due.
    if (it == entries_.end() || !it->second.failedAt) return true;
    // The read is due once any path's size or time differs, or the list of paths changes.
    return stampFiles(s.files(), *files_) != *it->second.failedAt;
}

std::string SourceRegistry::lookAtRun() {
    std::vector<std::string> logs;
    std::string restartKey;
    if (isCaseFolder(path_, *files_)) {
        logs = runLogs(*files_, path_);
        // The start-time folders of the function objects: a restart adds one.
        for (const FolderEntry& fo : listFolder(fs::path(path_) / "postProcessing", *files_))
            if (fo.isFolder)
                for (const FolderEntry& t : listFolder(fo.path, *files_))
                    if (t.isFolder) restartKey += fo.name + "/" + t.name + "\n";
    } else if (isFile(*files_, path_) && isSolverLogName(fs::path(path_).filename().string())) {
        // A single file gives a log only when isSolverLogName accepts its name; otherwise the list
        // stays empty.
        logs.push_back(path_);
    }
    // The log paths join the key, so a new log also changes it.
    for (const auto& l : logs)
        restartKey += l + "\n";
    // run_ compares the key and reads the logs; its returned line is passed on unchanged.
    return run_.look(logs, restartKey);
}

} // namespace velmora
