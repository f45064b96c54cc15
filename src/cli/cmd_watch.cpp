// velmora-cli watch CASE... [--every SECONDS] [--ma N --orsi N --pct A B C D E]
//                           [--out FILE] [--until-band K [--on NAME,...]]
//                           [--residuals-below R] [--stop] [--summary]
// Follows the function-object output of running cases: every SECONDS (default
// 5; fractions allowed) it reads what the solvers appended, extends the
// analysis over the new rows and writes the results text of each source that
// changed, after a line naming it, to standard output, or replaces FILE with the
// texts of every source (written beside it, then renamed). A CASE may be a sweep
// folder, standing for the cases in it, also those that appear later; with more
// than one case each line names the case too. --summary writes instead one line
// per case and source: case, source, iterations, worst band at the last
// iteration, the state of the case's run (running, ended, failed, silent). The
// end state is said once on standard error, like every message. --until-band K ends it with exit 0
// once every analysed series of every case (of the sources --on names) lies within range K (0..4)
// at its last iteration; --residuals-below R once every initial residual of every case is below R
// (with both, once both hold). --stop asks each case's solver to end once that holds for the case,
// follows it to its end and puts its controlDict back; it then ends when every case has (exit 1
// when a stop failed). SIGINT and SIGTERM end it with exit 0, putting back any stop still asked.
#include "cli/clicommon.h"
#include "cli/clihelp.h"
#include "common/core/textfile.h"
#include "monitor/core/runstop.h"
#include "monitor/core/sweepwatch.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace velmora::cli {

namespace {

std::atomic<bool> stopRequested{false};
// Written to by the signal handler, so the pause between looks ends at once,
// whichever thread the signal interrupted.
int wakeFds[2] = {-1, -1};

extern "C" void requestStop(int) {
    stopRequested.store(true);
    if (wakeFds[1] >= 0) {
        const char byte = 1;
        [[maybe_unused]] const auto n = write(wakeFds[1], &byte, 1);
    }
}

int usageError() {
    return wrongUsage("watch");
}

// Every analysed source, each after its line, as the FILE of --out holds them.
std::string allTexts(const SweepWatch& watch) {
    std::string out;
    for (std::size_t c = 0; c < watch.cases().size(); ++c) {
        const auto& sources = watch.cases()[c].watch->sources();
        for (std::size_t s = 0; s < sources.size(); ++s)
            if (sources[s].analysedRows > 0)
                out += sourceLine(watch.heading(c, s)) + sources[s].text;
    }
    return out;
}

// The texts of the sources that changed in this look.
std::string changedTexts(const SweepWatch& watch, const SweepLook& look) {
    std::string out;
    for (const SweepChange& ch : look.changed)
        out += sourceLine(watch.heading(ch.caseIndex, ch.sourceIndex)) +
               watch.cases()[ch.caseIndex].watch->sources()[ch.sourceIndex].text;
    return out;
}

// Waits up to `seconds`, or less when a stop is asked for: asleep until then
// (waking every few milliseconds to ask would cost more than an idle look).
void pause(double seconds) {
    using clock = std::chrono::steady_clock;
    const auto until = clock::now() + std::chrono::duration_cast<clock::duration>(
                                          std::chrono::duration<double>(seconds));
    while (!stopRequested.load()) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - clock::now());
        if (left.count() <= 0) return;
        if (wakeFds[0] < 0) { // no pipe to be had: ask now and then
            std::this_thread::sleep_for(
                std::min<clock::duration>(std::chrono::milliseconds(20), left));
            continue;
        }
        pollfd p{wakeFds[0], POLLIN, 0};
        poll(&p, 1, static_cast<int>(std::min<std::int64_t>(left.count(), 1 << 30)));
    }
}

// What a look brought: its messages, and the texts (or the summary) that changed.
void say(const SweepWatch& watch, const SweepLook& look, bool summary,
         const std::optional<std::string>& outPath) {
    for (const auto& m : look.messages)
        printError(m);
    if (look.changed.empty() && !look.casesAdded) return;
    const std::string text = summary   ? watch.summaryText()
                             : outPath ? allTexts(watch)
                                       : changedTexts(watch, look);
    if (outPath) {
        // Written beside it, then renamed over it: a reader never sees half.
        std::string reason;
        if (!writeWholeFile(*outPath, text, &reason))
            printError("Can not write " + *outPath + ": " + reason);
    } else {
        print(text);
        std::fflush(stdout);
    }
}

} // namespace

