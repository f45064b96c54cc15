// Geometry of the results window without widgets: the layout of a resize, the
// overlay inside the plot, the scroll ranges, the view of a replot and the
// polylines it draws. Expected values are worked out by hand from the design
// numbers and the small series below.
#include "results/core/plotmapping.h"
#include "results/core/plotstrokes.h"
#include "results/core/plotview.h"
#include "results/core/resultslayout.h"

#include <QTest>

#include <limits>

using namespace velmora;

namespace {

// 20 iterations, ORSI window 5, moving average 3. Column 2 "Ux" rises: raw =
// it, trend = it - 1. Column 3 "p" is 0 but for one low and one high raw value.
// Column 4 "k" is flat at 3 (raw and trend).
MonitorData smallSet() {
    MonitorData d;
    d.csvKind = DataKind::residuals;
    d.columnCount = 4;
    d.columnTitles = {"", "Time (s)", "Ux", "p", "k"};
    d.rowCount = 20;
    d.orsiIters = 5;
    d.maIters = 3;
    d.rawSeries.reset(4);
    for (int k = 1; k <= 4; ++k)
        d.rawSeries.sizeColumn(k, 20);
    d.sizeDerived([](int k) { return k >= 2; });
    for (int it = 1; it <= 20; ++it) {
        d.rawSeries.column(1)[it] = it;
        d.rawSeries.column(2)[it] = it;
        d.maSeries.column(2)[it] = it - 1;
        d.rawSeries.column(4)[it] = 3;
        d.maSeries.column(4)[it] = 3;
    }
    d.rawSeries.column(3)[10] = -2;
    d.rawSeries.column(3)[15] = 8;
    d.firstBandIter[2 * 5 + 0] = 10;
    d.bandJumpIter[2 * 5 + 0] = 1234;
    return d;
}

const std::array<std::string, 5> kRanges{"1", "2", "4", "8", "16"};

} // namespace

class TestPlotGeometry : public QObject {
    Q_OBJECT
  private slots:
    void scaleToPixels_data();
    void scaleToPixels();
    void pixelsToScale();
    void minimumSize_data();
    void minimumSize();
    void rowLayout_data();
    void rowLayout();
    void overlayLayout();
    void scrollRanges();
    void wholeFileView_data();
    void wholeFileView();
    void windowFromOrsiToEndEqualsWholeFile();
    void windowClampedAndPreviousColumn();
    void marginsAroundNegativeAndPositiveExtremes();
    void captionsAndMarks();
    void nothingDrawnWithoutSoundView_data();
    void nothingDrawnWithoutSoundView();
    void flatRangeGetsABand_data();
    void flatRangeGetsABand();
    void trendRunsSkipZeroTrend();
    void trendOutsideAnalysisDrawsToZero();
    void columnReductionKeepsFirstExtremesLast();
};

void TestPlotGeometry::minimumSize_data() {
    QTest::addColumn<float>("w");
    QTest::addColumn<float>("h");
    QTest::addColumn<float>("ew");
    QTest::addColumn<float>("eh");
    QTest::newRow("narrow") << 3000.F << 9000.F << 5000.F << 9000.F;
    QTest::newRow("low") << 19000.F << 4000.F << 19000.F << 5000.F;
    QTest::newRow("both small") << 4000.F << 100.F << 5000.F << 5000.F;
    QTest::newRow("large enough") << 6000.F << 5000.F << 6000.F << 5000.F;
}

void TestPlotGeometry::minimumSize() {
    QFETCH(float, w);
    QFETCH(float, h);
    const OuterSize s = grownToMinimum({w, h});
    QFETCH(float, ew);
    QCOMPARE(s.width, ew);
    QFETCH(float, eh);
    QCOMPARE(s.height, eh);
}

