// velmora-cli analyze FILE [--ma N] [--orsi N] [--pct A B C D E] [--colours]:
// reads a result file as the monitoring cycle does, runs the stability analysis
// and prints the results text (header and table, CR LF) as the results window
// holds it. --colours adds one line per coloured range. Nothing is archived.
// FILE may also be OpenFOAM's own output: a .dat file, a function-object
// folder, a solver log (plain or gzip), or a case folder (every function object
// under its postProcessing/, and its solver logs as one source more), each
// source giving the text of a result file of its data. Several case folders,
// or a sweep folder (a folder of cases), give every source of every case, each
// after a line naming its case and source.
#include "cli/clicommon.h"
#include "cli/clihelp.h"
#include "monitor/core/analysispipeline.h"
#include "monitor/core/fowatch.h"
#include "monitor/core/monparms.h"
#include "monitor/core/sweepwatch.h"

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace velmora::cli {

namespace {

int usageError() {
    return wrongUsage("analyze");
}

int rejected(const std::string& message) {
    printError(message);
    return 1;
}

// Function-object output: every source under the path through the same
// pipeline, each after a line naming it when there are several. Exit 1 when
// one of them could not be analysed (the others are printed).
int analyseFunctionObjects(const std::string& path, const MonitorBoxTexts& boxes,
                           const Separators& sep, bool colours) {
    FoWatch sources(path, boxes, sep, fileDateText, false);
    // Only the texts are shown: no series of single iterations is kept.
    sources.setAllRowsKept(false);
    const FoWatchLook look = sources.look();
    if (look.reports.empty()) return rejected(look.message);
    const bool several = look.reports.size() > 1;
    int code = 0;
    for (std::size_t i = 0; i < look.reports.size(); ++i) {
        const FoWatchReport& r = look.reports[i];
        for (const auto& m : r.messages)
            printError(several ? r.label + ": " + m : m);
        if (!r.changed) {
            code = 1;
            continue;
        }
        const FoWatchSource& s = sources.sources()[i];
        print((several ? sourceLine(r.label) : std::string()) + s.text);
        if (colours) print(colourLines(s.ranges));
    }
    std::fflush(stdout);
    return code;
}

// Several cases, or the cases of sweep folders: every source of each, after
// its line. Exit 1 when a case has no source or a source could not be analysed.
int analyseCases(const std::vector<std::string>& paths, const MonitorBoxTexts& boxes,
                 const Separators& sep, bool colours) {
    // Before the pool's threads allocate anything.
    if (SweepWatch::severalCases(paths)) keepFreedMemory();
    ThreadPool pool;
    SweepWatch watch(paths, boxes, sep, fileDateText, false, pool);
    const SweepLook look = watch.look();
    for (const auto& m : look.messages)
        printError(m);
    int code = 0;
    std::size_t next = 0; // look.changed is in case and source order
    for (std::size_t c = 0; c < watch.cases().size(); ++c) {
        const auto& sources = watch.cases()[c].watch->sources();
        if (sources.empty()) code = 1;
        for (std::size_t s = 0; s < sources.size(); ++s) {
            const bool analysed = next < look.changed.size() && look.changed[next].caseIndex == c &&
                                  look.changed[next].sourceIndex == s;
            if (!analysed) {
                code = 1;
                continue;
            }
            ++next;
            print(sourceLine(watch.heading(c, s)) + sources[s].text);
            if (colours) print(colourLines(sources[s].ranges));
        }
    }
    std::fflush(stdout);
    return code;
}

} // namespace

int runAnalyze(int argc, char** argv) {
    const Separators sep = systemSeparators();
    MonParmsTexts parms =
        readMonParms(programFolder() + "MonParms.txt", monParmsDesignTexts(), sep);
    MonitorBoxTexts& boxes = parms.boxes;

    std::vector<std::string> files;
    bool colours = false;
    ParameterOptions params;
    for (int i = 0; i < argc; ++i) {
        const int taken = params.take(argc, argv, i, boxes, sep);
        if (taken < 0) return usageError();
        if (taken > 0) continue;
        const char* a = argv[i];
        if (std::strcmp(a, "--colours") == 0) {
            if (colours) return usageError();
            colours = true;
        } else if (a[0] == '-' && a[1] != '\0') {
            return usageError();
        } else {
            files.emplace_back(a);
        }
    }
    if (files.empty()) return usageError();
    if (files.size() > 1 || isSweepFolder(files[0])) {
        for (const auto& f : files)
            if (!isFunctionObjectPath(f)) return rejected(f + " is not a case folder");
        return analyseCases(files, boxes, sep, colours);
    }
    const std::optional<std::string> file = files[0];
    if (isFunctionObjectPath(*file)) return analyseFunctionObjects(*file, boxes, sep, colours);

    MonitorData data;
    // Only the text is shown: the windows and bands of single iterations are not
    // kept, nor the columns the analysis does not read.
    data.keepWindows = false;
    AnalysisOptions options;
    IngestOptions ingest;
    ingest.analysedColumnsOnly = true;
    if (const int code = readOneResultFile(*file, boxes, sep, data, options, ingest)) return code;

    const AnalysisOutcome out = analyseDataSet(data, boxes, sep, options);
    for (const auto& m : out.messages)
        printError(m);
    if (!out.analysed()) return 1;

    print(out.resultsText());
    if (colours) print(colourLines(out.table.ranges));
    std::fflush(stdout);
    return 0;
}

} // namespace velmora::cli
