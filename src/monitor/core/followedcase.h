#pragma once
// A case followed while its solver runs: every source of the case (function
// objects under postProcessing, the solver log) read and analysed through the
// core watch, each held at an address that never moves while the case is
// followed, so that a window can show one while others join. A look on the
// calling thread only extends the analysis over appended rows; a whole read
// (a source's first read, a reread after a restart or a replaced file) and
// APPLY's new analysis are handed back as SourceRead jobs that run on any
// thread into a data set of their own, and finish() swaps that in. Nothing in
// the case is ever written.

#include "common/core/numbertext.h"
#include "monitor/core/fowatch.h"
#include "monitor/core/monparms.h"
#include "monitor/core/resultstable.h"
#include "monitor/core/seriessource.h"
#include "series/core/datakind.h"
#include "series/core/monitordata.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace velmora {

class FollowedSource {
  public:
    const std::string& name() const { return name_; }
    const std::string& label() const { return label_; }
    DataKind kind() const { return kind_; }
    SourceFormat format() const { return format_; }
    std::int32_t rows() const { return w_.data.rowCount; }
    // The data set shown; its address stays while the case is followed, its
    // contents change only on the thread that calls look() and finish().
    const MonitorData& data() const { return w_.data; }
    bool analysed() const { return w_.analysedRows > 0; }
    const std::string& text() const { return w_.text; }
    const std::vector<ColouredRange>& ranges() const { return w_.ranges; }
    std::int16_t maxTitleLength() const { return w_.maxTitleLength; }
    // Residuals (of a function object or a solver log) are shown in decades at first.
    bool logAxisByDefault() const { return kind_ == DataKind::residuals; }
    // A whole read or a new analysis of it runs (its data set is the old one meanwhile).
    bool reading() const { return reading_; }

  private:
    friend class FollowedCase;
    FoWatchSource w_; // w_.source is the reader in use; null while its first read runs
    std::string id_;  // its identity in the registry
    std::string name_;
    std::string label_;
    DataKind kind_ = DataKind::forces;
    SourceFormat format_ = SourceFormat::functionObjects;
    bool reading_ = false;
};

// One whole read of a source, or a new analysis of its rows, into a data set of
// its own. run() may be called on any thread: it touches only this object (a
// new analysis reads a snapshot of the data set shown, taken when it was
// handed out, which shares the rows shown instead of copying them).
class SourceRead {
  public:
    std::size_t index() const { return index_; }
    void run();
    // The bytes of the files to read, and of those read so far (any thread).
    std::uint64_t bytesToRead() const { return bytes_; }
    std::uint64_t bytesRead() const { return bytesRead_.load(std::memory_order_relaxed); }

  private:
    friend class FollowedCase;
    void readAndAnalyse();
    std::size_t index_ = 0;
    bool readWhole_ = true; // else a new analysis of the rows shown
    FoWatchSource work_;    // the source's reader (it goes along) and the new data set
    DataSnapshot from_;     // a new analysis: the rows to analyse again
    MonitorBoxTexts boxes_;
    std::uint64_t parmsGeneration_ = 0;
    Separators sep_;
    FoWatch::DateText dateText_;
    FoWatchReport report_;
    FilesStamp stamp_; // of the files of a whole read, when it was handed out
    std::uint64_t bytes_ = 0;
    std::atomic<std::uint64_t> bytesRead_{0};
};

// What a look or a finished read brought.
struct FollowedNews {
    std::vector<std::size_t> joined;   // sources new to the list (at its end)
    std::vector<std::size_t> extended; // sources whose shown data set gained analysed rows in place
    std::vector<std::size_t> replaced; // sources whose data set was swapped for a new one
    // Whole reads to run (off the user-interface thread), each then given to finish().
    std::vector<std::unique_ptr<SourceRead>> reads;
    std::vector<std::string> messages; // news for the user, each said once
    std::string stopLine;              // the stop criterion began to hold: what to say
    bool ended = false;                // the case is gone or unreadable: following has ended
    // A read finished with, holding the data set it replaced: freeing a
    // million rows takes long enough to be done away from the event loop.
    std::unique_ptr<SourceRead> spent;
};

class FollowedCase {
  public:
    // `casePath`: the case folder. `boxes`: the applied parameters. `dateText`
    // must be callable on any thread (whole reads date their data set). The
    // case's files are read through `files`.
    FollowedCase(std::string casePath, MonitorBoxTexts boxes, Separators sep,
                 FoWatch::DateText dateText, FileAccess& files = localFiles());

    const std::string& casePath() const { return path_; }
    std::size_t count() const { return sources_.size(); }
    const FollowedSource& source(std::size_t i) const { return *sources_.at(i); }

    // One look: new sources join (their first read handed back), appended rows
    // are read and analysed in place, a source that must be read again from the
    // start is handed back as a read. Once ended, a look does nothing.
    FollowedNews look();
    // APPLY: every source analysed again with `boxes`, as reads to run; a
    // source still reading is analysed with them when its read arrives.
    FollowedNews apply(const MonitorBoxTexts& boxes);
    // A read that ran: its data set swapped in (news.replaced), or, when the
    // parameters changed while it ran, handed back in news.reads to run again.
    FollowedNews finish(std::unique_ptr<SourceRead> read);

    bool ended() const { return ended_; }
    // Reads handed out and not yet finished.
    bool reading() const { return !running_.empty(); }
    // The share (0..1) of the bytes of the running reads read so far; 1 when none runs.
    double readShare() const;
    // The stop criterion's line while it holds (every analysed series of every
    // source within the smallest range at its last iteration), else empty.
    const std::string& stopLine() const { return stopLine_; }
    // What holds now, for a status line: why nothing is followed (or following
    // ended), the stop line, the run's end state, and each source's standing
    // message after its name; empty when none.
    std::string statusLine() const;
    const SourceRegistry& registry() const { return registry_; }

  private:
    std::unique_ptr<SourceRead> wholeRead(std::size_t i);
    std::unique_ptr<SourceRead> newAnalysis(std::size_t i);
    std::unique_ptr<SourceRead> handOut(std::size_t i);
    void lookAt(std::size_t i, FollowedNews& news);
    void join(std::unique_ptr<SeriesSource> found, FollowedNews& news);
    bool caseGone(FollowedNews& news);
    void checkStop(FollowedNews& news);
    void say(std::size_t i, const FoWatchReport& report, FollowedNews& news);

    std::string path_;
    MonitorBoxTexts boxes_;
    std::uint64_t parmsGeneration_ = 0;
    Separators sep_;
    FoWatch::DateText dateText_;
    std::vector<std::unique_ptr<FollowedSource>> sources_; // in order of joining
    std::vector<const SourceRead*> running_;
    SourceRegistry registry_;
    std::string endedWhy_; // following has ended: why
    std::string stopLine_;
    bool ended_ = false;
};

} // namespace velmora