void TestPlotGeometry::rowLayout_data() {
    QTest::addColumn<float>("outer");
    QTest::addColumn<int>("side");
    QTest::addColumn<QList<float>>("e"); // plotWidth rightLab lPBWidth zoomAll rPB yellowR
    // The design width with a 4-pixel border at 96 DPI (60 twips each side).
    QTest::newRow("design") << 19485.F << 60
                            << QList<float>{19365, 18715, 8827.5F, 9427.5F, 9937.5F, 14370};
    QTest::newRow("minimum, no border")
        << 5000.F << 0 << QList<float>{5000, 4350, 1645, 2245, 2755, 5};
}

void TestPlotGeometry::rowLayout() {
    QFETCH(float, outer);
    QFETCH(int, side);
    QFETCH(QList<float>, e);
    const ResultsRowLayout l = resultsRowLayout(outer, static_cast<std::int16_t>(side));
    QCOMPARE(l.plotLeft, 0.F);
    QCOMPARE(l.rTBWidth, e[0]);
    QCOMPARE(l.plotWidth, e[0]);
    QCOMPARE(l.leftLabLeft, 50.F);
    QCOMPARE(l.rightLabLeft, e[1]);
    QCOMPARE(l.labTop, 2420.F);
    QCOMPARE(l.lPBLeft, 600.F);
    QCOMPARE(l.lPBWidth, e[2]);
    QCOMPARE(l.rPBWidth, e[2]);
    QCOMPARE(l.zoomAllLeft, e[3]);
    QCOMPARE(l.rPBLeft, e[4]);
    QCOMPARE(l.yellowLLeft, 0.F);
    QCOMPARE(l.yellowRLeft, e[5]);
    // Symmetric: rPB ends 600 before the plot's right edge.
    QCOMPARE(l.rPBLeft + l.rPBWidth, e[0] - 600);
}

void TestPlotGeometry::overlayLayout() {
    const PlotOverlayLayout o = plotOverlayLayout({100, -12, 2050, 119}, 19350, 4815, 1420, 24);
    QCOMPARE(o.sLineY1, -12.F);
    QCOMPARE(o.sLineY2, 107.F);
    QCOMPARE(o.sLineBTop, -12.F);
    QCOMPARE(o.sLineBWidth, 38700.F);
    QCOMPARE(o.sLineBHeight, 4815.F);
    QCOMPARE(o.cDotBarLeft, 415.F);
    QCOMPARE(o.cDotBarTop, 83.F);
}

void TestPlotGeometry::scrollRanges() {
    const ScrollRange whole = wholeDataScrollRange(2000, 500, 50);
    QCOMPARE(whole, (ScrollRange{-499, 2999, 1000, 50}));
    QCOMPARE(whole.lastPosition(), 2000);
    QCOMPARE(whole.clamp(5000), 2000);
    QCOMPARE(whole.clamp(-1000), -499);
    QCOMPARE(whole.clamp(700), 700);
    // The largest ORSI window the parameter check lets through.
    const ScrollRange big = wholeDataScrollRange(1000000, 16383, 2);
    QCOMPARE(big.min, -16382);
    QCOMPARE(big.lastPosition(), 1000000);

    const ScrollRange provisional = provisionalScrollRange(19365);
    QCOMPARE(provisional, (ScrollRange{3, 38730, 19365, 10}));
    QCOMPARE(provisional.lastPosition(), 19366);
    // A page beyond the range leaves one position.
    QCOMPARE((ScrollRange{0, 10, 50, 1}).lastPosition(), 0);
    QCOMPARE((ScrollRange{0, 10, -5, 1}).lastPosition(), 11); // a negative page is none
}

