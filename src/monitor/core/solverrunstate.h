#pragma once
// How a solver run stands, read from its log: ended (the line "End"), failed
// (a fatal error or a signal's stack trace), or still running (neither yet),
// with the time of its last step. The log is read as the solver left it, plain
// or gzip; nothing is written.

#include <string>

namespace velmora {

enum class SolverRunState { running, ended, failed };

struct SolverLogEnd {
    bool read = false; // false: `message` says why the log could not be read
    std::string message;
    SolverRunState state = SolverRunState::running;
    std::string lastTime; // the value of the last "Time = " line, "" before the first step
};

// The end state of the solver log at `path`.
SolverLogEnd readSolverLogEnd(const std::string& path);

// "running", "ended" or "failed".
const char* runStateName(SolverRunState state);

} // namespace velmora
