/*
 * Builds each report section by driving the same code the windows and the other commands use. The
 * y+ part computes the case histogram and grabs the histogram frame rendered off screen. The
 * layers part analyses the mesh log with an automatic answer, and the sources part looks at the
 * monitored sources once through FoWatch, drawing each changed one with its coloured results text.
 * The run part reads the end of the newest solver log. A failing step returns a section holding
 * only the explaining line, with shown false.
 */
#include "plot/reportparts.h"

#include "cli/clicommon.h"
#include "histogram/core/casehistogram.h"
#include "histogram/core/histogramtext.h"
#include "histogram/core/poithresholds.h"
#include "histogram/ui/histogramarea.h"
#include "histogram/ui/histogramcontroller.h"
#include "meshlog/core/caselog.h"
#include "meshlog/core/layertable.h"
#include "monitor/core/fowatch.h"
#include "monitor/core/solverlogsource.h"
#include "monitor/core/solverrunstate.h"
#include "monitor/core/sourceregistry.h"
#include "plot/plotdraw.h"
#include "plot/reporthtml.h"
#include "plot/residualpicture.h"
#include "results/ui/resultswindow.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QLineEdit>

#include <filesystem>

namespace velmora::cli {

namespace {

// The id goes into the markup unescaped, and every caller here passes a fixed id; the title is
// escaped.
std::string section(const std::string& id, const std::string& title, const std::string& body) {
    return "<section id=\"" + id + "\">\n<h2>" + htmlEscaped(title) + "</h2>\n" + body +
           "</section>\n";
}

ReportPart leftOut(const std::string& id, const std::string& title, const std::string& why) {
    return {section(id, title, leftOutLine(why)), false};
}

// The histogram frame of the main window, filled as a click on the case's
// "yPlus <time>" entry fills it, without the summary file.
QImage histogramPicture(Toolkit& toolkit, const HistogramResult& r, const PoiTexts& poi,
                        const Separators& sep) {
    // The widgets live only for this call. The texts are set into the pVal fields and also passed
    // to showHistogram. Showing the area and processing events once lets pending layout and paint
    // events run before grab() copies frame1.
    HistogramArea area;
    HistogramController controller(toolkit, area);
    std::array<QString, kPoiCount> texts;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        texts[i] = QString::fromStdString(poi[i]);
        area.pVal(static_cast<int>(i))->setText(texts[i]);
    }
    controller.showHistogram(r, sep, texts);
    area.show();
    QCoreApplication::processEvents();
    return area.frame1()->grab().toImage();
}

// Sums the bool comparison per source; sourcesPart adds the no-residuals line when this is 0.
int residualsCount(const FoWatch& sources) {
    int n = 0;
    for (const FoWatchSource& s : sources.sources())
        n += s.source->kind() == DataKind::residuals;
    return n;
}

// Band is an index 0 to 4 into five ranges, printed from 1; e.g. band 2 reads "range 3 of 5".
std::string bandText(int band) {
    if (band < 0) return "Worst range at the last iteration: none (nothing analysed)";
    if (band > 4) return "Worst range at the last iteration: outside every range";
    return "Worst range at the last iteration: range " + std::to_string(band + 1) + " of 5";
}

// The plot of the source's first analysed series, as plot draws it.
std::string seriesPicture(Toolkit& toolkit, const FoWatchSource& s, const MonitorBoxTexts& boxes,
                          const std::string& settingsFolder) {
    // The cut is made on the QString, so headerLength counts UTF-16 units rather than bytes of
    // s.text.
    const auto headerLength = static_cast<qsizetype>(s.data.headerLength);
    const QString text = QString::fromStdString(s.text);
    const Shown shown{&s.data, text.left(headerLength).toStdString(),
                      text.mid(headerLength).toStdString(), s.ranges, s.maxTitleLength};
    const int column = firstAnalysedColumn(s.data.csvKind, s.data.columnCount);
    std::string html;
    // drawSeries hands the filled results window to the callback, and the picture is taken while
    // that window exists. html stays empty if the callback is not reached or encoding fails.
    drawSeries(toolkit, PlotOptions{}, shown, boxes, settingsFolder, column, [&](ResultsWindow& w) {
        html =
            pngImage(w.plotPicture(), s.label() + ": " + s.data.columnTitles[std::size_t(column)]);
        return 0;
    });
    return html;
}

std::string sourceSection(Toolkit& toolkit, const FoWatchSource& s, const FoWatchReport& r,
                          std::size_t index, const MonitorBoxTexts& boxes,
                          const std::string& settingsFolder) {
    std::string body;
    for (const auto& m : r.messages)
        body += leftOutLine(m);
    // A source that did not change in this look gets only its label heading and messages, with no
    // picture, table or band.
    if (!r.changed) return "<h3>" + htmlEscaped(r.label) + "</h3>\n" + body;
    const std::string id = "source-" + std::to_string(index);
    // Residuals get every field on one decade-scaled picture; any other kind gets the plot of its
    // first analysed column.
    if (s.source->kind() == DataKind::residuals) {
        const QImage picture = residualPicture(s.data);
        body += picture.isNull() ? leftOutLine("No residual above 0 to draw")
                                 : pngImage(picture, s.label() + ": initial residuals");
    } else {
        body += seriesPicture(toolkit, s, boxes, settingsFolder);
    }
    body += colouredPreBlock(id + "-text", s.text, s.ranges);
    body += "<p id=\"" + id + "-band\">" + htmlEscaped(bandText(worstBand(s))) + "</p>\n";
    return "<section>\n<h3 id=\"" + id + "\">" + htmlEscaped(r.label) + "</h3>\n" + body +
           "</section>\n";
}

} // namespace

