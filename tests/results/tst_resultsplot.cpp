// The results plot through the windows: a real forces export read by the
// monitoring cycle ends with its first series drawn (background, lines, marks,
// captions, read-out); the series choice from the results text; replots that
// have nothing sound to draw; and the reduced lines drawing the same pixels as
// every segment.
#include "results/core/plotstrokes.h"
#include "results/ui/lineshape.h"
#include "results/ui/plotcanvas.h"
#include "results/ui/plotpainter.h"
#include "results/ui/resultsplot.h"
#include "results/ui/resultswindowholder.h"
#include "results/ui/shape.h"
#include "support/monitorsession.h"
#include "support/scriptedtoolkit.h"

#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <limits>
#include <random>

using namespace velmora;

namespace {

// A program folder with MonParms.txt (moving average 50, ORSI 500) and one
// real export of a 2000-iteration run.
struct PlotSession {
    QTemporaryDir dir;
    ScriptedToolkit toolkit;
    std::unique_ptr<MonitorSession> s;

    explicit PlotSession(const QString& fixture) {
        writeFile(dir.filePath(QStringLiteral("MonParms.txt")), monParms(50, 500));
        QFile::copy(QStringLiteral(VELMORA_FIXTURES "/monitor/") + fixture, dir.filePath(fixture));
        s = std::make_unique<MonitorSession>(toolkit, dir.path());
        s->switchOn();
        s->tick();
    }
    ResultsWindow* window() { return s->holder.window(); }
    const PlotControls& c() { return window()->plotControls(); }
    ResultsPlot& plot() { return s->holder.plot(); }
};

void saveGrab(QWidget* w, const QString& name) {
    const QString dir = qEnvironmentVariable("VELMORA_GRAB_DIR");
    if (!dir.isEmpty()) w->grab().save(QDir(dir).filePath(name));
}

// Pixels that differ between two pictures and have no pixel of `ink` within
// one pixel in the other picture.
int unexplainedDifferences(const QImage& a, const QImage& b, QRgb background) {
    int bad = 0;
    const auto inkNear = [&](const QImage& img, int x, int y) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const int xx = x + dx, yy = y + dy;
                if (xx < 0 || yy < 0 || xx >= img.width() || yy >= img.height()) continue;
                if (img.pixel(xx, yy) != background) return true;
            }
        return false;
    };
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) == b.pixel(x, y)) continue;
            const bool aInk = a.pixel(x, y) != background;
            const QImage& other = aInk ? b : a;
            if (!inkNear(other, x, y)) ++bad;
        }
    return bad;
}

} // namespace

class TestResultsPlot : public QObject {
    Q_OBJECT
  private slots:
    void newFileDrawsFirstSeries();
    void choiceFromResultsText();
    void readoutNearRightEdge();
    void replotWithoutSoundViewKeepsPicture();
    void reducedLinesDrawTheSamePixels_data();
    void reducedLinesDrawTheSamePixels();
    void pointsBeyondAnyScreenStayPlaceable();
    void anotherDataSetIsShownInTheSameWindow();
};

void TestResultsPlot::newFileDrawsFirstSeries() {
    PlotSession p(QStringLiteral("airfoil_forces.csv"));
    ResultsWindow* w = p.window();
    QVERIFY(w);
    MonitorData& d = p.s->data;
    const ResultsSelection& sel = p.s->holder.selection();
    QCOMPARE(d.rowCount, 2000);
    // The first table line of a forces file is PRESSURE_FORCE_X, column 8.
    QCOMPARE(sel.selectedSeriesName, std::string("PRESSURE_FORCE_X"));
    QCOMPARE(sel.selectedColumn, std::int16_t(8));
    QCOMPARE(sel.cursorIter, 500); // iteration 0 starts at orsiIters
    QCOMPARE(p.c().LeftLab->text(), QStringLiteral("500"));
    QCOMPARE(p.c().RightLab->text(), QStringLiteral("2000"));
    PlotCanvas* plot = w->plot();
    QCOMPARE(plot->background(), QColor(222, 235, 222));
    QCOMPARE(p.plot().state().scale.left, 0.0);
    QCOMPARE(p.plot().state().scale.width, 2050.0);
    QCOMPARE(plot->scale(), p.plot().state().scale);
    QVERIFY(!plot->isCleared());
    // The title of the first line turned yellow, the selection empty at it.
    RichTextBox* box = w->rTB();
    QCOMPARE(box->selectionLength(), 0);
    QCOMPARE(box->selectionStart(), d.headerLength + 1);
    box->setSelectionStart(sel.highlightStart + 1);
    QCOMPARE(box->selectionBackground(), QColor(255, 255, 0));

    // Captions and marks of the five ranges, the read-out at the cursor.
    for (std::size_t k = 0; k < 5; ++k) {
        const QString caption = p.c().dotDesc[k]->text();
        QVERIFY2(caption.startsWith(QStringLiteral("1st ")), qPrintable(caption));
        const std::int32_t jump = d.bandJump(8, static_cast<int>(k));
        QVERIFY2(jump == 0 ? caption.endsWith(QStringLiteral("% stable iteration"))
                           : caption.endsWith(QStringLiteral(" stable at %1i").arg(jump)),
                 qPrintable(caption));
        QVERIFY(p.c().dPE[k]->isVisible());
    }
    QVERIFY(p.c().rBoxVals->isVisible());
    QVERIFY(p.c().rBoxVals->text().startsWith(QStringLiteral(" At WHITE dot PRESSURE_FORCE_X = ")));
    QVERIFY(p.c().rBoxVals->text().contains(QStringLiteral(" at iteration 500 over 500i's")));
    QCOMPARE(p.c().rMinI[0]->text(), QStringLiteral("-500i"));
    QCOMPARE(p.c().rMaxI[0]->text(), QStringLiteral("500"));
    QVERIFY(p.c().wDot->isVisible());
    // The window start stands at the plot's left edge.
    QCOMPARE(p.c().Lline->x1(), 0.0);
    QCOMPARE(p.c().Rline->x1(), 500.0);
    QCOMPARE(p.plot().state().lastCursorIter, 500);

    // The raw line is yellow somewhere in the drawing.
    const QImage& img = plot->drawing();
    bool yellow = false;
    for (int x = 0; x < img.width() && !yellow; ++x)
        for (int y = 0; y < img.height() && !yellow; ++y)
            yellow = img.pixel(x, y) == qRgb(255, 255, 0);
    QVERIFY(yellow);
    saveGrab(w, QStringLiteral("plot_forces_whole.png"));
}

