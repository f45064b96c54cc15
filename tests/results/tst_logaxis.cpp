// The plot's vertical axis in decades, as plain geometry: where values stand,
// the extremes and margins on the logarithms, the lines broken at values at
// or below 0, the read-out texts as values, the fall-back to a linear axis,
// and which sources start in decades. Expected values are worked out by hand
// from the small series below (powers of ten, so the logarithms are whole).
#include "results/core/logaxischoice.h"
#include "results/core/plotmapping.h"
#include "results/core/plotstrokes.h"
#include "results/core/plotview.h"
#include "results/core/readout.h"
#include "results/readoutfixture.h"

#include <QTest>

#include <cmath>
#include <limits>

using namespace velmora;

namespace {

const std::array<std::string, 5> kRanges{"1", "2", "4", "8", "16"};
const Separators kSep{".", ","};

// 20 iterations, ORSI window 5, moving average 3; whole file from 5 to 20.
// Column 2 "p": raw 1 at 5 falling to 1e-3 at 20, trend ten times the raw.
// Column 3 "k": raw 1 but 0 at 8, -5 at 9 and 100 at 12; trend 1 but 0 at 8.
// Column 4 "Uz": 0 and below everywhere. Column 5 "w": flat at 0.01.
MonitorData residualSet() {
    MonitorData d;
    d.csvKind = DataKind::residuals;
    d.sourceFormat = SourceFormat::solverLog;
    d.columnCount = 5;
    d.columnTitles = {"", "Time (s)", "p", "k", "Uz", "w"};
    d.rowCount = 20;
    d.orsiIters = 5;
    d.maIters = 3;
    d.rawSeries.reset(5);
    for (int k = 1; k <= 5; ++k)
        d.rawSeries.sizeColumn(k, 20);
    d.sizeDerived([](int k) { return k >= 2; });
    const double p[] = {1,    0.5,  0.2,  0.1,   0.05,  0.02,  0.01,  0.01,
                        0.01, 0.01, 0.01, 0.005, 0.005, 0.002, 0.002, 0.001};
    for (int it = 1; it <= 20; ++it) {
        d.rawSeries.column(1)[it] = it;
        d.rawSeries.column(2)[it] = it >= 5 ? p[it - 5] : 1;
        d.maSeries.column(2)[it] = 10 * d.rawSeries.column(2)[it];
        d.rawSeries.column(3)[it] = 1;
        d.maSeries.column(3)[it] = 1;
        d.rawSeries.column(4)[it] = it % 2 ? 0 : -1;
        d.maSeries.column(4)[it] = -0.5;
        d.rawSeries.column(5)[it] = 0.01;
        d.maSeries.column(5)[it] = 0.01;
    }
    d.rawSeries.column(3)[8] = 0;
    d.rawSeries.column(3)[9] = -5;
    d.rawSeries.column(3)[12] = 100;
    d.maSeries.column(3)[8] = 0;
    // Column 2 reaches band 0 at 11 (trend 0.1); column 3 reaches band 0 at 8 (trend 0).
    d.firstBandIter[2 * 5 + 0] = 11;
    d.firstBandIter[3 * 5 + 0] = 8;
    return d;
}

PlotViewState inDecades() {
    PlotViewState s;
    s.logAxis = true;
    return s;
}

bool near(double a, double b) {
    return std::fabs(a - b) < 1e-12;
}

} // namespace

class TestLogAxis : public QObject {
    Q_OBJECT
  private slots:
    void axisPlacesValues_data();
    void axisPlacesValues();
    void extremesAndMarginsOnTheLogarithms_data();
    void extremesAndMarginsOnTheLogarithms();
    void noPositiveValueIsDrawnLinear();
    void marksAtOrBelowZeroAreNotShown();
    void rawLineBreaksAtZeroAndBelow();
    void rawLineReducedInDecades();
    void trendBreaksInsteadOfBridging();
    void trendReducedInDecades();
    void readoutPlacesLogsAndShowsValues();
    void readoutEndsAtOrBelowZero();
    void rangeReadoutShowsValuesOfPositions();
    void sourcesStartingInDecades_data();
    void sourcesStartingInDecades();
    void choicesPerSource();
};