// The saved point-of-interest texts are checked before the case is read, so a bad setting leaves
// the part out with that check's message.
ReportPart yPlusPart(Toolkit& toolkit, const std::string& caseFolder, const std::string& time,
                     const std::string& settingsFolder, const Separators& sep) {
    const std::string title = "y+ on the walls";
    const PoiTexts poiTexts = restoredPois(settingsFolder, sep);
    const PoiReading poi = checkedPoiValues(poiTexts, sep);
    if (!poi.values) return leftOut("yplus", title, poi.message);
    CaseReadOptions options;
    options.time = time;
    const CaseHistogramOutcome c = computeCaseHistogram(caseFolder, options, *poi.values);
    if (!c.histogram.ok()) return leftOut("yplus", title, c.histogram.failure->message);
    const HistogramResult& r = *c.histogram.result;
    const std::string body =
        "<p>Time " + htmlEscaped(c.time) + "</p>\n" +
        pngImage(histogramPicture(toolkit, r, poiTexts, sep), "y+ histogram") +
        preBlock("yplus-figures", histogramLabelLines(histogramLabels(r, sep)));
    return {section("yplus", title, body), true};
}

ReportPart layersPart(const std::string& caseFolder, const Separators& sep) {
    const std::string title = "Layers";
    const CaseMeshLog log = readCaseMeshLog(caseFolder);
    if (log.path.empty()) return leftOut("layers", title, log.message);
    // The best guess as the answer, as meshlog answers without --most.
    bool answered = false;
    // Only the first question gets the default answer; every later one gets nullopt.
    const AskMostLayers ask = [&](const std::string&,
                                  const std::string& defaultAnswer) -> std::optional<std::string> {
        if (answered) return std::nullopt;
        answered = true;
        return defaultAnswer;
    };
    const LayerAnalysis a = analyseMeshLog(log.text, ask, {}, sep);
    if (a.state == LayerAnalysisState::Stopped) return leftOut("layers", title, a.message);
    const std::string name = std::filesystem::path(log.path).filename().string();
    return {section("layers", title,
                    "<p>" + htmlEscaped(name) + "</p>\n" + preBlock("layers-text", a.shownText)),
            true};
}

ReportPart sourcesPart(Toolkit& toolkit, const std::string& caseFolder,
                       const MonitorBoxTexts& boxes, const std::string& settingsFolder,
                       const Separators& sep) {
    const std::string title = "Convergence";
    FoWatch sources(caseFolder, boxes, sep, fileDateText, false);
    const FoWatchLook look = sources.look();
    if (look.reports.empty()) return leftOut("sources", title, look.message);
    std::string body;
    bool shown = false;
    for (std::size_t i = 0; i < look.reports.size(); ++i) {
        // Reports and sources are indexed together: report i describes sources()[i].
        body +=
            sourceSection(toolkit, sources.sources()[i], look.reports[i], i, boxes, settingsFolder);
        // The part counts as shown when at least one source changed and was drawn.
        shown = shown || look.reports[i].changed;
    }
    // This line is added even when other sources were drawn.
    if (residualsCount(sources) == 0)
        body += leftOutLine("No residuals: the case has no solverInfo output and no solver log");
    return {section("sources", title, body), shown};
}

ReportPart runStatePart(const std::string& caseFolder) {
    const std::string title = "Run";
    std::vector<std::string> logs = findSolverLogs(caseFolder);
    if (logs.empty()) return leftOut("run", title, "No solver log: the run's state is not known");
    // The newest log tells how the run stands now.
    std::error_code ec;
    // On an error, last_write_time returns the minimum time and sets the shared ec, so an
    // unreadable log never beats a readable one; if none can be read, the first log is taken.
    const auto newest =
        std::max_element(logs.begin(), logs.end(), [&ec](const auto& a, const auto& b) {
            return std::filesystem::last_write_time(a, ec) <
                   std::filesystem::last_write_time(b, ec);
        });
    const SolverLogEnd end = readSolverLogEnd(*newest);
    if (!end.read) return leftOut("run", title, end.message);
    const std::string line = "State: " + runStateWord(end.state) + ", last time " +
                             (end.lastTime.empty() ? "none" : end.lastTime) + " (" +
                             std::filesystem::path(*newest).filename().string() + ")";
    return {section("run", title, "<p id=\"run-state\">" + htmlEscaped(line) + "</p>\n"), true};
}

} // namespace velmora::cli
