#include "monitor/core/solverrunstate.h"

#include "common/core/bytesource.h"

#include <string_view>

namespace velmora {

namespace {

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// A line that ends the run with a failure: OpenFOAM's fatal errors and the
// stack trace its signal handlers print.
bool isFailureLine(std::string_view line) {
    return line.find("FOAM FATAL") != std::string_view::npos ||
           line.find("FOAM aborting") != std::string_view::npos ||
           line.find("Foam::sigSegv::sigHandler") != std::string_view::npos ||
           line.find("Foam::sigFpe::sigHandler") != std::string_view::npos;
}

void takeLine(std::string_view line, SolverLogEnd& out) {
    if (line.starts_with("Time = ")) {
        // The step's number, without a unit after it ("0.01s", "0.01 s").
        std::string_view value = trimmed(line.substr(7));
        value = value.substr(0, value.find_first_not_of("0123456789+-.eE"));
        out.lastTime = std::string(value);
        out.state = SolverRunState::running; // a restart appended to an ended log
    } else if (trimmed(line) == "End") {
        out.state = SolverRunState::ended;
    } else if (isFailureLine(line)) {
        out.state = SolverRunState::failed;
    }
}

} // namespace

SolverLogEnd readSolverLogEnd(const std::string& path) {
    SolverLogEnd out;
    ByteSource in(path);
    std::string line;
    for (int c; (c = in.get()) >= 0;) {
        if (c == '\n') {
            takeLine(line, out);
            line.clear();
        } else if (line.size() < 4096) {
            line.push_back(static_cast<char>(c));
        }
    }
    if (!in.ok()) {
        out.message = in.error();
        return out;
    }
    takeLine(line, out);
    out.read = true;
    return out;
}

const char* runStateName(SolverRunState state) {
    switch (state) {
    case SolverRunState::ended:
        return "ended";
    case SolverRunState::failed:
        return "failed";
    case SolverRunState::running:
        break;
    }
    return "running";
}

} // namespace velmora
