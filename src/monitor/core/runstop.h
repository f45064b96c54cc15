#pragma once
// Stopping a running case the way OpenFOAM provides: `stopAt writeNow;` in its
// system/controlDict, which the solver reads again (with runTimeModifiable
// on), after which it writes its current time and ends. Once it has ended the
// controlDict is put back byte for byte. Until then the original is kept in a
// folder of the user's, so that a stop outlives the program: a restore found
// pending at the next start is made if the file is still as it was left.
// Nothing is ever written over another's edit.

#include "common/core/fileaccess.h"
#include "monitor/core/runstate.h"
#include "monitor/core/sweepwatch.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace velmora {

// A solver that checks file times takes a change only when the new time is
// later than the last by more than this (OpenFOAM's fileModificationSkew, as
// Debian's installation sets it).
inline constexpr std::chrono::seconds kFileModificationSkewDefault{10};

class RunStop {
  public:
    enum class Phase {
        idle,     // nothing asked yet
        waiting,  // asked; the edit waits until its time can be told from the last
        asked,    // the edit is written; the solver has not ended yet
        restored, // the original is back (or was never changed): nothing is pending
        failed,   // a refusal, or a restore that could not be made: see the lines
    };

    // `casePath`: the case on `files`; `keepFolder`: a local folder where the
    // original is kept while the stop is pending.
    RunStop(FileAccess& files, std::string casePath, std::string keepFolder,
            std::chrono::seconds skew = kFileModificationSkewDefault);

    const std::string& controlDict() const { return controlDict_; }
    Phase phase() const { return phase_; }
    bool pending() const { return phase_ == Phase::waiting || phase_ == Phase::asked; }

    // Why the stop cannot be made, checking everything now and changing
    // nothing: controlDict missing, a symbolic link, not a dictionary that
    // parses, runTimeModifiable off, not writable. Empty when it can.
    std::string refusal() const;

    // The criterion holds at `iteration`: the stop is asked now, or as soon as
    // the file's time allows (at a later step). Returns the lines to say.
    std::vector<std::string> request(std::int64_t iteration, FileTime now);
    // One look's news of the run: its state and its latest iteration. Writes a
    // waiting edit, restores the original once the run has ended, or says
    // (once) that the solver did not take the stop.
    std::vector<std::string> step(RunState run, std::int64_t iteration, FileTime now);
    // Puts the original back now (the program is ending, or the user chose so).
    std::vector<std::string> cancel();

    // After each look at the case: the stop is asked the first time its
    // criterion `holds` (unless the run has ended already), then followed to
    // the run's end.
    std::vector<std::string> afterLook(bool holds, RunState run, std::int64_t iteration,
                                       FileTime now);
    // Refused when armed: it will not be asked.
    void refuse() { phase_ = Phase::failed; }
    // Restored, or failed: nothing more will happen.
    bool finished() const { return phase_ == Phase::restored || phase_ == Phase::failed; }

  private:
    std::string keepBase() const;
    bool write(std::int64_t iteration, std::vector<std::string>& lines);
    bool restore(const std::string& why, std::vector<std::string>& lines);
    std::string latestTime() const;

    FileAccess& files_;
    std::string case_;
    std::string controlDict_;
    std::string keepFolder_;
    std::chrono::seconds skew_;
    Phase phase_ = Phase::idle;
    std::string original_;
    std::string edited_;
    std::int64_t askedAt_ = 0;              // the iteration when the criterion held
    std::optional<std::int64_t> seenAfter_; // the iteration at the first look after the edit
    bool saidNotTaken_ = false;
};

// The stops of every case of a watch: each case's run is stopped when its
// own criterion holds. A case is armed when it first appears: its refusal is
// said then (once) and that case is not stopped.
class WatchStops {
  public:
    WatchStops(FileAccess& files, std::string keepFolder, StopCriterion criterion,
               std::chrono::seconds skew = kFileModificationSkewDefault);
    // Why the stop of `casePath` cannot be made, checking now; empty when it can.
    std::string refusal(const std::string& casePath) const;
    // After each look of the watch: the lines to say.
    std::vector<std::string> afterLook(const SweepWatch& watch, FileTime now);
    // Every pending stop undone (the watch is ending).
    std::vector<std::string> cancel();
    // Every case of the watch has its stop behind it (restored, or failed).
    bool allFinished(const SweepWatch& watch) const;
    // Some stop failed (a refusal, a restore that could not be made).
    bool anyFailed() const;

  private:
    RunStop& stopOf(const std::string& casePath, std::vector<std::string>& lines);

    FileAccess& files_;
    std::string keepFolder_;
    StopCriterion criterion_;
    std::chrono::seconds skew_;
    std::map<std::string, RunStop> stops_; // by case path
};

// Restores that a program which ended before its solver left pending in
// `keepFolder`: each made when its controlDict is still as it was left, else
// reported and its original kept. Returns the lines to say.
std::vector<std::string> restorePendingStops(FileAccess& files, const std::string& keepFolder);

} // namespace velmora