void TestLogAxis::axisPlacesValues_data() {
    QTest::addColumn<bool>("log");
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("placed");
    QTest::addColumn<double>("units");
    QTest::newRow("linear 5") << false << 5.0 << true << 5.0;
    QTest::newRow("linear -3") << false << -3.0 << true << -3.0;
    QTest::newRow("linear 0") << false << 0.0 << true << 0.0;
    QTest::newRow("decades 1000") << true << 1000.0 << true << 3.0;
    QTest::newRow("decades 1") << true << 1.0 << true << 0.0;
    QTest::newRow("decades 0.01") << true << 0.01 << true << -2.0;
    QTest::newRow("decades 1e-300") << true << 1e-300 << true << -300.0;
    QTest::newRow("decades 0") << true << 0.0 << false << 0.0;
    QTest::newRow("decades -3") << true << -3.0 << false << 0.0;
}

void TestLogAxis::axisPlacesValues() {
    QFETCH(bool, log);
    QFETCH(double, value);
    QFETCH(bool, placed);
    QFETCH(double, units);
    const ValueAxis axis{log};
    QCOMPARE(axis.places(value), placed);
    if (!placed) {
        QVERIFY(std::isnan(axis.of(value)));
        return;
    }
    QVERIFY2(near(axis.of(value), units), qPrintable(QString::number(axis.of(value), 'g', 17)));
    // And back: the value at those units.
    QVERIFY(std::fabs(axis.valueAt(units) - value) <= 1e-12 * std::fabs(value));
    // Beyond the largest double the value is held to it, never infinite.
    QCOMPARE((ValueAxis{true}).valueAt(309), std::numeric_limits<double>::max());
    QCOMPARE((ValueAxis{false}).valueAt(309), 309.0);
}

void TestLogAxis::extremesAndMarginsOnTheLogarithms_data() {
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<QList<double>>("e"); // lowest highest maMin maMax top height mirror
    // 5..20: raw 1 .. 1e-3, trend 10 .. 1e-2; logs -3 .. 1, r = 4; trend -2 .. 1.
    QTest::newRow("p, whole file") << 2 << 5 << QList<double>{-3, 1, -2, 1, -3.48, 4.76, -2};
    // 12..20: raw 1e-2 .. 1e-3, trend 1e-1 .. 1e-2: logs -3 .. -1, r = 2.
    QTest::newRow("p, from the cursor")
        << 2 << 12 << QList<double>{-3, -1, -2, -1, -3.24, 2.38, -4};
    // 0 and -5 are left out; 100 is the highest, 1 the lowest: r = 2.
    QTest::newRow("k, values at and below 0")
        << 3 << 5 << QList<double>{0, 2, 0, 0, -0.24, 2.38, 2};
    // Flat at 1e-2: a band of 1 % of the logarithm, -2.02 .. -1.98.
    QTest::newRow("w, flat") << 5 << 5 << QList<double>{-2, -2, -2, -2, -2.02, 0.04, -4};
}

