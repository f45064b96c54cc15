// velmora-cli watch CASE [--every SECONDS] [--ma N --orsi N --pct A B C D E]
//                        [--out FILE] [--until-band K]
// Follows the function-object output of a running case: every SECONDS (default
// 5; fractions allowed) it reads what the solver appended, extends the analysis
// over the new rows and writes the results text of each source that changed,
// after a line naming it, to standard output, or replaces FILE with the texts of
// every source (written beside it, then renamed). --until-band K ends it with
// exit 0 once every analysed series of every source lies within range K (0..4)
// at its last iteration. SIGINT and SIGTERM end it with exit 0.
#include "cli/clicommon.h"
#include "common/core/textfile.h"
#include "monitor/core/fowatch.h"

#include <atomic>
#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <thread>

namespace velmora::cli {

namespace {

std::atomic<bool> stopRequested{false};

extern "C" void requestStop(int) {
    stopRequested.store(true);
}

int usageError() {
    std::fputs("Usage: velmora-cli watch CASE [--every SECONDS] [--ma N] [--orsi N] "
               "[--pct A B C D E] [--out FILE] [--until-band K]\n",
               stderr);
    return 2;
}

std::optional<double> plainNumber(const char* s) {
    double v = 0;
    const char* end = s + std::strlen(s);
    const auto r = std::from_chars(s, end, v);
    if (r.ec != std::errc() || r.ptr != end) return std::nullopt;
    return v;
}

// Every analysed source, each after its line, as the FILE of --out holds them.
std::string allTexts(const FoWatch& watch) {
    std::string out;
    for (const auto& s : watch.sources())
        if (s.analysedRows > 0) out += sourceLine(s.label()) + s.text;
    return out;
}

// Waits up to `seconds`, or less when a stop is asked for.
void pause(double seconds) {
    using clock = std::chrono::steady_clock;
    const auto until = clock::now() + std::chrono::duration_cast<clock::duration>(
                                          std::chrono::duration<double>(seconds));
    while (!stopRequested.load() && clock::now() < until)
        std::this_thread::sleep_for(
            std::min<clock::duration>(std::chrono::milliseconds(20), until - clock::now()));
}

} // namespace

int runWatch(int argc, char** argv) {
    const Separators sep = systemSeparators();
    MonParmsTexts parms =
        readMonParms(programFolder() + "MonParms.txt", monParmsDesignTexts(), sep);
    MonitorBoxTexts& boxes = parms.boxes;

    std::optional<std::string> casePath, outPath;
    double every = 5;
    bool everyGiven = false;
    std::optional<int> untilBand;
    ParameterOptions params;
    for (int i = 0; i < argc; ++i) {
        const int taken = params.take(argc, argv, i, boxes, sep);
        if (taken < 0) return usageError();
        if (taken > 0) continue;
        const char* a = argv[i];
        if (std::strcmp(a, "--every") == 0) {
            if (everyGiven || i + 1 >= argc) return usageError();
            const auto s = plainNumber(argv[++i]);
            if (!s || !(*s > 0) || *s > 86400) return usageError();
            every = *s;
            everyGiven = true;
        } else if (std::strcmp(a, "--out") == 0) {
            if (outPath || i + 1 >= argc) return usageError();
            outPath = argv[++i];
        } else if (std::strcmp(a, "--until-band") == 0) {
            if (untilBand || i + 1 >= argc) return usageError();
            const auto k = plainNumber(argv[++i]);
            if (!k || *k < 0 || *k > 4 || *k != static_cast<int>(*k)) return usageError();
            untilBand = static_cast<int>(*k);
        } else if (a[0] == '-' && a[1] != '\0') {
            return usageError();
        } else {
            if (casePath) return usageError();
            casePath = a;
        }
    }
    if (!casePath) return usageError();
    // A case whose solver has not written yet is waited for; a path that is
    // not there at all is a mistake.
    std::error_code ec;
    if (!std::filesystem::exists(*casePath, ec)) {
        printError("Can not find " + *casePath);
        return 1;
    }

    struct sigaction sa {};
    sa.sa_handler = requestStop;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);

    FoWatch watch(*casePath, boxes, sep, fileDateText, true);
    std::map<std::string, std::string> lastMessage; // said once until it changes
    std::string lastNone;
    while (!stopRequested.load()) {
        const FoWatchLook look = watch.look();
        if (look.reports.empty() && look.message != lastNone) printError(look.message);
        lastNone = look.reports.empty() ? look.message : std::string();
        bool changed = false;
        for (const auto& r : look.reports) {
            for (const auto& m : r.messages) {
                std::string& last = lastMessage[r.label];
                if (m != last) printError(r.label + ": " + m);
                last = m;
            }
            if (r.changed) lastMessage[r.label].clear();
            changed = changed || r.changed;
        }
        if (changed) {
            if (outPath) {
                // Written beside it, then renamed over it: a reader never sees half.
                std::string reason;
                if (!writeWholeFile(*outPath, allTexts(watch), &reason))
                    printError("Can not write " + *outPath + ": " + reason);
            } else {
                for (std::size_t i = 0; i < look.reports.size(); ++i)
                    if (look.reports[i].changed)
                        print(sourceLine(look.reports[i].label) + watch.sources()[i].text);
                std::fflush(stdout);
            }
        }
        if (untilBand && watch.allWithinBand(*untilBand)) return 0;
        pause(every);
    }
    return 0;
}

} // namespace velmora::cli