int runWatch(int argc, char** argv) {
    const Separators sep = systemSeparators();
    MonParmsTexts parms =
        readMonParms(programFolder() + "MonParms.txt", monParmsDesignTexts(), sep);
    MonitorBoxTexts& boxes = parms.boxes;

    std::vector<std::string> casePaths;
    std::optional<std::string> outPath;
    double every = 5;
    bool everyGiven = false, summary = false;
    StopCriterion until;
    bool onGiven = false, stop = false;
    ParameterOptions params;
    for (int i = 0; i < argc; ++i) {
        const int taken = params.take(argc, argv, i, boxes, sep);
        if (taken < 0) return usageError();
        if (taken > 0) continue;
        const char* a = argv[i];
        if (std::strcmp(a, "--every") == 0) {
            if (everyGiven || i + 1 >= argc) return usageError();
            const auto s = finiteNumber(argv[++i]);
            if (!s || *s <= 0 || *s > 86400) return usageError();
            every = *s;
            everyGiven = true;
        } else if (std::strcmp(a, "--out") == 0) {
            if (outPath || i + 1 >= argc) return usageError();
            outPath = argv[++i];
        } else if (std::strcmp(a, "--until-band") == 0) {
            if (until.band || i + 1 >= argc) return usageError();
            // Finite and within 0..4 before it is taken as a whole number.
            const auto k = finiteNumber(argv[++i]);
            if (!k || *k < 0 || *k > 4 || *k != std::trunc(*k)) return usageError();
            until.band = static_cast<int>(*k);
        } else if (std::strcmp(a, "--on") == 0) {
            if (onGiven || i + 1 >= argc) return usageError();
            auto names = sourceNameList(argv[++i]);
            if (!names) return usageError();
            until.on = std::move(*names);
            onGiven = true;
        } else if (std::strcmp(a, "--residuals-below") == 0) {
            if (until.residualsBelow || i + 1 >= argc) return usageError();
            const auto r = finiteNumber(argv[++i]);
            if (!r || *r <= 0) return usageError();
            until.residualsBelow = *r;
        } else if (std::strcmp(a, "--stop") == 0) {
            if (stop) return usageError();
            stop = true;
        } else if (std::strcmp(a, "--summary") == 0) {
            if (summary) return usageError();
            summary = true;
        } else if (a[0] == '-' && a[1] != '\0') {
            return usageError();
        } else {
            casePaths.emplace_back(a);
        }
    }
    // The sources that count are those of the range: alone, --on would do nothing.
    if (casePaths.empty() || (onGiven && !until.band) || (stop && !until.any()))
        return usageError();
    // Parameters the panel would refuse can never give a result: refused at once
    // rather than looked at for ever.
    if (const std::string refusal = validateMonParams(boxes, sep); !refusal.empty()) {
        printError(refusal);
        return 1;
    }
    // A case whose solver has not written yet is waited for; a path that is
    // not there at all is a mistake.
    for (const auto& p : casePaths) {
        std::error_code ec;
        if (!std::filesystem::exists(p, ec)) {
            printError("Can not find " + p);
            return 1;
        }
    }

    if (pipe2(wakeFds, O_CLOEXEC | O_NONBLOCK) != 0) wakeFds[0] = wakeFds[1] = -1;
    struct sigaction sa {};
    sa.sa_handler = requestStop;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);

    std::optional<WatchStops> stops;
    if (stop) {
        const std::string keep = programFolder() + "stops";
        for (const auto& line : restorePendingStops(localFiles(), keep))
            printError(line);
        stops.emplace(localFiles(), keep, until);
        // Armed now: a case given that cannot be stopped is refused before it is followed.
        for (const auto& p : casePaths) {
            if (!isCaseFolder(p) || isSweepFolder(p)) continue;
            if (const std::string no = stops->refusal(p); !no.empty()) {
                printError(no);
                return 1;
            }
        }
    }

    // Before the pool's threads allocate anything.
    if (SweepWatch::severalCases(casePaths)) keepFreedMemory();
    ThreadPool pool;
    SweepWatch watch(casePaths, boxes, sep, fileDateText, true, pool);
    while (!stopRequested.load()) {
        const SweepLook look = watch.look();
        say(watch, look, summary, outPath);
        if (stops) {
            for (const auto& line : stops->afterLook(watch, std::chrono::file_clock::now()))
                printError(line);
            // Every case's run stopped (or refused): done.
            if (stops->allFinished(watch)) return stops->anyFailed() ? 1 : 0;
        } else if (until.any() && watch.holds(until)) {
            return 0;
        }
        pause(every);
    }
    // Ended by a signal: nothing is left asked of a solver.
    if (stops)
        for (const auto& line : stops->cancel())
            printError(line);
    return 0;
}

} // namespace velmora::cli
