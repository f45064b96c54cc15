#pragma once
// The rules of a followed source, kept in one place for the window's follow,
// `watch` and sweeps: what makes a source found again the same source (its
// case and its function-object folder; all the solver logs of a case are one
// source, whatever their names), what it says (each message once, and the
// message standing only while its condition holds), when a failed read is
// tried again (only once its files have changed), the run's end state, and
// whether a source lies within a range at its last iteration. Its users own
// the sources and their data sets; the registry keeps what it knows of each
// by the source's identity.

#include "monitor/core/runstate.h"
#include "monitor/core/seriessource.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace velmora {

struct FoWatchSource;

// A folder holding system/controlDict or postProcessing/: what can be followed
// (also before the solver has written anything).
bool isCaseFolder(const std::string& path, FileAccess& files = localFiles());

// What a source is, whatever its files are called now: a function object by
// its folder, the solver logs (of a case, or the log given) as one.
std::string sourceIdentity(const SeriesSource& s);
// Whether `word`, naming sources in an option, names `s`: "log" the solver
// logs, any other word a function object by its name.
bool namesSource(const std::string& word, const SeriesSource& s);

// The worst band of a source's analysed series at its last iteration: 0..4,
// 5 outside every range (a zero trend included), -1 when nothing is analysed
// (or the analysis is not over all its rows).
int worstBand(const FoWatchSource& s);
// Every analysed series of `s` within range k (0..4: band k or a smaller one)
// at its last iteration; a source with no analysed series is within none.
bool withinBand(const FoWatchSource& s, int k);

// When a run has given what it was run for. With `band`: every analysed
// series of the sources that count (those named in `on`, by the words of
// namesSource, else every source) within range `band` at its last iteration.
// With `residualsBelow`: every initial residual of the case's residuals (its
// solverInfo function objects, else its solver logs) below it at their last
// iteration. With both, both must hold; with neither, it never holds.
struct StopCriterion {
    std::optional<int> band;
    std::vector<std::string> on;
    std::optional<double> residualsBelow;
    bool any() const { return band.has_value() || residualsBelow.has_value(); }
};
// Whether `c` holds for the sources of one case.
bool criterionHolds(const StopCriterion& c, const std::vector<const FoWatchSource*>& sources);
// The names of an option's list ("forces1,log"); nullopt when it holds an
// empty name.
std::optional<std::vector<std::string>> sourceNameList(const std::string& list);

// The sizes and modification times of a source's files, by path.
struct FilesStamp {
    struct File {
        std::string path;
        std::uint64_t size = 0;
        std::int64_t time = 0; // modification, in the file clock's ticks; -1 unknown
        bool operator==(const File&) const = default;
    };
    std::vector<File> files;
    bool operator==(const FilesStamp&) const = default;
    std::uint64_t bytes() const;
};
FilesStamp stampFiles(const std::vector<std::string>& paths, FileAccess& files = localFiles());

class SourceRegistry {
  public:
    // `path`: what is followed (a case, a folder of function objects, a file),
    // whose files are read through `files`.
    explicit SourceRegistry(std::string path,
                            std::chrono::seconds silentAfter = kSilentAfterDefault,
                            FileAccess& files = localFiles());
    // Where the followed files are read: the sources found are read there too.
    FileAccess& files() const { return *files_; }

    // The sources of `found` whose identity is new, in their order; they are
    // registered now. The others are dropped: the source known already goes
    // on following their files.
    std::vector<std::unique_ptr<SeriesSource>>
    newcomers(std::vector<std::unique_ptr<SeriesSource>>& found);

    // What a look at, or a read of, source `id` said (`messages`, in order) and
    // whether it gave new results. Returns the messages that are news: those
    // not said last for this source (after new results every one is news
    // again). The last message stands as the source's condition until new
    // results come without one.
    std::vector<std::string> tell(const std::string& id, const std::vector<std::string>& messages,
                                  bool newResults);
    // The message whose condition holds for source `id` now; empty when none.
    const std::string& condition(const std::string& id) const;

    // Why nothing can be followed (empty once a source is there): returned when
    // it is news, and standing as the condition of the whole.
    std::string nothingFound(const std::string& message);
    const std::string& nothingFoundNow() const { return none_; }

    // A whole read of `id` failed on the files as `at` stamped them (taken
    // before the read): it is tried again only once they change.
    void readFailed(const std::string& id, FilesStamp at);
    void readSucceeded(const std::string& id);
    // Whether a whole read of `s` is worth trying now.
    bool readDue(const std::string& id, const SeriesSource& s) const;

    // The run's end state, looked at again (its logs and start-time folders);
    // returns the line to say when an end state is news.
    std::string lookAtRun();
    const RunFollow& run() const { return run_; }

  private:
    struct Entry {
        std::string condition;
        std::string said; // the last message said; cleared by new results
        std::optional<FilesStamp> failedAt;
    };
    std::string path_;
    FileAccess* files_;
    std::map<std::string, Entry> entries_;
    std::string none_;
    RunFollow run_;
};

} // namespace velmora