void TestPlotGeometry::wholeFileView_data() {
    QTest::addColumn<int>("cursor");
    QTest::addColumn<int>("eCursor");
    QTest::addColumn<int>("eFirst");
    QTest::addColumn<bool>("eReset");
    QTest::addColumn<QList<double>>("eScale"); // left top width height
    QTest::addColumn<double>("eMirror");
    QTest::addColumn<bool>("eWhole");
    // 5..20: raw 5..20, trend 4..19; r = 16.
    QTest::newRow("before orsi") << 2 << 5 << 5 << true << QList<double>{0, 2.08, 23, 19.04} << 24.0
                                 << true;
    QTest::newRow("at orsi") << 5 << 5 << 5 << true << QList<double>{0, 2.08, 23, 19.04} << 24.0
                             << true;
    QTest::newRow("at rowCount") << 20 << 20 << 5 << false << QList<double>{0, 2.08, 23, 19.04}
                                 << 24.0 << true;
    // 12..20: raw 12..20, trend 11..19; r = 9.
    QTest::newRow("between") << 12 << 12 << 12 << false << QList<double>{7, 9.92, 16, 10.71} << 31.0
                             << false;
}

void TestPlotGeometry::wholeFileView() {
    QFETCH(int, cursor);
    QFETCH(QList<double>, eScale);
    const MonitorData d = smallSet();
    const PlotView v = planPlotView(d, {}, 2, cursor, 0, 0, kRanges);
    QVERIFY(v.drawable);
    QFETCH(int, eCursor);
    QCOMPARE(v.cursor, eCursor);
    QFETCH(int, eFirst);
    QCOMPARE(v.firstIter, eFirst);
    QCOMPARE(v.lastIter, 20);
    QCOMPARE(v.left, 0);
    QCOMPARE(v.right, 20);
    QFETCH(bool, eReset);
    QCOMPARE(v.resetMouseX, eReset);
    QCOMPARE(v.scale.left, eScale[0]);
    QVERIFY(qFuzzyCompare(v.scale.top, eScale[1]));
    QCOMPARE(v.scale.width, eScale[2]);
    QVERIFY(qFuzzyCompare(v.scale.height, eScale[3]));
    QFETCH(double, eMirror);
    QCOMPARE(v.mirrorSum, eMirror);
    QCOMPARE(v.leftLab, shownWhole(eFirst));
    QCOMPARE(v.rightLab, (ShownNumber{20, "20"}));
    QFETCH(bool, eWhole);
    QCOMPARE(v.background, eWhole ? (Rgb{222, 235, 222}) : (Rgb{222, 222, 222}));
    QCOMPARE(v.maMax, 19.F);
    QCOMPARE(v.maMin, static_cast<float>(eFirst - 1));
}

void TestPlotGeometry::windowFromOrsiToEndEqualsWholeFile() {
    const MonitorData d = smallSet();
    const PlotView whole = planPlotView(d, {}, 2, 5, 0, 0, kRanges);
    const PlotView window = planPlotView(d, {}, 2, 5, 5, 20, kRanges);
    QVERIFY(window.drawable);
    QCOMPARE(window.scale, whole.scale);
    QCOMPARE(window.mirrorSum, whole.mirrorSum);
    QCOMPARE(window.firstIter, whole.firstIter);
    QCOMPARE(window.lastIter, whole.lastIter);
    QCOMPARE(window.leftLab, whole.leftLab);
    QCOMPARE(window.rightLab, whole.rightLab);
    QCOMPARE(window.background, (Rgb{222, 235, 222}));
}

void TestPlotGeometry::windowClampedAndPreviousColumn() {
    const MonitorData d = smallSet();
    PlotViewState state;
    state.lastPlotColumn = 2;
    state.lastCursorIter = 9;
    // Beyond both ends: clamped to orsiIters..rowCount and written back.
    PlotView v = planPlotView(d, state, 0, 0, -3, 25, kRanges);
    QVERIFY(v.drawable);
    QCOMPARE(v.column, std::int16_t(2));
    QCOMPARE(v.cursor, 9);
    QCOMPARE(v.left, 5);
    QCOMPARE(v.right, 20);
    // Inside: 8..15, raw 8..15 and trend 7..14, no margins of the ends.
    v = planPlotView(d, state, 0, 11, 8, 15, kRanges);
    QCOMPARE(v.cursor, 11);
    QCOMPARE(v.scale.left, 8.0);
    QCOMPARE(v.scale.width, 7.0);
    QVERIFY(qFuzzyCompare(v.scale.top, 6.04));
    QVERIFY(qFuzzyCompare(v.scale.height, 9.52));
    QCOMPARE(v.leftLab, (ShownNumber{8, "8"}));
    QCOMPARE(v.rightLab, (ShownNumber{15, "15"}));
    QCOMPARE(v.background, (Rgb{222, 222, 222}));
    // A window of the last iteration alone keeps the right margin.
    v = planPlotView(d, state, 0, 0, 20, 20, kRanges);
    QVERIFY(v.drawable);
    QCOMPARE(v.scale.left, 20.0);
    QCOMPARE(v.scale.width, 3.0);
}