void TestLogAxis::extremesAndMarginsOnTheLogarithms() {
    QFETCH(int, column);
    QFETCH(int, cursor);
    QFETCH(QList<double>, e);
    const MonitorData d = residualSet();
    const PlotView v =
        planPlotView(d, inDecades(), static_cast<std::int16_t>(column), cursor, 0, 0, kRanges);
    QVERIFY(v.drawable);
    QVERIFY(v.axis.log);
    QCOMPARE(v.maMin, static_cast<float>(e[2]));
    QCOMPARE(v.maMax, static_cast<float>(e[3]));
    QVERIFY2(std::fabs(v.scale.top - e[4]) < 1e-6, qPrintable(QString::number(v.scale.top)));
    QVERIFY2(std::fabs(v.scale.height - e[5]) < 1e-6, qPrintable(QString::number(v.scale.height)));
    QVERIFY(near(v.mirrorSum, e[6]));
    // The lowest and highest value stand where the margins say: 7 % and 12 %
    // of the log range inside the bottom and top edge.
    const double bottom = v.mirrorSum - (v.scale.top + v.scale.height);
    const double top = v.mirrorSum - v.scale.top;
    const double r = e[1] - e[0];
    if (r > 0) {
        QVERIFY(std::fabs(bottom - (e[0] - 0.07 * r)) < 1e-6);
        QVERIFY(std::fabs(top - (e[1] + 0.12 * r)) < 1e-6);
    }
    // The end labels and the horizontal scale are those of a linear axis.
    const PlotView linear =
        planPlotView(d, {}, static_cast<std::int16_t>(column), cursor, 0, 0, kRanges);
    QVERIFY(!linear.axis.log);
    QCOMPARE(v.leftLab, linear.leftLab);
    QCOMPARE(v.rightLab, linear.rightLab);
    QCOMPARE(v.scale.left, linear.scale.left);
    QCOMPARE(v.scale.width, linear.scale.width);
}

void TestLogAxis::noPositiveValueIsDrawnLinear() {
    const MonitorData d = residualSet();
    const PlotView v = planPlotView(d, inDecades(), 4, 5, 0, 0, kRanges);
    const PlotView linear = planPlotView(d, {}, 4, 5, 0, 0, kRanges);
    QVERIFY(v.drawable);
    QVERIFY(!v.axis.log);
    QCOMPARE(v.scale, linear.scale);
    QCOMPARE(v.mirrorSum, linear.mirrorSum);
    QCOMPARE(v.maMin, -0.5F);
    // A window of column 3 on 8..9 holds 0 and -5 raw, 0 and 1 trend: the trend 1 is above 0.
    const PlotView window = planPlotView(d, inDecades(), 3, 8, 8, 9, kRanges);
    QVERIFY(window.axis.log);
    QCOMPARE(window.mirrorSum, 0.0);
}

void TestLogAxis::marksAtOrBelowZeroAreNotShown() {
    const MonitorData d = residualSet();
    const PlotView p = planPlotView(d, inDecades(), 2, 5, 0, 0, kRanges);
    // Reached at 11, trend 0.1: y = -2 - (-1).
    QVERIFY(p.markShown[0]);
    QCOMPARE(p.marks[0], (PlotPoint{11, -1}));
    // Never reached: iteration 0, value 0, which has no place in decades.
    QVERIFY(!p.markShown[1]);
    QVERIFY(!p.markShown[4]);
    // Reached at 8 where the trend is 0.
    const PlotView k = planPlotView(d, inDecades(), 3, 5, 0, 0, kRanges);
    QVERIFY(!k.markShown[0]);
    // On a linear axis every mark is shown, the unreached one at value 0.
    const PlotView linear = planPlotView(d, {}, 2, 5, 0, 0, kRanges);
    QCOMPARE(linear.markShown, (std::array<bool, 5>{true, true, true, true, true}));
    QCOMPARE(linear.marks[1], (PlotPoint{0, linear.mirrorSum}));
}

void TestLogAxis::rawLineBreaksAtZeroAndBelow() {
    const double raw[] = {0, 1, 10, 0, 100, -1, 1000, 0.1, 0};
    const PixelColumns every{{0, 0, 9, 10}, 900, false};
    const ValueAxis log{true};
    // y = 0 - log10 v; a break after 2, one after 4, and the last value is 0.
    QCOMPARE(rawStroke(raw, 1, 8, 0, every, log),
             (std::vector<Polyline>{{{1, 0}, {2, -1}}, {{4, -2}}, {{6, -3}, {7, 1}}}));
    // With the mirror sum 2 every y moves by 2.
    QCOMPARE(rawStroke(raw, 1, 2, 2, every, log), (std::vector<Polyline>{{{1, 2}, {2, 1}}}));
    // Nothing above 0: no line at all.
    QCOMPARE(rawStroke(raw, 8, 8, 0, every, log), std::vector<Polyline>{});
    // The same values on a linear axis: one line through every point.
    QCOMPARE(rawStroke(raw, 1, 3, 0, every), (std::vector<Polyline>{{{1, -1}, {2, -10}, {3, 0}}}));
}

