#pragma once
// Several cases watched at once: the case folders given, and the cases of
// each sweep folder given (a folder that is not a case and whose direct
// subfolders include cases; cases that appear in it later are taken up). Each
// case is followed as a watch of one case follows it, with its own sources;
// one look looks at every case on one thread pool. Messages are said once
// until they change, so a broken case is reported once and the others go on.

#include "common/core/numbertext.h"
#include "common/core/threadpool.h"
#include "monitor/core/fowatch.h"
#include "monitor/core/monparms.h"

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace velmora {

// A folder that is not a case and whose direct subfolders include cases.
bool isSweepFolder(const std::string& path);
// The names of the direct subfolders of `path` that are cases, sorted.
std::vector<std::string> casesInSweep(const std::string& path);

struct SweepCase {
    std::string name; // the path as given, or the sweep's subfolder name
    std::string path;
    std::unique_ptr<FoWatch> watch;
    std::string failureSaid; // the last failure of a whole look, said once
};

struct SweepChange {
    std::size_t caseIndex = 0;
    std::size_t sourceIndex = 0;
};

struct SweepLook {
    std::vector<std::string> messages; // new ones only, each naming its case or source
    std::vector<SweepChange> changed;  // sources with a new results text, in case order
    bool casesAdded = false;           // a sweep gained a case
};

// One line of the summary: the worst band at the last iteration of a source,
// and the end state of its case's run.
struct SweepSummaryLine {
    std::string caseName;
    std::string source;               // the source's name, "-" for a case without one yet
    std::int32_t rows = 0;            // iterations read
    int worstBand = -1;               // 0..4, 5 outside every range, -1 nothing analysed
    RunState run = RunState::unknown; // the case's run
};

class SweepWatch {
  public:
    // `paths`: case folders and sweep folders (anything else is watched as a
    // single watch would read it). `follow` as for FoWatch.
    SweepWatch(const std::vector<std::string>& paths, MonitorBoxTexts boxes, Separators sep,
               FoWatch::DateText dateText, bool follow, ThreadPool& pool);

    SweepLook look();

    const std::vector<SweepCase>& cases() const { return cases_; }
    // More than one case is, or may be, watched (several paths, or a sweep).
    bool several() const { return prefixed_; }
    // What several() of a watch of `paths` will say, known before it is made.
    static bool severalCases(const std::vector<std::string>& paths);
    // The line naming a source: its label, after its case's name when more
    // than one case is (or may be) watched.
    std::string heading(std::size_t caseIndex, std::size_t sourceIndex) const;
    // Every analysed series of every case within range k at its last
    // iteration; a case without analysed series is not within range.
    bool allWithinBand(int k) const;
    // Whether `c` holds for every case.
    bool holds(const StopCriterion& c) const;
    // One line per case and source, sorted by case, then source.
    std::vector<SweepSummaryLine> summary() const;
    // The summary as tab-separated lines ending in "\n".
    std::string summaryText() const;

  private:
    void addCase(const std::string& name, const std::string& path);
    static void sayFailure(SweepCase& c, const std::string& text, SweepLook& out);

    struct Sweep {
        std::string path;
        std::vector<std::string> known;
    };
    MonitorBoxTexts boxes_;
    Separators sep_;
    FoWatch::DateText dateText_;
    bool follow_;
    ThreadPool& pool_;
    bool prefixed_ = false;
    std::vector<Sweep> sweeps_;
    std::vector<SweepCase> cases_;
};

} // namespace velmora
