#include "plot/plotdraw.h"

#include "app/mainwindow.h"
#include "app/resultswindowview.h"
#include "common/ui/programvalues.h"
#include "results/core/resultsselection.h"
#include "results/ui/resultsplot.h"
#include "results/ui/resultswindow.h"
#include "results/ui/resultswindowholder.h"
#include "results/ui/richtextbox.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

namespace velmora::cli {

namespace {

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

} // namespace

int drawSeries(Toolkit& toolkit, const PlotOptions& o, const Shown& s, const MonitorBoxTexts& boxes,
               const std::string& settingsFolder, int column,
               const std::function<int(ResultsWindow&)>& use) {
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
    return use(*w);
}

} // namespace velmora::cli
