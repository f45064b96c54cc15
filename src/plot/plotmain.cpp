// velmora-plot: the plot subcommand of velmora-cli, which runs this program in
// its place with the settings folder as the first argument (not meant to be
// run by hand). It reads SOURCE as analyze does, shows the outcome in the
// program's own results window as the monitoring cycle shows a new file,
// offscreen, chooses the series by a click on its table line, draws the view
// asked for through the window's replot, saves the window's picture of the
// plot and prints the texts of the window's labels. Nothing here draws or
// writes a number: every picture and text is the window's.
#include "app/headlesstoolkit.h"
#include "app/mainwindow.h"
#include "app/resultswindowview.h"
#include "cli/clicommon.h"
#include "plot/plotoptions.h"
#include "common/ui/programvalues.h"
#include "monitor/core/fowatch.h"
#include "monitor/core/sweepwatch.h"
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
#include <memory>
#include <vector>

using namespace velmora;
using namespace velmora::cli;

namespace {

// What the window is given: the data set and its analysed results text.
struct Shown {
    const MonitorData* data = nullptr;
    std::string header, table;
    std::vector<ColouredRange> ranges;
    std::int16_t maxTitleLength = 0;
};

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

// The position of the first character of the title of table line `line`
// (from 0) in the results text: the table follows the header, each line
// starting with two blanks.
int titlePosition(const QString& text, int headerLength, int line) {
    qsizetype at = headerLength;
    for (int i = 0; i < line && at >= 0; ++i) {
        at = text.indexOf(QStringLiteral("\r\n"), at);
        if (at >= 0) at += 2;
    }
    return static_cast<int>(at) + 2;
}

// The window's steps for a new file, in the monitoring cycle's order, with the
// title of `line` selected instead of the first one; then the series choice
// draws it and the view reset of openCSVtimer runs.
void showAsNewFile(ResultsWindowHolder& holder, const Shown& s, int line,
                   const std::optional<std::pair<int, int>>& size) {
    ResultsWindowView view(holder, *s.data);
    view.openAndClearPlot();
    ResultsWindow* w = holder.ensure();
    if (size) w->setPlotSizePx(size->first, size->second);
    view.replaceText(QString::fromStdString(s.header));
    view.startOpenCsvTimer();
    view.setMaxTitleLength(s.maxTitleLength);
    view.appendTable(QString::fromStdString(s.table), s.ranges);
    view.showNormalAndRaise();
    view.selectAndFocus(titlePosition(w->rTB()->text(), s.data->headerLength, line), 1);
    holder.plot().chooseFirstSeries();
    w->openCSVtimer()->stop(); // what its tick does, without waiting for it
    w->SetToAllData();
    QCoreApplication::processEvents();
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

// Draws and saves; the exit code.
int drawAndSave(const PlotOptions& o, const Shown& s, const MonitorBoxTexts& boxes,
                const std::string& settingsFolder, int column) {
    HeadlessToolkit toolkit;
    ProgramValues app;
    app.appDir = QString::fromStdString(settingsFolder);
    const QScreen* screen = QGuiApplication::primaryScreen();
    MainWindow::recordDesignSize(app, toolkit, qRound(screen->logicalDotsPerInchX()),
                                 qRound(screen->logicalDotsPerInchY()));
    PanelRanges ranges = designPanelRanges();
    for (std::size_t i = 0; i < 5; ++i)
        ranges.texts[i] = QString::fromStdString(boxes.ranges[i]);
    ResultsWindowHolder holder(toolkit, app, *s.data, [ranges] { return ranges; });

    const int line = column - firstAnalysedColumn(s.data->csvKind, s.data->columnCount);
    showAsNewFile(holder, s, line, o.size);
    ResultsWindow* w = holder.ensure();
    if (o.logAxis) {
        holder.plot().setLogAxis(true); // as the key L does in the window
        QCoreApplication::processEvents();
    }
    if (o.cursor || o.view) {
        const auto [first, last] = o.view.value_or(std::pair{0, 0});
        holder.plot().replotSeries(
            {holder.selection().selectedColumn, o.cursor.value_or(0), first, last});
        QCoreApplication::processEvents();
    }
    if (!w->savePlotPicture(QString::fromStdString(o.png))) {
        printError("Can not write " + o.png);
        return 1;
    }
    printTexts(w->plotControls());
    return 0;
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
    return drawAndSave(o, shown, parms.boxes, settingsFolder, column);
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
    return run(argv[1], argc - 2, argv + 2);
}