void TestLogAxis::rawLineReducedInDecades() {
    // Iterations 0..7 on one pixel column, a 0 at 4: per stretch the first, the
    // largest value (least y), the smallest value (largest y) and the last,
    // in their order.
    const double raw[] = {1, 10, 0.01, 1, 0, 100, 1000, 0.1};
    const PixelColumns one{{0, 0, 8, 10}, 1, true};
    QCOMPARE(
        rawStroke(raw, 0, 7, 0, one, ValueAxis{true}),
        (std::vector<Polyline>{{{0, 0}, {1, -1}, {2, 2}, {3, 0}}, {{5, -2}, {6, -3}, {7, 1}}}));
}

void TestLogAxis::trendBreaksInsteadOfBridging() {
    const PixelColumns every{{0, 0, 6, 10}, 600, false};
    const ValueAxis log{true};
    // A zero trend (band 9999) at 3: on a linear axis the pen bridges it, in
    // decades the line breaks and the next run starts at 4 with no pen.
    const double trend[] = {0, 1, 10, 0, 100, 1000};
    const BandIndex bands[] = {0, 0, 0, zeroTrendBand, 1, 1};
    const auto runs = trendStrokes(trend, bands, 0, 1, 5, 0, every, log);
    QCOMPARE(runs.size(), std::size_t(3));
    QCOMPARE(runs[0].band, std::int16_t(0)); // the start dot
    QCOMPARE(runs[0].points, (Polyline{{1, 0}}));
    QCOMPARE(runs[1].band, std::int16_t(0));
    QCOMPARE(runs[1].points, (Polyline{{1, 0}, {1, 0}, {2, -1}}));
    QCOMPARE(runs[2].band, std::int16_t(1));
    QCOMPARE(runs[2].points, (Polyline{{4, -2}, {5, -3}}));

    // Outside the analysis (no bands) a negative trend breaks the line too.
    const double negative[] = {0, 10, -5, 100};
    const auto open = trendStrokes(negative, nullptr, 0, 1, 3, 0, every, log);
    QCOMPARE(open.size(), std::size_t(3));
    QCOMPARE(open[1].points, (Polyline{{1, -1}, {1, -1}}));
    QCOMPARE(open[2].points, (Polyline{{3, -2}}));

    // A first value at 0: no start dot; the first value above 0 stands alone.
    const double late[] = {0, 0, 10};
    const auto fromLate = trendStrokes(late, nullptr, 0, 1, 2, 0, every, log);
    QCOMPARE(fromLate.size(), std::size_t(1));
    QCOMPARE(fromLate[0].points, (Polyline{{2, -1}}));
}

void TestLogAxis::trendReducedInDecades() {
    // Iterations 1..6 on one pixel column, band 0, a zero trend at 4.
    const double trend[] = {0, 10, 100, 0.1, 0, 1000, 10};
    const BandIndex bands[] = {0, 0, 0, 0, zeroTrendBand, 0, 0};
    const PixelColumns one{{0, 0, 7, 10}, 1, true};
    const auto runs = trendStrokes(trend, bands, 0, 1, 6, 0, one, ValueAxis{true});
    QCOMPARE(runs.size(), std::size_t(3));
    QCOMPARE(runs[0].points, (Polyline{{1, -1}}));
    QCOMPARE(runs[1].points, (Polyline{{1, -1}, {2, -2}, {3, 1}}));
    QCOMPARE(runs[2].points, (Polyline{{5, -3}, {6, -1}}));
}

