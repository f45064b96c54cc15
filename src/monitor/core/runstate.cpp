#include "monitor/core/runstate.h"

#include "common/core/bytesource.h"
#include "common/core/folderlisting.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <filesystem>

namespace velmora {

namespace fs = std::filesystem;

namespace {

// The end of a log read for its end state: the last lines of a run that
// failed (the error and its traceback) fit many times over.
constexpr std::size_t tailBytes = std::size_t(64) << 10;

std::string_view trimmed(std::string_view s) {
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

// A signal's name as a word of its own (FOAM_SIGFPE in the banner names the
// setting, not a signal that came), a signal handler in a stack, or the shell's
// words for a process a signal ended.
bool namesSignal(std::string_view line) {
    for (std::size_t at = line.find("SIG"); at != std::string_view::npos;
         at = line.find("SIG", at + 3)) {
        const bool wordStart =
            at == 0 ||
            !(std::isalnum(static_cast<unsigned char>(line[at - 1])) || line[at - 1] == '_');
        std::size_t end = at + 3;
        while (end < line.size() && std::isupper(static_cast<unsigned char>(line[end])))
            ++end;
        const bool wordEnd =
            end == line.size() ||
            !(std::isalnum(static_cast<unsigned char>(line[end])) || line[end] == '_');
        if (wordStart && wordEnd && end - at > 4) return true;
    }
    static constexpr std::array<std::string_view, 4> phrases{"::sigHandler(", "Segmentation fault",
                                                             "by signal ", "Aborted (core dumped)"};
    return std::any_of(phrases.begin(), phrases.end(),
                       [&](std::string_view n) { return line.find(n) != std::string_view::npos; });
}

// The last `tailBytes` of a log (of its text, for a gzip log), from a line start.
std::string tailOf(FileAccess& files, const std::string& path) {
    std::string out;
    // A compressed log is read to its end once (its stamp keeps it from being
    // read again); a plain one is read the same way.
    FileText f(files, path);
    std::string block(tailBytes, '\0');
    std::ptrdiff_t got = 0;
    while ((got = f.read(block.data(), block.size())) > 0) {
        out.append(block.data(), static_cast<std::size_t>(got));
        if (out.size() > 2 * tailBytes) out.erase(0, out.size() - tailBytes);
    }
    if (out.size() > tailBytes) {
        out.erase(0, out.size() - tailBytes);
        const auto lf = out.find('\n');
        out.erase(0, lf == std::string::npos ? out.size() : lf + 1);
    }
    return out;
}

std::string stateLine(RunState s, const std::string& why, std::chrono::seconds silentAfter) {
    switch (s) {
    case RunState::running:
        return "The run is running";
    case RunState::ended:
        return "The run has ended";
    case RunState::failed:
        return "The run has failed: " + why;
    case RunState::silent:
        return "The run is silent: its log has not grown for " +
               std::to_string(silentAfter.count() / 60) + " minutes";
    case RunState::unknown:
        break;
    }
    return {};
}

} // namespace

// The banner says "Floating point exception trapping enabled": only a line
// that starts with it is the exception.
bool isRunFailureLine(std::string_view line) {
    return line.find("FOAM FATAL ERROR") != std::string_view::npos ||
           line.find("FOAM FATAL IO ERROR") != std::string_view::npos ||
           (line.starts_with("Floating point exception") &&
            line.find("trapping") == std::string_view::npos) ||
           namesSignal(line);
}

LogEnd solverLogEndState(std::string_view text) {
    LogEnd end;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t lf = text.find('\n', at);
        if (lf == std::string_view::npos) lf = text.size();
        const std::string_view line = trimmed(text.substr(at, lf - at));
        at = lf + 1;
        if (line == "End") {
            end = {RunState::ended, {}};
        } else if (line.starts_with("Time = ")) {
            end = {RunState::running, {}};
        } else if (end.state != RunState::failed && isRunFailureLine(line)) {
            // The error's line and the first line after it, which says what went wrong.
            std::string said(line.starts_with("--> ") ? line.substr(4) : line);
            for (std::size_t next = at; next < text.size();) {
                std::size_t e = text.find('\n', next);
                if (e == std::string_view::npos) e = text.size();
                const std::string_view l = trimmed(text.substr(next, e - next));
                next = e + 1;
                if (l.empty()) continue;
                if (!isRunFailureLine(l)) said += " " + std::string(l);
                break;
            }
            if (said.size() > 200) said.resize(200);
            end = {RunState::failed, std::move(said)};
        }
    }
    return end;
}

std::string runStateWord(RunState state) {
    switch (state) {
    case RunState::running:
        return "running";
    case RunState::ended:
        return "ended";
    case RunState::failed:
        return "failed";
    case RunState::silent:
        return "silent";
    case RunState::unknown:
        break;
    }
    return "-";
}

RunFollow::RunFollow(std::chrono::seconds silentAfter, FileAccess& files)
    : files_(&files), silentAfter_(silentAfter) {}

std::string RunFollow::look(const std::vector<std::string>& logs, const std::string& restartKey) {
    if (restartKey != restartKey_) said_.clear(); // a restart: its end is news again
    restartKey_ = restartKey;
    // The log written last is the run's.
    std::string newest;
    FileStamp stamp;
    for (const auto& p : logs) {
        const auto s = fileStamp(p, *files_);
        if (s && (newest.empty() || s->modified >= stamp.modified)) {
            newest = p;
            stamp = *s;
        }
    }
    if (newest.empty()) {
        state_ = RunState::unknown;
        line_.clear();
        return {};
    }
    const std::int64_t time = stamp.modified.time_since_epoch().count();
    if (newest != tailOf_ || stamp.size != tailSize_ || time != tailTime_) {
        tailEnd_ = solverLogEndState(tailOf(*files_, newest));
        tailOf_ = newest;
        tailSize_ = stamp.size;
        tailTime_ = time;
    }
    state_ = tailEnd_.state;
    if (state_ == RunState::running &&
        fs::file_time_type::clock::now() - stamp.modified >= silentAfter_)
        state_ = RunState::silent;
    line_ = stateLine(state_, tailEnd_.line, silentAfter_);
    if (state_ == RunState::running) {
        said_.clear(); // it grows again: the next end is news
        return {};
    }
    if (line_ == said_) return {};
    said_ = line_;
    return line_;
}

} // namespace velmora
