/*
 * Builds the case report page and returns the command's exit code. runReport reads the monitor
 * parameters from the settings folder, parses the arguments and checks that the case folder
 * exists. It then collects the y+, layers, sources and run-state parts in that order, joins their
 * HTML under the case name and the current date, and writes the page. The page is written even
 * when every part is left out, but the result is then 1.
 */
#include "plot/report.h"

#include "app/headlesstoolkit.h"
#include "cli/clicommon.h"
#include "cli/clihelp.h"
#include "common/core/textfile.h"
#include "plot/reporthtml.h"
#include "plot/reportparts.h"

#include <QDateTime>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>

namespace velmora::cli {

namespace {

// Out and time stay empty when not given; runReport then fills out from the case name.
struct ReportOptions {
    std::string caseFolder;
    std::string out;
    std::string time;
};

int reportUsageError() {
    return wrongUsage("report");
}

// The case folder's own name, a trailing separator ignored.
std::string caseName(const std::string& folder) {
    std::filesystem::path p(folder);
    if (!p.has_filename()) p = p.parent_path();
    return std::filesystem::absolute(p).lexically_normal().filename().string();
}

// Each argument is first offered to ParameterOptions, which returns how many it consumed, or a
// negative count on a bad option. Anything left must be --out or --time, each once with a value,
// or the single positional case folder. An unknown dash option, a second folder or no folder at
// all returns false.
bool readReportOptions(int argc, char** argv, MonitorBoxTexts& boxes, const Separators& sep,
                       ReportOptions& o) {
    ParameterOptions parameters;
    bool out = false, time = false;
    for (int i = 0; i < argc; ++i) {
        const int taken = parameters.take(argc, argv, i, boxes, sep);
        if (taken < 0) return false;
        if (taken > 0) continue;
        const bool isOut = std::strcmp(argv[i], "--out") == 0;
        if (isOut || std::strcmp(argv[i], "--time") == 0) {
            bool& seen = isOut ? out : time;
            if (seen || i + 1 >= argc) return false;
            seen = true;
            (isOut ? o.out : o.time) = argv[++i];
        } else if (argv[i][0] == '-' || !o.caseFolder.empty()) {
            return false;
        } else {
            o.caseFolder = argv[i];
        }
    }
    return !o.caseFolder.empty();
}

} // namespace

int runReport(const std::string& settingsFolder, int argc, char** argv) {
    const Separators sep = systemSeparators();
    // These box texts are the defaults that the parameter options in readReportOptions override
    // before sourcesPart uses them.
    MonParmsTexts parms = readMonParms(settingsFolder + "MonParms.txt", monParmsDesignTexts(), sep);
    ReportOptions o;
    if (!readReportOptions(argc, argv, parms.boxes, sep, o)) return reportUsageError();
    std::error_code ec;
    if (!std::filesystem::is_directory(o.caseFolder, ec)) {
        printError("The case folder " + o.caseFolder + " does not exist");
        return 1;
    }
    const std::string name = caseName(o.caseFolder);
    if (o.out.empty()) o.out = name + "_report.html";

    HeadlessToolkit toolkit;
    const ReportPart parts[] = {
        yPlusPart(toolkit, o.caseFolder, o.time, settingsFolder, sep),
        layersPart(o.caseFolder, sep),
        sourcesPart(toolkit, o.caseFolder, parms.boxes, settingsFolder, sep),
        runStatePart(o.caseFolder),
    };
    std::string body = "<h1 id=\"case\">" + htmlEscaped(name) + "</h1>\n<p class=\"date\">" +
                       QDateTime::currentDateTime().toString(Qt::ISODate).toStdString() + "</p>\n";
    bool anything = false;
    for (const ReportPart& p : parts) {
        body += p.html;
        anything = anything || p.shown;
    }
    std::string error;
    if (!writeWholeFile(o.out, htmlPage(name + " report", body), &error)) {
        printError("Can not write " + o.out + ": " + error);
        return 1;
    }
    print(o.out + "\n");
    return anything ? 0 : 1;
}

} // namespace velmora::cli
