#pragma once
// The end state of a followed run, read from its solver logs: running while
// its log grows, ended when the log closes with "End", failed at a fatal error,
// a floating point exception or a line naming a signal, silent when its log
// has not grown for a while. A restart (a new log, a new start-time folder)
// clears what was said, so that the next end state is said again.

#include "common/core/fileaccess.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

enum class RunState { unknown, running, ended, failed, silent };

// A log that has not grown for this long is said to be silent.
inline constexpr std::chrono::seconds kSilentAfterDefault{600};

struct LogEnd {
    RunState state = RunState::running; // running, ended or failed
    std::string line;                   // failed: the error's line (and the one after it)
};

// How the text of a solver log ends (its last part will do): the last of a
// line "End", a fatal error ("FOAM FATAL ERROR", "FOAM FATAL IO ERROR"), a
// "Floating point exception" or a line naming a signal decides, unless a new
// time step follows it (the run went on).
LogEnd solverLogEndState(std::string_view text);

// True for a line that ends a run with a failure: a fatal error, a floating
// point exception or a line naming a signal.
bool isRunFailureLine(std::string_view line);

// One word for the state, for a column: "running", "ended", "failed", "silent", "-".
std::string runStateWord(RunState state);

class RunFollow {
  public:
    explicit RunFollow(std::chrono::seconds silentAfter = kSilentAfterDefault,
                       FileAccess& files = localFiles());

    // One look at the run's solver logs (the one written last decides) and at
    // `restartKey`, which changes with the start-time folders. Returns the line
    // to say when an end state is news (said once, again after a restart).
    std::string look(const std::vector<std::string>& logs, const std::string& restartKey);

    RunState state() const { return state_; }
    // The state for the user ("The run has ended", ...); empty while unknown.
    const std::string& line() const { return line_; }

  private:
    FileAccess* files_; // where the logs are read
    std::chrono::seconds silentAfter_;
    RunState state_ = RunState::unknown;
    std::string line_;
    std::string said_;
    std::string restartKey_;
    // The end of the log written last, as its size and time were when it was read.
    std::string tailOf_;
    std::uint64_t tailSize_ = 0;
    std::int64_t tailTime_ = 0;
    LogEnd tailEnd_;
};

} // namespace velmora