void TestPlotGeometry::marginsAroundNegativeAndPositiveExtremes() {
    const MonitorData d = smallSet();
    const PlotView v = planPlotView(d, {}, 3, 0, 0, 0, kRanges);
    // lowest -2, highest 8, r = 10: the edges stand at -2.7 and 9.2 in values.
    QCOMPARE(v.mirrorSum, 6.0);
    QVERIFY(qFuzzyCompare(v.scale.top, -3.2));
    QVERIFY(qFuzzyCompare(v.scale.height, 11.9));
    const double bottomValue = v.mirrorSum - (v.scale.top + v.scale.height);
    const double topValue = v.mirrorSum - v.scale.top;
    QVERIFY(qFuzzyCompare(bottomValue, -2.7));
    QVERIFY(qFuzzyCompare(topValue, 9.2));
}

void TestPlotGeometry::captionsAndMarks() {
    const MonitorData d = smallSet();
    const PlotView v = planPlotView(d, {}, 2, 0, 0, 0, kRanges);
    QCOMPARE(v.captions[0], std::string("1st 1% stable at 1234i"));
    QCOMPARE(v.captions[1], std::string("1st 2% stable iteration"));
    QCOMPARE(v.captions[4], std::string("1st 16% stable iteration"));
    // Reached at 10 (trend 9); never reached: iteration 0, value 0.
    QCOMPARE(v.marks[0], (PlotPoint{10, 15}));
    QCOMPARE(v.marks[1], (PlotPoint{0, 24}));
}

void TestPlotGeometry::nothingDrawnWithoutSoundView_data() {
    QTest::addColumn<bool>("loaded");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("right");
    QTest::newRow("no file loaded") << false << 2 << 0 << 0;
    QTest::newRow("column 0, whole file") << true << 0 << 0 << 0;
    QTest::newRow("column beyond the file") << true << 5 << 0 << 0;
    QTest::newRow("negative column") << true << -1 << 8 << 15;
    QTest::newRow("right end before left end") << true << 2 << 15 << 8;
    QTest::newRow("zoom without movement") << true << 2 << 10 << 10;
    QTest::newRow("left beyond the data") << true << 2 << 30 << 20;
}

void TestPlotGeometry::nothingDrawnWithoutSoundView() {
    QFETCH(bool, loaded);
    QFETCH(int, column);
    QFETCH(int, left);
    QFETCH(int, right);
    const MonitorData d = loaded ? smallSet() : MonitorData{};
    const PlotView v =
        planPlotView(d, {}, static_cast<std::int16_t>(column), 7, left, right, kRanges);
    QVERIFY(!v.drawable);
    QVERIFY(!v.resetMouseX);
    QCOMPARE(v.column, std::int16_t(column));
    QCOMPARE(v.cursor, 7);
    QCOMPARE(v.left, left);
    QCOMPARE(v.right, right);
}

void TestPlotGeometry::flatRangeGetsABand_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("eTop");
    QTest::addColumn<double>("eHeight");
    QTest::newRow("3") << 3.0 << 2.97 << 0.06;
    QTest::newRow("-200") << -200.0 << -202.0 << 4.0;
    QTest::newRow("0") << 0.0 << -1.0 << 2.0;
}

