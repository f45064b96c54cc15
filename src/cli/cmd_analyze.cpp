// velmora-cli analyze FILE [--ma N] [--orsi N] [--pct A B C D E] [--colours]:
// reads a result file as the monitoring cycle does, runs the stability analysis
// and prints the results text (header and table, CR LF) as the results window
// holds it. --colours adds one line per coloured range. Nothing is archived.
// FILE may also be OpenFOAM's own output: a .dat file, a function-object
// folder, a solver log (plain or gzip), or a case folder (every function object
// under its postProcessing/, and its solver logs as one source more), each
// source giving the text of a result file of its data.
#include "cli/clicommon.h"
#include "monitor/core/analysispipeline.h"
#include "monitor/core/fowatch.h"
#include "monitor/core/monparms.h"
#include "monitor/core/resultfile.h"

#include <QFileInfo>

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

namespace velmora::cli {

namespace {

int usageError() {
    std::fputs(
        "Usage: velmora-cli analyze FILE [--ma N] [--orsi N] [--pct A B C D E] [--colours]\n",
        stderr);
    return 2;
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

} // namespace

int runAnalyze(int argc, char** argv) {
    const Separators sep = systemSeparators();
    MonParmsTexts parms =
        readMonParms(programFolder() + "MonParms.txt", monParmsDesignTexts(), sep);
    MonitorBoxTexts& boxes = parms.boxes;

    std::optional<std::string> file;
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
            if (file) return usageError();
            file = a;
        }
    }
    if (!file) return usageError();
    if (isFunctionObjectPath(*file)) return analyseFunctionObjects(*file, boxes, sep, colours);

    MonitorData data;
    const IngestResult read = readResultFile(data, *file, sep);
    AnalysisOptions options;
    switch (read.status) {
    case IngestStatus::unreadable:
        return rejected("Can not read " + *file + ": " + read.message);
    case IngestStatus::tooLarge:
        return rejected(read.message);
    case IngestStatus::unknownKind:
        return rejected(*file + " is not a forces, force-coefficient or residual file: its header "
                                "does not begin with \"Time (s),\"");
    case IngestStatus::noLines: {
        // No header, so no header build; with no earlier file, the missing rows
        // are counted against the ORSI window of the parameters.
        const auto orsi = boxNumber(boxes.orsiIters, sep);
        const auto orsiIters = orsi ? roundToInt16(*orsi) : std::nullopt;
        data.orsiIters = orsiIters.value_or(0);
        options.buildHeader = false;
        break;
    }
    case IngestStatus::ok:
        break;
    }

    const std::string name = QFileInfo(QString::fromStdString(*file)).fileName().toStdString();
    data.csvFileName = name;
    data.csvStem = name.size() >= 4 ? name.substr(0, name.size() - 4) : std::string();
    data.csvFileDate = fileDateText(*file);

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