namespace {

// Column 2 ("p" of readoutSet) in a view in decades with mirror sum -3, whose
// top edge stands at 10^1 and bottom edge at 10^-3.5.
ReadoutInput viewInDecades(std::int32_t cursor) {
    ReadoutInput in;
    in.column = 2;
    in.cursor = cursor;
    in.scale = {0, -4, 2050, 4.5};
    in.mirrorSum = -3;
    in.viewMaMin = -5;
    in.viewMaMax = -1;
    in.plotLeftIter = 500;
    in.cDotBarHeight = 0.5;
    in.seriesName = "p";
    in.axis = ValueAxis{true};
    return in;
}

BandThresholds thresholds() {
    return *BandThresholds::fromBoxTexts({"1", "2", "4", "8", "16"}, kSep);
}

using RL = ReadoutLabel;

} // namespace

void TestLogAxis::readoutPlacesLogsAndShowsValues() {
    MonitorData d = readoutSet("p");
    setAt(d, 1000, 0.01, 0.001, 0.1);
    const Readout r = planReadout(d, viewInDecades(1000), thresholds(), kSep, measure);
    QVERIFY(!r.rangeMode);
    QVERIFY(r.dotVisible);
    // y = -3 - log10 v: 0.1 at -2, 0.01 at -1, 0.001 at 0.
    QCOMPARE(r.Tline, (PlacedLine{0, -2, 2050, -2}));
    QCOMPARE(r.Bline, (PlacedLine{0, 0, 2050, 0}));
    QCOMPARE(r.dot, (PlotPoint{1000, -1}));
    QCOMPARE(r.label(RL::rMaxV0).top, -2.25);
    QCOMPARE(r.label(RL::rMinV0).top, -0.25);
    // Every text shows values, as on a linear axis.
    QCOMPARE(QString::fromStdString(r.label(RL::rMaxV0).text), QString("0.1000+9900%"));
    QCOMPARE(QString::fromStdString(r.label(RL::rMinV0).text), QString("0.001"));
    QCOMPARE(QString::fromStdString(r.label(RL::rBoxVals).text),
             QString(" At WHITE dot p = 0.01 within a 990% range (0.001 to 0.1) at "
                     "iteration 1000 over 500i's using a 50i Moving Average Filter "));
    // The same read-out on a linear axis differs only in where things stand.
    ReadoutInput linear = viewInDecades(1000);
    linear.axis = {};
    const Readout l = planReadout(d, linear, thresholds(), kSep, measure);
    QCOMPARE(l.Tline.y1, -3.1);
    QCOMPARE(l.label(RL::rMaxV0).text, r.label(RL::rMaxV0).text);
    QCOMPARE(l.label(RL::rBoxVals).text, r.label(RL::rBoxVals).text);
}

void TestLogAxis::readoutEndsAtOrBelowZero() {
    // A field solved late: its trend and window minimum are 0 at the cursor.
    MonitorData d = readoutSet("p");
    setAt(d, 600, 0, 0, 0.1);
    const Readout r = planReadout(d, viewInDecades(600), thresholds(), kSep, measure);
    QVERIFY(!r.rangeMode);
    QVERIFY(!r.dotVisible);
    // The minimum line stands on the bottom edge (y = 0.5), its label reads 0.
    QCOMPARE(r.Bline, (PlacedLine{0, 0.5, 2050, 0.5}));
    QCOMPARE(QString::fromStdString(r.label(RL::rMinV0).text), QString("0."));
    QCOMPARE(r.Tline.y1, -2.0);
    QVERIFY(std::isfinite(r.dot.y));
}

