// Placement of the cursor read-out, with labels 10 plot units wide per
// character and half a value unit high: the box lines, the labels at their
// ends, the right-edge guard, the two overlap steps, the rise in percent and
// the range read-out beyond the outer value labels.
#include "results/core/readout.h"
#include "results/readoutfixture.h"

#include <QTest>

using namespace velmora;

namespace {

const Separators kSep{".", ","};

ReadoutInput wholeView(std::int32_t cursor) {
    ReadoutInput in;
    in.column = 2;
    in.cursor = cursor;
    in.scale = {0, 90, 2050, 14};
    in.mirrorSum = 200;
    in.viewMaMin = 95;
    in.viewMaMax = 103;
    in.plotLeftIter = 500;
    in.cDotBarHeight = 1;
    in.seriesName = "Ux";
    return in;
}

BandThresholds thresholds() {
    return *BandThresholds::fromBoxTexts({"1", "2", "4", "8", "16"}, kSep);
}

using RL = ReadoutLabel;

} // namespace

class TestReadout : public QObject {
    Q_OBJECT
  private slots:
    void cursorAtOrsiInWholeView();
    void cursorClamped_data();
    void cursorClamped();
    void labelNearRightEdgeStaysInside();
    void closeExtremesPushValueLabelsApart();
    void closeIterationLabelsMoveApart();
    void maximumLabelWithoutRise_data();
    void maximumLabelWithoutRise();
    void rangeReadoutBeyondOuterLabels();
    void mouseBetweenOuterLabelsKeepsCursorReadout();
};

void TestReadout::cursorAtOrsiInWholeView() {
    MonitorData d = readoutSet("Ux");
    setAt(d, 500, 100, 99, 101); // spread 2 %: band 1
    const Readout r = planReadout(d, wholeView(500), thresholds(), kSep, measure);
    QCOMPARE(r.cursor, 500);
    QVERIFY(!r.rangeMode);
    QVERIFY(r.dotVisible);
    QCOMPARE(r.band, std::int16_t(1));
    // The window start stands at the plot's left edge.
    QCOMPARE(r.Lline, (PlacedLine{0, 90, 0, 104}));
    QCOMPARE(r.Rline, (PlacedLine{500, 90, 500, 104}));
    QCOMPARE(r.Tline, (PlacedLine{0, 99, 2050, 99}));
    QCOMPARE(r.Bline, (PlacedLine{0, 101, 2050, 101}));
    QCOMPARE(r.dot, (PlotPoint{500, 100}));

    const PlacedLabel& box = r.label(RL::rBoxVals);
    QCOMPARE(box.text, std::string(" At WHITE dot Ux = 100. within a 2.% range (99. to 101.) at "
                                   "iteration 500 over 500i's using a 50i Moving Average Filter "));
    QCOMPARE(box.left, 1025 - box.width / 2);
    QCOMPARE(box.top, 90.5);
    QCOMPARE(r.label(RL::rMinI0).text, std::string("-500i"));
    QCOMPARE(r.label(RL::rMinI0).left, -25.0);
    QCOMPARE(r.label(RL::rMinI0).top, 90.0);
    QCOMPARE(r.label(RL::rMinI1).left, -25.0);
    QCOMPARE(r.label(RL::rMinI1).top, 103.5);
    QCOMPARE(r.label(RL::rMaxI0).text, std::string("500"));
    QCOMPARE(r.label(RL::rMaxI0).left, 485.0);
    QCOMPARE(r.label(RL::rMaxI1).top, 103.5);
    QCOMPARE(r.label(RL::rMaxV0).text, std::string("101.+2.0%"));
    QCOMPARE(r.label(RL::rMaxV0).left, 0.0);
    QCOMPARE(r.label(RL::rMaxV0).top, 98.75);
    QCOMPARE(r.label(RL::rMaxV1).left, 1960.0);
    QCOMPARE(r.label(RL::rMinV0).text, std::string("99."));
    QCOMPARE(r.label(RL::rMinV0).top, 100.75);
    QCOMPARE(r.label(RL::rMinV1).left, 2020.0);
}

void TestReadout::cursorClamped_data() {
    QTest::addColumn<int>("cursor");
    QTest::addColumn<int>("expected");
    QTest::newRow("beyond rowCount") << 3000 << 2000;
    QTest::newRow("before orsiIters") << 10 << 500;
    QTest::newRow("inside") << 1234 << 1234;
}

void TestReadout::cursorClamped() {
    QFETCH(int, cursor);
    const Readout r = planReadout(readoutSet("Ux"), wholeView(cursor), thresholds(), kSep, measure);
    QFETCH(int, expected);
    QCOMPARE(r.cursor, expected);
    QCOMPARE(r.Rline.x1, double(expected));
}

void TestReadout::labelNearRightEdgeStaysInside() {
    MonitorData d = readoutSet("Ux");
    setAt(d, 2000, 100, 99, 101);
    ReadoutInput in = wholeView(2000);
    in.scale = {1500, 90, 510, 14}; // right edge at 2010
    const Readout r = planReadout(d, in, thresholds(), kSep, measure);
    // "2000" is 40 wide: centred it would end at 2020.
    QCOMPARE(r.label(RL::rMaxI0).left, 1970.0);
    QCOMPARE(r.label(RL::rMaxI1).left, 1970.0);
    QCOMPARE(r.Rline.x1, 2000.0);
}

