// velmora-cli analyze FILE [--ma N] [--orsi N] [--pct A B C D E] [--colours]:
// reads a result file as the monitoring cycle does, runs the stability analysis
// and prints the results text (header and table, CR LF) as the results window
// holds it. --colours adds one line per coloured range. Nothing is archived.
#include "cli/clicommon.h"
#include "monitor/core/analysispipeline.h"
#include "monitor/core/monparms.h"
#include "monitor/core/resultfile.h"

#include <QDateTime>
#include <QFileInfo>
#include <QLocale>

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

void printError(const std::string& message) {
    std::fwrite(message.data(), 1, message.size(), stderr);
    std::fputc('\n', stderr);
}

int rejected(const std::string& message) {
    printError(message);
    return 1;
}

void print(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
}

// The file's modification time as the results header shows it.
std::string fileDateText(const std::string& path) {
    const QDateTime modified = QFileInfo(QString::fromStdString(path)).lastModified();
    return QLocale::system().toString(modified, QLocale::ShortFormat).toStdString();
}

} // namespace

int runAnalyze(int argc, char** argv) {
    const Separators sep = systemSeparators();
    MonParmsTexts parms =
        readMonParms(programFolder() + "MonParms.txt", monParmsDesignTexts(), sep);
    MonitorBoxTexts& boxes = parms.boxes;

    std::optional<std::string> file;
    bool colours = false;
    bool maGiven = false, orsiGiven = false, pctGiven = false;
    // Numbers on the command line are written with "." like the settings file.
    for (int i = 0; i < argc; ++i) {
        const char* a = argv[i];
        if (std::strcmp(a, "--ma") == 0) {
            if (maGiven || i + 1 >= argc) return usageError();
            boxes.maIters = fileToBoxText(argv[++i], sep);
            maGiven = true;
        } else if (std::strcmp(a, "--orsi") == 0) {
            if (orsiGiven || i + 1 >= argc) return usageError();
            boxes.orsiIters = fileToBoxText(argv[++i], sep);
            orsiGiven = true;
        } else if (std::strcmp(a, "--pct") == 0) {
            if (pctGiven || i + 5 >= argc) return usageError();
            for (auto& r : boxes.ranges)
                r = fileToBoxText(argv[++i], sep);
            pctGiven = true;
        } else if (std::strcmp(a, "--colours") == 0) {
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
    if (colours) {
        for (const auto& r : out.table.ranges) {
            print("colour " + std::to_string(r.start) + " " + std::to_string(r.length) + " " +
                  std::to_string(r.background.r) + "," + std::to_string(r.background.g) + "," +
                  std::to_string(r.background.b) + (r.whiteText ? " white" : "") + "\n");
        }
    }
    std::fflush(stdout);
    return 0;
}

} // namespace velmora::cli