void TestLogAxis::rangeReadoutShowsValuesOfPositions() {
    MonitorData d = readoutSet("p");
    setAt(d, 1000, 0.01, 0.001, 0.1);
    ReadoutInput in = viewInDecades(1000);
    in.plotMouseX = 2045; // right of the centre of rMinV(1)
    const Readout r = planReadout(d, in, thresholds(), kSep, measure);
    QVERIFY(r.rangeMode);
    // The free band runs from y = -3 (under the text, 10^0) down to y = 0
    // (over the legend bar, 10^-3). The view's trend maximum 10^-1 fits; its
    // minimum 10^-5 does not, so the lower line stands at the band's edge and
    // its label shows the value there, 10^-3.
    QCOMPARE(r.Tline.y1, -2.0);
    QCOMPARE(r.Bline.y1, 0.0);
    QCOMPARE(QString::fromStdString(r.label(RL::rMaxV0).text), QString("0.1000+9900%"));
    QCOMPARE(QString::fromStdString(r.label(RL::rMinV0).text), QString("0.001"));
    // A view whose trend maximum lies above the band: the upper line at the
    // band's edge, 10^0.
    in.viewMaMax = 0.5F;
    const Readout high = planReadout(d, in, thresholds(), kSep, measure);
    QCOMPARE(high.Tline.y1, -3.0);
    QCOMPARE(QString::fromStdString(high.label(RL::rMaxV0).text), QString("1.+100000%"));
}

void TestLogAxis::sourcesStartingInDecades_data() {
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("kind"); // -1: none
    QTest::addColumn<bool>("decades");
    const auto csv = static_cast<int>(SourceFormat::csvExport);
    const auto fo = static_cast<int>(SourceFormat::functionObjects);
    const auto log = static_cast<int>(SourceFormat::solverLog);
    const auto forces = static_cast<int>(DataKind::forces);
    const auto coeffs = static_cast<int>(DataKind::coefficients);
    const auto residuals = static_cast<int>(DataKind::residuals);
    QTest::newRow("CSV export of residuals") << csv << residuals << false;
    QTest::newRow("CSV export of forces") << csv << forces << false;
    QTest::newRow("CSV export of no known kind") << csv << -1 << false;
    QTest::newRow("solverInfo of a case") << fo << residuals << true;
    QTest::newRow("forces of a case") << fo << forces << false;
    QTest::newRow("coefficients of a case") << fo << coeffs << false;
    QTest::newRow("solver log") << log << residuals << true;
}

void TestLogAxis::sourcesStartingInDecades() {
    QFETCH(int, format);
    QFETCH(int, kind);
    QFETCH(bool, decades);
    MonitorData d;
    d.sourceFormat = static_cast<SourceFormat>(format);
    if (kind >= 0) d.csvKind = static_cast<DataKind>(kind);
    QCOMPARE(logAxisByDefault(d), decades);
}

void TestLogAxis::choicesPerSource() {
    MonitorData monitored, followed;
    followed.csvFileName = "solverInfo";
    monitored.csvFileName = "a.csv";
    const LogAxisSource a = logAxisSourceOf(monitored);
    const LogAxisSource log = logAxisSourceOf(followed);
    LogAxisChoices c;
    // Each new source starts as its default; the one shown keeps the axis as it is.
    QCOMPARE(c.axisFor(a, true, false), false);
    QCOMPARE(c.axisFor(a, true, false), true);
    QCOMPARE(c.axisFor(log, false, true), true);
    // Switched off while shown, then another source, then back: still off.
    c.remember(log, false);
    QVERIFY(c.remembers(log));
    QVERIFY(!c.remembers(a));
    QCOMPARE(c.axisFor(a, false, false), false);
    QCOMPARE(c.axisFor(log, true, true), false);
    // The next file read into the monitoring's data set is another source.
    monitored.csvFileName = "b.csv";
    c.remember(a, true);
    QCOMPARE(c.axisFor(logAxisSourceOf(monitored), true, false), false);
    monitored.csvFileName = "a.csv";
    QCOMPARE(c.axisFor(logAxisSourceOf(monitored), false, false), true);
}

QTEST_APPLESS_MAIN(TestLogAxis)
#include "tst_logaxis.moc"