void TestPlotGeometry::flatRangeGetsABand() {
    QFETCH(double, value);
    MonitorData d = smallSet();
    for (int it = 1; it <= 20; ++it) {
        d.rawSeries.column(4)[it] = value;
        d.maSeries.column(4)[it] = value;
    }
    const PlotView v = planPlotView(d, {}, 4, 0, 0, 0, kRanges);
    QVERIFY(v.drawable);
    QCOMPARE(v.mirrorSum, 2 * value);
    QFETCH(double, eTop);
    QVERIFY(qFuzzyCompare(1 + v.scale.top, 1 + eTop));
    QFETCH(double, eHeight);
    QVERIFY(qFuzzyCompare(v.scale.height, eHeight));
    // The line (y = mirrorSum - value) stands in the middle.
    QVERIFY(qFuzzyCompare(1 + v.scale.top + v.scale.height / 2, 1 + value));
}

void TestPlotGeometry::trendRunsSkipZeroTrend() {
    // Iteration 4 has a zero trend in an analysed column: no segment to it.
    const double trend[] = {0, 1, 2, 3, 0, 5};
    const BandIndex bands[] = {0, 0, 0, 1, zeroTrendBand, 1};
    const PixelColumns every{{0, 0, 6, 10}, 600, false};
    const auto runs = trendStrokes(trend, bands, 0, 1, 5, 10, every);
    QCOMPARE(runs.size(), std::size_t(3));
    QCOMPARE(runs[0].band, std::int16_t(0)); // the start dot
    QCOMPARE(runs[0].points, (std::vector<PlotPoint>{{1, 9}}));
    QCOMPARE(runs[1].band, std::int16_t(0));
    QCOMPARE(runs[1].points, (std::vector<PlotPoint>{{1, 9}, {1, 9}, {2, 8}}));
    QCOMPARE(runs[2].band, std::int16_t(1));
    QCOMPARE(runs[2].points, (std::vector<PlotPoint>{{2, 8}, {3, 7}, {5, 5}}));
}

void TestPlotGeometry::trendOutsideAnalysisDrawsToZero() {
    // No bands: band 0 everywhere, the zero trend value is drawn.
    const double trend[] = {0, 1, 2, 0, 4};
    const PixelColumns every{{0, 0, 5, 10}, 500, false};
    const auto runs = trendStrokes(trend, nullptr, 0, 1, 4, 10, every);
    QCOMPARE(runs.size(), std::size_t(2));
    QCOMPARE(runs[1].points, (std::vector<PlotPoint>{{1, 9}, {1, 9}, {2, 8}, {3, 10}, {4, 6}}));
}

void TestPlotGeometry::columnReductionKeepsFirstExtremesLast() {
    // Iterations 0..9 on two pixel columns of five iterations each.
    const double raw[] = {5, 1, 9, 3, 4, 2, 2, 2, 2, 2};
    const PixelColumns two{{0, 0, 10, 10}, 2, true};
    QCOMPARE(rawStroke(raw, 0, 9, 0, two),
             (std::vector<Polyline>{{{0, -5}, {1, -1}, {2, -9}, {4, -4}, {5, -2}, {9, -2}}}));
    // Unreduced: every point.
    const PixelColumns every{{0, 0, 10, 10}, 2, false};
    QCOMPARE(rawStroke(raw, 0, 9, 0, every).front().size(), std::size_t(10));
    // A band change inside a column starts a new run at the last point drawn.
    const double trend[] = {0, 1, 2, 3, 4, 5, 6};
    const BandIndex bands[] = {0, 2, 2, 2, 3, 3, 3};
    const PixelColumns one{{0, 0, 7, 10}, 1, true};
    const auto runs = trendStrokes(trend, bands, 0, 1, 6, 10, one);
    QCOMPARE(runs.size(), std::size_t(3));
    QCOMPARE(runs[1].points, (std::vector<PlotPoint>{{1, 9}, {3, 7}}));
    QCOMPARE(runs[2].band, std::int16_t(3));
    QCOMPARE(runs[2].points, (std::vector<PlotPoint>{{3, 7}, {6, 4}}));
}

