// velmora-plot: the plot subcommand of velmora-cli, which runs this program in
// its place with the settings folder as the first argument (not meant to be
// run by hand). It reads SOURCE as analyze does, shows the outcome in the
// program's own results window as the monitoring cycle shows a new file,
// offscreen, chooses the series by a click on its table line, draws the view
// asked for through the window's replot, saves the window's picture of the
// plot and prints the texts of the window's labels. Nothing here draws or
// writes a number: every picture and text is the window's. With "report" after
// the settings folder it writes velmora-cli report's page of a case instead.
#include "app/headlesstoolkit.h"
#include "app/mainwindow.h"
#include "app/resultswindowview.h"
#include "cli/clicommon.h"
#include "common/ui/programvalues.h"
#include "monitor/core/fowatch.h"
#include "monitor/core/sweepwatch.h"
#include "plot/plotdraw.h"
#include "plot/plotoptions.h"
#include "plot/report.h"
#include "results/core/resultsselection.h"
#include "results/ui/resultsplot.h"
#include "results/ui/resultswindow.h"
#include "results/ui/resultswindowholder.h"
#include "results/ui/richtextbox.h"

#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

using namespace velmora;
using namespace velmora::cli;

namespace {

// Function-object output or a solver log: the one source under the path,
// read and analysed by FoWatch. 0, 1 (refused, message printed) or 2 (more
// than one data set).
int showFunctionObjects(FoWatch& sources, const std::string& path, Shown& out) {
    const FoWatchLook look = sources.look();
    if (look.reports.empty()) {
        printError(look.message);
        return 1;
    }
    if (look.reports.size() > 1)
        return plotUsageError(path + " holds " + std::to_string(look.reports.size()) +
                              " sources; name one of them");
    for (const auto& m : look.reports[0].messages)
        printError(m);
    if (!look.reports[0].changed) return 1;
    const FoWatchSource& s = sources.sources()[0];
    const auto headerLength = static_cast<std::size_t>(s.data.headerLength);
    const QString text = QString::fromStdString(s.text);
    out = {&s.data, text.left(static_cast<qsizetype>(headerLength)).toStdString(),
           text.mid(static_cast<qsizetype>(headerLength)).toStdString(), s.ranges,
           s.maxTitleLength};
    return 0;
}

// A result file: read and analysed as analyze does. 0 or 1 (message printed).
int showResultFile(const std::string& path, const MonitorBoxTexts& boxes, const Separators& sep,
                   MonitorData& data, Shown& out) {
    AnalysisOptions options;
    if (const int code = readOneResultFile(path, boxes, sep, data, options)) return code;
    AnalysisOutcome analysed = analyseDataSet(data, boxes, sep, options);
    for (const auto& m : analysed.messages)
        printError(m);
    if (!analysed.analysed()) return 1;
    out = {&data, std::move(analysed.header), std::move(analysed.table.text),
           std::move(analysed.table.ranges), analysed.table.maxTitleLength};
    return 0;
}

// The column --column names: a line of the results table, else 0.
int chosenColumn(const PlotOptions& o, const MonitorData& d) {
    const int first = firstAnalysedColumn(d.csvKind, d.columnCount);
    if (!o.columnNumber && !o.columnTitle) return first;
    int k = o.columnNumber.value_or(0);
    if (o.columnTitle)
        for (int j = 2; j <= d.columnCount; ++j)
            if (d.columnTitles[static_cast<std::size_t>(j)] == *o.columnTitle) {
                k = j;
                break;
            }
    return isAnalysedColumn(d.csvKind, k, d.columnCount) ? k : 0;
}

void printLabel(const char* name, const QLabel* label) {
    print(std::string(name) + "=" + label->text().toStdString() + "\n");
}

void printTexts(const PlotControls& c) {
    printLabel("LeftLab", c.LeftLab);
    printLabel("RightLab", c.RightLab);
    printLabel("rBoxVals", c.rBoxVals);
    printLabel("rMinI", c.rMinI[0]);
    printLabel("rMaxI", c.rMaxI[0]);
    printLabel("rMaxV", c.rMaxV[0]);
    printLabel("rMinV", c.rMinV[0]);
    for (std::size_t i = 0; i < 5; ++i)
        printLabel(("dotDesc(" + std::to_string(i) + ")").c_str(), c.dotDesc[i]);
    std::fflush(stdout);
}

int run(const std::string& settingsFolder, int argc, char** argv) {
    const Separators sep = systemSeparators();
    MonParmsTexts parms = readMonParms(settingsFolder + "MonParms.txt", monParmsDesignTexts(), sep);
    PlotOptions o;
    if (!readPlotOptions(argc, argv, parms.boxes, sep, o)) return plotUsageError();
    if (isSweepFolder(o.source))
        return plotUsageError(o.source + " is a folder of cases; name one source");

    Shown shown;
    MonitorData data;
    std::unique_ptr<FoWatch> sources;
    int code = 0;
    if (isFunctionObjectPath(o.source)) {
        sources = std::make_unique<FoWatch>(o.source, parms.boxes, sep, fileDateText, false);
        code = showFunctionObjects(*sources, o.source, shown);
    } else {
        code = showResultFile(o.source, parms.boxes, sep, data, shown);
    }
    if (code != 0) return code;
    const int column = chosenColumn(o, *shown.data);
    if (column == 0) return plotUsageError("--column names no line of the results table");
    HeadlessToolkit toolkit;
    return drawSeries(toolkit, o, shown, parms.boxes, settingsFolder, column,
                      [&o](ResultsWindow& w) {
                          if (!w.savePlotPicture(QString::fromStdString(o.png))) {
                              printError("Can not write " + o.png);
                              return 1;
                          }
                          printTexts(w.plotControls());
                          return 0;
                      });
}

// Standard error carries the command's messages only: Qt's notes about the
// offscreen platform (no raise(), no runtime folder) are not for the user;
// its errors still go to its own handler.
QtMessageHandler qtHandler = nullptr;
void quietQtNotes(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type != QtCriticalMsg && type != QtFatalMsg) return;
    if (qtHandler)
        qtHandler(type, context, text);
    else
        std::fprintf(stderr, "%s\n", qPrintable(text));
}

} // namespace

int main(int argc, char** argv) {
    // No display is needed: the window is drawn offscreen. Qt is given no
    // arguments, so none of the command's is taken as one of its own.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qtHandler = qInstallMessageHandler(quietQtNotes);
    int qtArgc = 1;
    QApplication qt(qtArgc, argv);
    if (argc < 2) return plotUsageError();
    if (argc >= 3 && std::strcmp(argv[2], "report") == 0)
        return runReport(argv[1], argc - 3, argv + 3);
    return run(argv[1], argc - 2, argv + 2);
}