void TestResultsPlot::choiceFromResultsText() {
    PlotSession p(QStringLiteral("airfoil_forces.csv"));
    ResultsWindow* w = p.window();
    RichTextBox* box = w->rTB();
    const ResultsSelection& sel = p.s->holder.selection();
    const std::int32_t firstTitle = sel.highlightStart;
    // The VISCOUS_FORCE_X line: a cell of it names column 11 and its iteration.
    const QString text = box->text();
    const qsizetype line = text.indexOf(QStringLiteral("  VISCOUS_FORCE_X "));
    QVERIFY(line > 0);
    const qsizetype at = text.indexOf(QStringLiteral("at"), line);
    qsizetype cell = text.lastIndexOf(QLatin1Char(' '), at) + 1;
    const qsizetype cellEnd = text.indexOf(QLatin1Char(' '), at);
    box->setSelectionStart(static_cast<std::int32_t>(cell));
    box->setSelectionLength(static_cast<std::int32_t>(cellEnd - cell));
    const QString picked = box->selectedText();
    const std::int32_t expectedIter =
        picked.mid(picked.indexOf(QStringLiteral("at")) + 2).chopped(1).toInt();
    SeriesPick pick = p.plot().chooseSeries();
    QCOMPARE(pick.column, 11);
    QCOMPARE(pick.iteration, expectedIter);
    // The line's first cell (its first ORSI iteration) carries no range colour.
    QCOMPARE(sel.clickedBand, -1);
    // Its next cell, 2.697_15%at554i, stands in the red of the largest range (16 %).
    const qsizetype next = text.indexOf(QStringLiteral("2.697_15%at554i"), line);
    QVERIFY(next > 0);
    box->setSelectionStart(static_cast<std::int32_t>(next));
    box->setSelectionLength(15);
    pick = p.plot().chooseSeries();
    QCOMPARE(pick.column, 11);
    QCOMPARE(pick.iteration, 554);
    QCOMPARE(sel.clickedBand, 4);
    // Handed back, not drawn: the plot still shows column 8.
    QCOMPARE(sel.selectedColumn, std::int16_t(8));
    // The first title turned light grey, this one yellow.
    box->setSelectionStart(firstTitle + 1);
    QCOMPARE(box->selectionBackground(), QColor(222, 222, 222));
    box->setSelectionStart(static_cast<std::int32_t>(line) + 2);
    QCOMPARE(box->selectionBackground(), QColor(255, 255, 0));

    // The monitoring cycle's way: drawn at once, from the start of the data.
    box->setSelectionStart(static_cast<std::int32_t>(line) + 3);
    box->setSelectionLength(1);
    p.plot().chooseFirstSeries();
    QCOMPARE(sel.selectedColumn, std::int16_t(11));
    QCOMPARE(p.c().LeftLab->text(), QStringLiteral("500"));
}