void TestReadout::closeExtremesPushValueLabelsApart() {
    MonitorData d = readoutSet("Ux");
    setAt(d, 800, 100, 99.9, 100.1);
    const Readout r = planReadout(d, wholeView(800), thresholds(), kSep, measure);
    // Lines stay; the labels (0.5 high, 0.2 apart) now touch.
    QCOMPARE(r.Tline.y1, 200 - 100.1);
    QCOMPARE(r.Bline.y1, 200 - 99.9);
    QVERIFY(qFuzzyCompare(r.label(RL::rMaxV0).top, 99.5));
    QVERIFY(qFuzzyCompare(r.label(RL::rMinV0).top, 100.0));
    QCOMPARE(r.label(RL::rMaxV1).top, r.label(RL::rMaxV0).top);
    QCOMPARE(r.label(RL::rMinV1).top, r.label(RL::rMinV0).top);
}

void TestReadout::closeIterationLabelsMoveApart() {
    MonitorData d = readoutSet("Ux");
    d.orsiIters = 10;
    setAt(d, 500, 100, 99, 101);
    const Readout r = planReadout(d, wholeView(500), thresholds(), kSep, measure);
    // "-10i" (40 wide) centred on 490 and "500" (30) on 500 overlap by 26 with
    // g = 1: each moves 14 away, leaving 3 g between them.
    QCOMPARE(r.label(RL::rMinI0).left, 456.0);
    QCOMPARE(r.label(RL::rMinI1).left, 456.0);
    QCOMPARE(r.label(RL::rMaxI0).left, 499.0);
    QCOMPARE(r.label(RL::rMaxI1).left, 499.0);
}

void TestReadout::maximumLabelWithoutRise_data() {
    QTest::addColumn<double>("lo");
    QTest::addColumn<double>("hi");
    QTest::addColumn<QString>("text");
    QTest::newRow("minimum 0") << 0.0 << 5.0 << "5.";
    QTest::newRow("signs differ") << -1.0 << 2.0 << "2.";
    QTest::newRow("both negative") << -4.0 << -2.0 << "-2.+-50%";
}

void TestReadout::maximumLabelWithoutRise() {
    QFETCH(double, lo);
    QFETCH(double, hi);
    MonitorData d = readoutSet("Ux");
    setAt(d, 900, 1, lo, hi);
    const Readout r = planReadout(d, wholeView(900), thresholds(), kSep, measure);
    QFETCH(QString, text);
    QCOMPARE(QString::fromStdString(r.label(RL::rMaxV0).text), text);
}

void TestReadout::rangeReadoutBeyondOuterLabels() {
    MonitorData d = readoutSet("Ux");
    setAt(d, 1000, 100, 99, 101);
    ReadoutInput in = wholeView(1000);
    in.plotMouseX = 2040; // right of the centre of rMinV(1) (2035)
    Readout r = planReadout(d, in, thresholds(), kSep, measure);
    QVERIFY(r.rangeMode);
    QVERIFY(!r.dotVisible);
    QVERIFY(r.blackLines);
    QCOMPARE(r.cursor, 1000);
    // The free band runs from value 109 (under the text) down to 97 (over the
    // legend bar): the view's trend maximum 103 fits, its minimum 95 does not.
    QCOMPARE(r.Tline.y1, 97.0);
    QCOMPARE(r.Bline.y1, 103.0);
    QCOMPARE(r.label(RL::rMaxV0).text, std::string("103.+6.2%"));
    QCOMPARE(r.label(RL::rMaxV0).top, 96.75);
    QCOMPARE(r.label(RL::rMaxV0).left, 0.0);
    QCOMPARE(r.label(RL::rMaxV1).left, 1960.0);
    QCOMPARE(r.label(RL::rMinV0).text, std::string("97."));
    QCOMPARE(r.label(RL::rMinV1).left, 2020.0);
    QCOMPARE(r.label(RL::rBoxVals).text,
             std::string(" Ux % stable over 500i's using a 50i Moving Average Filter "));
    QCOMPARE(r.label(RL::rBoxVals).top, 90.5);
    // The view starts at 500 (its left edge 0 differs) and reaches the end.
    QCOMPARE(r.label(RL::rMinI0).text, std::string("500"));
    QCOMPARE(r.label(RL::rMinI0).left, 485.0);
    QCOMPARE(r.label(RL::rMaxI0).text, std::string("2000"));
    QCOMPARE(r.label(RL::rMaxI0).left, 1980.0);
    QCOMPARE(r.Lline, (PlacedLine{2000, 90, 2000, 104}));
    QCOMPARE(r.Rline, (PlacedLine{500, 90, 500, 104}));

    // A view whose left edge is its first iteration, ending before rowCount:
    // the ends are read off the outer value labels.
    in.scale = {700, 90, 1000, 14};
    in.plotLeftIter = 700;
    in.plotMouseX = 705;
    r = planReadout(d, in, thresholds(), kSep, measure);
    QVERIFY(r.rangeMode);
    QCOMPARE(r.label(RL::rMinI0).text, std::string("730"));  // right edge of "97."
    QCOMPARE(r.label(RL::rMaxI0).text, std::string("1670")); // left of rMinV(1)
}

void TestReadout::mouseBetweenOuterLabelsKeepsCursorReadout() {
    MonitorData d = readoutSet("Ux");
    setAt(d, 1000, 100, 99, 101);
    ReadoutInput in = wholeView(1000);
    for (float x : {15.F, 1000.F, 2035.F}) { // both centres included
        in.plotMouseX = x;
        QVERIFY2(!planReadout(d, in, thresholds(), kSep, measure).rangeMode,
                 qPrintable(QString::number(x)));
    }
    in.plotMouseX = 14;
    QVERIFY(planReadout(d, in, thresholds(), kSep, measure).rangeMode);
}

QTEST_APPLESS_MAIN(TestReadout)
#include "tst_readout.moc"
