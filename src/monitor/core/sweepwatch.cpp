#include "monitor/core/sweepwatch.h"

#include "common/core/caughtfailure.h"
#include "common/core/folderlisting.h"

#include <algorithm>
#include <exception>
#include <tuple>
#include <utility>

namespace velmora {

namespace {

std::string withoutTrailingSlash(std::string p) {
    while (p.size() > 1 && p.back() == '/')
        p.pop_back();
    return p;
}

} // namespace

std::vector<std::string> casesInSweep(const std::string& path) {
    std::vector<std::string> out;
    for (const FolderEntry& e : listFolder(path))
        if (e.isFolder && isCaseFolder(e.path.string())) out.push_back(e.name);
    return out; // sorted by name, as the listing is
}

bool isSweepFolder(const std::string& path) {
    return isFolder(localFiles(), path) && !isCaseFolder(path) && !casesInSweep(path).empty();
}

bool SweepWatch::severalCases(const std::vector<std::string>& paths) {
    return paths.size() > 1 || std::any_of(paths.begin(), paths.end(), [](const std::string& p) {
               return isSweepFolder(withoutTrailingSlash(p));
           });
}

SweepWatch::SweepWatch(const std::vector<std::string>& paths, MonitorBoxTexts boxes, Separators sep,
                       FoWatch::DateText dateText, bool follow, ThreadPool& pool)
    : boxes_(std::move(boxes)), sep_(std::move(sep)), dateText_(std::move(dateText)),
      follow_(follow), pool_(pool) {
    std::vector<std::string> single;
    for (const auto& given : paths) {
        const std::string p = withoutTrailingSlash(given);
        if (isSweepFolder(p))
            sweeps_.push_back({p, {}});
        else
            single.push_back(p);
    }
    prefixed_ = paths.size() > 1 || !sweeps_.empty(); // as severalCases says
    for (const auto& p : single)
        addCase(p, p);
}

void SweepWatch::addCase(const std::string& name, const std::string& path) {
    SweepCase c;
    c.name = name;
    c.path = path;
    c.watch = std::make_unique<FoWatch>(path, boxes_, sep_, dateText_, follow_);
    // One case keeps the room a single watch leaves, and every row of its
    // derived series; with many, the reserve of every source together would
    // cost more than the growing does, and the rows that no look reads again
    // would be most of the memory (and of the time its first touch takes).
    c.watch->setGrowthRoom(follow_ && !prefixed_);
    c.watch->setAllRowsKept(!prefixed_);
    cases_.push_back(std::move(c));
}

void SweepWatch::sayFailure(SweepCase& c, const std::string& text, SweepLook& out) {
    if (!text.empty() && text != c.failureSaid) out.messages.push_back(text);
    c.failureSaid = text;
}

SweepLook SweepWatch::look() {
    SweepLook out;
    for (Sweep& s : sweeps_) {
        if (!follow_ && !s.known.empty()) continue;
        // Only the subfolders not taken up yet are asked whether they are cases.
        for (const FolderEntry& e : listFolder(s.path)) {
            const std::string& name = e.name;
            if (!e.isFolder || std::binary_search(s.known.begin(), s.known.end(), name) ||
                !isCaseFolder(e.path.string()))
                continue;
            s.known.insert(std::upper_bound(s.known.begin(), s.known.end(), name), name);
            addCase(name, s.path + "/" + name);
            out.casesAdded = true;
        }
    }

    // Every case on the pool; a case that throws is reported and left as it was.
    std::vector<FoWatchLook> looks(cases_.size());
    std::vector<std::string> failures(cases_.size());
    pool_.forEach(cases_.size(), [&](std::size_t i) {
        try {
            looks[i] = cases_[i].watch->look();
        } catch (...) {
            failures[i] =
                "Can not look at " + cases_[i].path + ": " + failureText(std::current_exception());
        }
    });

    // Each case's watch says its messages once until they change; only a look
    // that failed as a whole is remembered here.
    for (std::size_t i = 0; i < cases_.size(); ++i) {
        SweepCase& c = cases_[i];
        sayFailure(c, failures[i], out);
        if (!failures[i].empty()) continue;
        const FoWatchLook& l = looks[i];
        if (!l.newMessage.empty()) out.messages.push_back(l.newMessage);
        if (!l.runNews.empty())
            out.messages.push_back((prefixed_ ? c.name + ": " : "") + l.runNews);
        for (std::size_t j = 0; j < l.reports.size(); ++j) {
            const FoWatchReport& r = l.reports[j];
            for (const auto& m : r.newMessages)
                out.messages.push_back(heading(i, j) + ": " + m);
            if (r.changed) out.changed.push_back({i, j});
        }
    }
    return out;
}

std::string SweepWatch::heading(std::size_t caseIndex, std::size_t sourceIndex) const {
    const SweepCase& c = cases_.at(caseIndex);
    const std::string& label = c.watch->sources().at(sourceIndex).label();
    if (!prefixed_) return label;
    // A label that already starts with the case's path names the case itself.
    if (label == c.path || label.starts_with(c.path + "/"))
        return c.name + label.substr(c.path.size());
    return c.name + "/" + label;
}

bool SweepWatch::allWithinBand(int k) const {
    StopCriterion c;
    c.band = k;
    return holds(c);
}

bool SweepWatch::holds(const StopCriterion& c) const {
    if (cases_.empty()) return false;
    return std::all_of(cases_.begin(), cases_.end(),
                       [&c](const SweepCase& sc) { return sc.watch->holds(c); });
}

std::vector<SweepSummaryLine> SweepWatch::summary() const {
    std::vector<SweepSummaryLine> out;
    for (const SweepCase& c : cases_) {
        const auto& sources = c.watch->sources();
        const RunState run = c.watch->registry().run().state();
        if (sources.empty()) out.push_back({c.name, "-", 0, -1, run});
        for (const FoWatchSource& s : sources)
            out.push_back({c.name, s.name(), s.data.rowCount, worstBand(s), run});
    }
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) {
        return std::tie(a.caseName, a.source) < std::tie(b.caseName, b.source);
    });
    return out;
}

std::string SweepWatch::summaryText() const {
    std::string out;
    for (const auto& l : summary())
        out += l.caseName + "\t" + l.source + "\t" + std::to_string(l.rows) + "\t" +
               (l.worstBand < 0 ? std::string("-") : std::to_string(l.worstBand)) + "\t" +
               runStateWord(l.run) + "\n";
    return out;
}

} // namespace velmora