void TestResultsPlot::readoutNearRightEdge() {
    PlotSession p(QStringLiteral("airfoil_forces.csv"));
    ResultsWindow* w = p.window();
    // A window 1500..1990 with the cursor on its last iteration.
    const ViewRequest used = p.plot().replotSeries({0, 1990, 1500, 1990});
    QCOMPARE(used, (ViewRequest{8, 1990, 1500, 1990})); // the previous column
    PlotCanvas* plot = w->plot();
    QCOMPARE(p.plot().state().scale.left, 1500.0);
    QCOMPARE(p.plot().state().scale.width, 490.0);
    QCOMPARE(plot->background(), QColor(222, 222, 222));
    QCOMPARE(p.c().LeftLab->text(), QStringLiteral("1500"));
    QCOMPARE(p.c().RightLab->text(), QStringLiteral("1990"));
    // The cursor labels end at the plot's right edge instead of being centred.
    for (QLabel* l : p.c().rMaxI) {
        QCOMPARE(l->text(), QStringLiteral("1990"));
        QVERIFY2(std::abs(l->geometry().right() + 1 - plot->width()) <= 1,
                 qPrintable(QString::number(l->geometry().right())));
    }
    QCOMPARE(p.c().Rline->x1(), 1990.0);
    saveGrab(w, QStringLiteral("plot_forces_readout_right_edge.png"));
}

void TestResultsPlot::replotWithoutSoundViewKeepsPicture() {
    PlotSession p(QStringLiteral("airfoil_forces.csv"));
    PlotCanvas* plot = p.window()->plot();
    const QImage before = plot->drawing().copy();
    const PlotScale scale = p.plot().state().scale;
    // A column beyond the file, a window from right to left, a zoom click.
    for (const ViewRequest& r : {ViewRequest{40, 700, 0, 0}, ViewRequest{8, 700, 1500, 900},
                                 ViewRequest{8, 700, 1200, 1200}}) {
        QCOMPARE(p.plot().replotSeries(r), r);
        QCOMPARE(p.plot().state().scale, scale);
        QCOMPARE(plot->scale(), scale);
        QCOMPARE(plot->drawing(), before);
    }
    // No file loaded at all: a window of its own, nothing drawn, no error.
    ScriptedToolkit toolkit;
    ProgramValues app;
    MonitorData empty;
    ResultsWindowHolder holder(toolkit, app, empty, {});
    holder.ensure();
    QCOMPARE(holder.plot().replotSeries({2, 0, 0, 0}), (ViewRequest{2, 0, 0, 0}));
    QVERIFY(holder.window()->plot()->isCleared());
}

void TestResultsPlot::reducedLinesDrawTheSamePixels_data() {
    QTest::addColumn<bool>("decades");
    QTest::newRow("linear") << false;
    // Residuals falling over five decades, with zeros and stretches at and
    // below 0 in both lines that break them.
    QTest::newRow("decades") << true;
}

void TestResultsPlot::reducedLinesDrawTheSamePixels() {
    // A noisy converging series of 200 000 iterations with bands changing along
    // it, on a plot 1290 pixels wide: reduced, and every segment drawn.
    QFETCH(bool, decades);
    const std::int32_t n = 200000;
    std::vector<double> raw(n + 1), trend(n + 1);
    std::vector<BandIndex> bands(n + 1);
    std::mt19937 rng(7);
    std::normal_distribution<double> noise(0, 1);
    double ma = 0;
    for (std::int32_t i = 1; i <= n; ++i) {
        raw[i] = decades ? std::pow(10.0, -i / 40000.0) * std::exp(0.5 * noise(rng))
                         : 50 * std::exp(-i / 30000.0) + 5 * noise(rng);
        if (decades && (i % 9973 == 0 || (i > 150000 && i < 150400))) raw[i] = -1 + i % 2;
        ma = i == 1 ? raw[i] : ma + (raw[i] - ma) / 200;
        trend[i] = decades && i > 170000 && i < 170300 ? -0.5 : ma;
        bands[i] = static_cast<BandIndex>(i < 20000 ? 5 : i < 60000 ? 3 : i < 61000 ? (i % 3) : 0);
        if (i % 40000 == 0) {
            bands[i] = zeroTrendBand;
            if (decades) trend[i] = 0;
        }
    }
    // Linear: values -20 .. 70; in decades 10^0.5 .. 10^-5.5 (y = -5 - log10 v).
    const double mirror = decades ? -5 : 60;
    const PlotScale scale =
        decades ? PlotScale{0, -5.5, n + 50.0, 6} : PlotScale{0, -20, n + 50.0, 90};
    const ValueAxis axis{decades};
    const QSize size(1290, 320);
    const BandPens pens{QColor(0, 192, 0),     QColor(0, 192, 192), QColor(0, 0, 255),
                        QColor(255, 128, 255), QColor(255, 0, 0),   QColor(0, 0, 0)};
    QImage pictures[2];
    std::size_t points[2] = {};
    for (int reduce = 0; reduce < 2; ++reduce) {
        const PixelColumns px{scale, size.width(), reduce == 1};
        const auto lines = rawStroke(raw.data(), 1, n, mirror, px, axis);
        const auto runs = trendStrokes(trend.data(), bands.data(), 0, 1, n, mirror, px, axis);
        // One line on a linear axis; in decades one per stretch above 0.
        if (!decades) QCOMPARE(lines.size(), std::size_t(1));
        if (decades) QVERIFY(lines.size() > 20);
        for (const Polyline& line : lines)
            points[reduce] += line.size();
        QImage img(size, QImage::Format_RGB32);
        img.fill(QColor(222, 235, 222));
        paintSeriesLines(img, scale, lines, runs, pens);
        pictures[reduce] = img;
    }
    QVERIFY(points[1] < points[0] / 20);
    QCOMPARE(unexplainedDifferences(pictures[0], pictures[1], qRgb(222, 235, 222)), 0);
    const QString out = qEnvironmentVariable("VELMORA_GRAB_DIR");
    if (!out.isEmpty())
        pictures[1].save(QDir(out).filePath(decades ? QStringLiteral("reduced_decades.png")
                                                    : QStringLiteral("reduced_linear.png")));
}

