#pragma once
// How a solver run stands, read from its log: ended (the line "End"), failed
// (a line that isRunFailureLine knows), or still running (neither yet),
// with the time of its last step. The log is read as the solver left it, plain
// or gzip; nothing is written.

#include "monitor/core/runstate.h"

#include <string>

namespace velmora {

struct SolverLogEnd {
    bool read = false; // false: `message` says why the log could not be read
    std::string message;
    RunState state = RunState::running; // running, ended or failed
    std::string lastTime; // the value of the last "Time = " line, "" before the first step
};

// The end state of the solver log at `path`.
SolverLogEnd readSolverLogEnd(const std::string& path);

} // namespace velmora
