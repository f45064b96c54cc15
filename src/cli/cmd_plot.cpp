// velmora-cli plot and report: run velmora-plot in this process's place (same
// process, standard streams and exit code), handing it the settings folder this
// program reads, so the parameters default to the same MonParms.txt. It lies
// beside velmora-cli in a build folder and in <prefix>/libexec/velmora when
// installed.
#include "cli/clicommon.h"
#include "common/ui/drawingprogram.h"

#include <QCoreApplication>
#include <QFile>

#include <string>
#include <unistd.h>
#include <vector>

namespace velmora::cli {

namespace {

// `command` (plot or report) run by velmora-plot with argv[0..argc).
int runDrawing(const char* command, int argc, char** argv) {
    const std::string name = command;
    const QString program = drawingProgram(QCoreApplication::applicationDirPath());
    if (program.isEmpty()) {
        printError("velmora-cli " + name +
                   ": the program velmora-plot is missing beside velmora-cli");
        return 1;
    }
    const std::string path = QFile::encodeName(program).toStdString();
    const std::string folder = programFolder();
    std::vector<char*> args{const_cast<char*>(path.c_str()), const_cast<char*>(folder.c_str())};
    if (name == "report") args.push_back(const_cast<char*>(command));
    for (int i = 0; i < argc; ++i)
        args.push_back(argv[i]);
    args.push_back(nullptr);
    std::fflush(stdout);
    ::execv(path.c_str(), args.data());
    printError("velmora-cli " + name + ": can not start " + path);
    return 1;
}

} // namespace

int runPlot(int argc, char** argv) {
    return runDrawing("plot", argc, argv);
}

int runReport(int argc, char** argv) {
    return runDrawing("report", argc, argv);
}

} // namespace velmora::cli