void TestPlotGeometry::scaleToPixels_data() {
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::addColumn<double>("pxX");
    QTest::addColumn<double>("pxY");
    // Scale 1000 x 1000 from (0, 0) on a plot of 600 x 300 pixels: 0.6 and 0.3
    // pixels a unit.
    QTest::newRow("origin") << 0.0 << 0.0 << 0.0 << 0.0;
    QTest::newRow("inside") << 500.0 << 250.0 << 300.0 << 75.0;
    QTest::newRow("far corner") << 1000.0 << 1000.0 << 600.0 << 300.0;
    QTest::newRow("left of and above") << -100.0 << -20.0 << -60.0 << -6.0;
    QTest::newRow("just under a million pixels") << 1666666.0 << 0.0 << 999999.6 << 0.0;
    QTest::newRow("beyond a million pixels, held") << 2e6 << 4e6 << 1e6 << 1e6;
    QTest::newRow("a million pixels before, held") << -2e6 << -4e6 << -1e6 << -1e6;
    QTest::newRow("ends of a double") << 1e300 << -1e308 << 1e6 << -1e6;
    QTest::newRow("not a number: far left and top")
        << std::numeric_limits<double>::quiet_NaN() << std::numeric_limits<double>::quiet_NaN()
        << -1e6 << -1e6;
}

void TestPlotGeometry::scaleToPixels() {
    QFETCH(double, x);
    QFETCH(double, y);
    QFETCH(double, pxX);
    QFETCH(double, pxY);
    const PlotMapping m({0, 0, 1000, 1000}, 600, 300);
    const PlotXY px = m.toPx({x, y});
    QVERIFY2(qAbs(px.x - pxX) < 1e-6, qPrintable(QString::number(px.x, 'g', 17)));
    QVERIFY2(qAbs(px.y - pxY) < 1e-6, qPrintable(QString::number(px.y, 'g', 17)));
}

void TestPlotGeometry::pixelsToScale() {
    // The whole-file view of 2000 rows (ORSI 500, moving average 50): 2050
    // iterations across 1025 pixels, values -0.5 .. 1.5 down 200 pixels.
    const PlotMapping whole({0, -0.5, 2050, 2}, 1025, 200);
    QCOMPARE(whole.unitsPerPxX(), 2.0);
    QCOMPARE(whole.unitsPerPxY(), 0.01);
    QCOMPARE(whole.toScale({512.5, 100}), (PlotXY{1025, 0.5}));
    QCOMPARE(whole.toPx({1025, 0.5}), (PlotXY{512.5, 100}));
    // A mirrored scale: x runs right to left from 100, y bottom to top from 10.
    const PlotMapping mirrored({100, 10, -50, -20}, 100, 40);
    QCOMPARE(mirrored.toPx({50, 0}), (PlotXY{100, 20}));
    QCOMPARE(mirrored.toScale({100, 20}), (PlotXY{50, 0}));
    // A plot of no pixels counts as one pixel each way.
    const PlotMapping none({0, 0, 100, 50}, 0, 0);
    QCOMPARE(none.unitsPerPxX(), 100.0);
    QCOMPARE(none.toScale({2, 3}), (PlotXY{200, 150}));
    // A zoom into a nearly flat series: a few millionths across 300 pixels
    // still map to distinct pixel rows.
    const PlotMapping flat({800, -65.54001, 600, 2e-5}, 600, 300);
    QCOMPARE(flat.toPx({1100, -65.53}).x, 300.0);
    QVERIFY(qAbs(flat.toPx({1100, -65.54}).y - 150.0) < 1e-3);
}

QTEST_APPLESS_MAIN(TestPlotGeometry)
#include "tst_plotgeometry.moc"