// A file of values near the ends of a double puts read-out lines and labels
// unimaginably far off the plot; placing them must neither overflow the
// integer geometry nor move them onto the plot, and a scale beyond a double's
// range is refused like one of zero size.
void TestResultsPlot::pointsBeyondAnyScreenStayPlaceable() {
    PlotCanvas canvas;
    canvas.resize(600, 300);
    canvas.setScale({0, 0, 1000, 1000});
    canvas.setScale({0, 0, 1000, std::numeric_limits<double>::infinity()});
    QCOMPARE(canvas.scale().height, 1000.0);

    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        double x1, y1, x2, y2;
    } lines[] = {{0, 500, 1e300, 500}, {500, -1e308, 500, 1e308}, {nan, 0, 0, nan}};
    for (const auto& l : lines) {
        LineShape line(&canvas);
        line.setPoints(l.x1, l.y1, l.x2, l.y2);
        const QRect g = line.geometry();
        QVERIFY2(std::abs(g.left()) <= 2000000 && std::abs(g.right()) <= 2000000 &&
                     std::abs(g.top()) <= 2000000 && std::abs(g.bottom()) <= 2000000,
                 qPrintable(QStringLiteral("%1 %2 %3 %4")
                                .arg(g.left())
                                .arg(g.top())
                                .arg(g.right())
                                .arg(g.bottom())));
    }
    // The horizontal line at 500 keeps its place on the plot: only its far end is held.
    LineShape across(&canvas);
    across.setPoints(100, 500, 1e300, 500);
    QVERIFY(across.geometry().top() <= 150 && across.geometry().bottom() >= 150);
    QVERIFY(across.geometry().left() <= 60);

    QLabel far(&canvas);
    canvas.placeInScale(&far, QRectF(1e308, 1e308, 100, 100));
    QVERIFY(!QRect(0, 0, 600, 300).intersects(far.geometry()));
}

void TestResultsPlot::anotherDataSetIsShownInTheSameWindow() {
    PlotSession p(QStringLiteral("airfoil_forces.csv"));
    ResultsWindowHolder& holder = p.s->holder;
    const ResultsSelection& sel = holder.selection();
    QCOMPARE(sel.selectedColumn, std::int16_t(8));
    // The table's title column and the series choice read the window's one
    // width: the longest analysed title of the forces, PRESSURE_MOMENT_X.
    QCOMPARE(sel.maxTitleLength, std::int16_t(17));
    const QImage first = p.window()->plot()->drawing().copy();
    const PlotScale firstScale = p.plot().state().scale;

    // Another data set: the same run with every raw value doubled. The window
    // keeps its selection and draws the chosen series from the new one.
    MonitorData doubled = p.s->data;
    for (double& v : doubled.rawSeries.column(8))
        v *= 2;
    holder.setDataSet(doubled);
    QCOMPARE(&holder.dataSet(), &doubled);
    QCOMPARE(sel.selectedColumn, std::int16_t(8));
    QCOMPARE(p.c().LeftLab->text(), QStringLiteral("500"));
    QVERIFY(p.plot().state().scale != firstScale);
    QVERIFY(p.window()->plot()->drawing() != first);

    // A data set without that series: nothing of the old one stays drawn.
    MonitorData empty;
    holder.setDataSet(empty);
    QVERIFY(p.window()->plot()->isCleared());

    // Back to the first: the same picture as before.
    holder.setDataSet(p.s->data);
    QCOMPARE(p.plot().state().scale, firstScale);
    QCOMPARE(p.window()->plot()->drawing(), first);
}

QTEST_MAIN(TestResultsPlot)
#include "tst_resultsplot.moc"
