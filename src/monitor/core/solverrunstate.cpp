/*
 * Reads a solver log one byte at a time through ByteSource and splits it into lines. Each line is
 * handed to takeLine, which updates one SolverLogEnd. Because later lines overwrite earlier ones,
 * the last "Time = ", "End" or failure line decides the state.
 */
#include "monitor/core/solverrunstate.h"

#include "common/core/bytesource.h"

#include <string_view>

namespace velmora {

namespace {

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    // A trailing '\r' is dropped too, so a log with CRLF line ends still matches "End".
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

void takeLine(std::string_view line, SolverLogEnd& out) {
    if (line.starts_with("Time = ")) {
        // The step's number, without a unit after it ("0.01s", "0.01 s").
        std::string_view value = trimmed(line.substr(7));
        // Keeps the leading run of number characters: "0.01s" gives "0.01".
        value = value.substr(0, value.find_first_not_of("0123456789+-.eE"));
        out.lastTime = std::string(value);
        out.state = RunState::running; // a restart appended to an ended log
    } else if (trimmed(line) == "End") {
        out.state = RunState::ended;
    } else if (isRunFailureLine(line)) {
        out.state = RunState::failed;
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
    // The text after the last newline is taken here. A failed read returns before this, leaving
    // `read` false.
    takeLine(line, out);
    out.read = true;
    return out;
}

} // namespace velmora
