// Rules of the mouse on the results plot, on plain numbers: rounding of
// pointer positions, hover and legend areas, zoom and pan windows with their
// slack rules, the arrow, the value-label forward and the redraw after a
// click into the results text.
#include "results/core/plotmouse.h"

#include <QTest>

#include <cmath>
#include <limits>
#include <optional>

using namespace velmora;

Q_DECLARE_METATYPE(std::optional<velmora::ViewRequest>)

namespace {
constexpr std::int16_t kOrsi = 500;
constexpr std::int16_t kMa = 50;
constexpr std::int32_t kRows = 5000;

std::optional<ViewRequest> window(std::int32_t left, std::int32_t right) {
    return ViewRequest{0, 0, left, right};
}
} // namespace

class TestPlotMouseRules : public QObject {
    Q_OBJECT
  private slots:
    void roundingHalfToEven();
    void hoverAndLegendAreas();
    void zoomWindow_data();
    void zoomWindow();
    void panWindow_data();
    void panWindow();
    void arrowFollowsWithinSlack_data();
    void arrowFollowsWithinSlack();
    void arrowGeometry();
    void valueLabelForward();
    void tintsClippedToThePlot();
    void textClickRedraw_data();
    void textClickRedraw();
};

void TestPlotMouseRules::roundingHalfToEven() {
    QCOMPARE(roundIter(2.5), 2);
    QCOMPARE(roundIter(3.5), 4);
    QCOMPARE(roundIter(-2.5), -2);
    QCOMPARE(roundIter(1199.6), 1200);
    QCOMPARE(roundIter(std::numeric_limits<double>::quiet_NaN()), 0);
    QCOMPARE(roundIter(1e12), 0);
}

void TestPlotMouseRules::hoverAndLegendAreas() {
    // Scale top -10, height 100: the top tenth ends at y = 0.
    QVERIFY(!hoverMovesReadout(-5.0, -10, 100, 3));
    QVERIFY(!hoverMovesReadout(0.0, -10, 100, 3));
    QVERIFY(hoverMovesReadout(0.01, -10, 100, 3));
    QVERIFY(hoverMovesReadout(89.0, -10, 100, 3));
    QVERIFY(!hoverMovesReadout(50.0, -10, 100, 0)); // no column selected
    // A zoom into a nearly flat series: the whole scale is 12 millionths high
    // around 65.54, and the pointer's height still tells the top tenth apart.
    QVERIFY(hoverMovesReadout(-65.5445786, -65.5445812, 1.19e-5, 1));
    QVERIFY(!hoverMovesReadout(-65.5445805, -65.5445812, 1.19e-5, 1));

    QVERIFY(!onLegendArea(4410.0, 4410));
    QVERIFY(onLegendArea(4410.5, 4410));
    QVERIFY(!onLegendArea(-65.5445786, -65.54457));
}

void TestPlotMouseRules::zoomWindow_data() {
    QTest::addColumn<float>("down");
    QTest::addColumn<float>("up");
    QTest::addColumn<std::optional<ViewRequest>>("expected");
    QTest::newRow("1200 to 3400") << 1200.3F << 3399.8F << window(1200, 3400);
    QTest::newRow("3400 to 1200 kept in that order") << 3400.0F << 1200.0F << window(3400, 1200);
    QTest::newRow("halves to even") << 1200.5F << 1201.5F << window(1200, 1202);
    QTest::newRow("click without movement") << 1200.4F << 1199.6F << std::optional<ViewRequest>();
    QTest::newRow("outside the data, still a window") << -700.0F << 200.0F << window(-700, 200);
}

void TestPlotMouseRules::zoomWindow() {
    QFETCH(float, down);
    QFETCH(float, up);
    QFETCH(std::optional<ViewRequest>, expected);
    QCOMPARE(zoomRequest(down, up), expected);
}

void TestPlotMouseRules::panWindow_data() {
    // orsiIters 500, maIters 50, 5000 rows. A window view left..right has the
    // scale left = left and width = right - left; one that reaches the last
    // iteration has width = rowCount - left + maIters; one that starts at
    // orsiIters has its scale left at 0.
    QTest::addColumn<double>("scaleLeft");
    QTest::addColumn<double>("scaleWidth");
    QTest::addColumn<float>("down");
    QTest::addColumn<float>("up");
    QTest::addColumn<int>("leftSlack");
    QTest::addColumn<int>("rightSlack");
    QTest::addColumn<std::optional<ViewRequest>>("expected");
    const std::optional<ViewRequest> none;
    QTest::newRow("right by 300 with 200 of slack lands on the start")
        << 700.0 << 1000.0 << 1000.0F << 1300.0F << 200 << -3300 << window(0, 1000);
    QTest::newRow("right within the slack")
        << 700.0 << 1000.0 << 1000.0F << 1100.0F << 200 << -3300 << window(600, 1600);
    QTest::newRow("left within the slack")
        << 700.0 << 1000.0 << 1000.0F << 800.0F << 200 << -3300 << window(900, 1900);
    QTest::newRow("left past the end lands on the end")
        << 3000.0 << 1900.0 << 4000.0F << 3700.0F << 2500 << -100 << window(3150, 5050);
    QTest::newRow("left when the view ends at the last iteration")
        << 3000.0 << 2050.0 << 4000.0F << 3700.0F << 2500 << 50 << none;
    QTest::newRow("right when the view starts at orsiIters")
        << 0.0 << 1700.0 << 1000.0F << 1300.0F << -500 << -3300 << none;
    QTest::newRow("d = 0") << 700.0 << 1000.0 << 1000.0F << 1000.4F << 200 << -3300 << none;
    QTest::newRow("press and release rounded half to even")
        << 700.0 << 1000.0 << 999.5F << 1100.5F << 200 << -3300 << window(600, 1600);
}

void TestPlotMouseRules::panWindow() {
    QFETCH(double, scaleLeft);
    QFETCH(double, scaleWidth);
    QFETCH(float, down);
    QFETCH(float, up);
    QFETCH(int, leftSlack);
    QFETCH(int, rightSlack);
    QFETCH(std::optional<ViewRequest>, expected);
    const PanPress press = panPress(down, scaleLeft, scaleWidth, kOrsi, kRows);
    QCOMPARE(press.panLeftSlack, leftSlack);
    QCOMPARE(press.panRightSlack, rightSlack);
    QCOMPARE(panRequest(up, press.rightDownX, press, scaleLeft, scaleWidth, kOrsi, kMa), expected);
}

void TestPlotMouseRules::arrowFollowsWithinSlack_data() {
    QTest::addColumn<float>("x");
    QTest::addColumn<int>("leftSlack");
    QTest::addColumn<int>("rightSlack");
    QTest::addColumn<bool>("follows");
    // Pressed at 1000 in a view showing 700..1700.
    QTest::newRow("right 150 of 200") << 1150.0F << 200 << -3300 << true;
    QTest::newRow("right 200 of 200 stops") << 1200.0F << 200 << -3300 << false;
    QTest::newRow("right 300 of 200") << 1300.0F << 200 << -3300 << false;
    QTest::newRow("right without slack") << 1100.0F << -500 << -3300 << false;
    QTest::newRow("left with slack") << 800.0F << 200 << -3300 << true;
    QTest::newRow("left at the end of the data") << 800.0F << 200 << 50 << false;
    QTest::newRow("left beyond the first shown") << 699.0F << 200 << -3300 << false;
    QTest::newRow("on the press point") << 1000.0F << 200 << -3300 << false;
}

void TestPlotMouseRules::arrowFollowsWithinSlack() {
    QFETCH(float, x);
    QFETCH(int, leftSlack);
    QFETCH(int, rightSlack);
    QFETCH(bool, follows);
    QCOMPARE(arrowFollows(x, 1000, 700, 1700, leftSlack, rightSlack), follows);
}

void TestPlotMouseRules::arrowGeometry() {
    // The arrow as designed: shaft (5000,1000)-(8000,1000), heads from
    // (7800,900) and (7800,1100) to the tip.
    const Arrow design{ArrowLine{5000, 1000, 8000, 1000}, ArrowLine{7800, 900, 8000, 1000},
                       ArrowLine{7800, 1100, 8000, 1000}};
    // On the plot's design scale the heads are 200 long, 100 above and below.
    const PressedArrow atPress = arrowAtPress(design, 1234, 250.0, 19350, 4815);
    const Arrow& pressed = atPress.arrow;
    const float headDX = atPress.headDX;
    QCOMPARE(headDX, 200.0F);
    QCOMPARE(pressed[0], (ArrowLine{1234, 250, 1234, 250}));
    QCOMPARE(pressed[1], (ArrowLine{1434, 150, 1234, 250}));
    QCOMPARE(pressed[2], (ArrowLine{1434, 350, 1234, 250}));

    // Dragged right the heads trail to the left of the tip, dragged left to its right.
    const Arrow right = arrowFollowing(pressed, 1300.0F, 1234, headDX);
    QCOMPARE(right[0], (ArrowLine{1234, 250, 1300, 250}));
    QCOMPARE(right[1], (ArrowLine{1100, 150, 1300, 250}));
    QCOMPARE(right[2], (ArrowLine{1100, 350, 1300, 250}));
    const Arrow left = arrowFollowing(pressed, 1100.0F, 1234, headDX);
    QCOMPARE(left[1], (ArrowLine{1300, 150, 1100, 250}));
    QCOMPARE(left[2].x1, 1300.0);

    // On a zoom of 600 iterations over values a ten-thousandth high the heads
    // keep their share: 6.2 iterations long, 2.08e-6 above and below.
    const PressedArrow smallAtPress = arrowAtPress(left, 2000, 0.5, 600, 1e-4);
    const Arrow& small = smallAtPress.arrow;
    QVERIFY(qAbs(smallAtPress.headDX - 6.2015504F) < 1e-5F);
    QCOMPARE(small[1].x2, 2000.0);
    QCOMPARE(small[1].y2, 0.5);
    QVERIFY(qAbs(small[1].y1 - (0.5 - 2.0768432e-6)) < 1e-12);
    QVERIFY(qAbs(small[2].y1 - (0.5 + 2.0768432e-6)) < 1e-12);
}

void TestPlotMouseRules::valueLabelForward() {
    // 300 twips into a label whose left stands at iteration 1000; the scale is
    // 5000 iterations over a plot 15000 twips wide.
    const ScalePoint p = labelPointOnPlot(300, 150, 1000, 40, 5000, 10, 15000, 3000);
    QCOMPARE(p.x, 1100.0F);
    QCOMPARE(p.y, 39.5);
    // A plot without a size keeps the label's corner.
    const ScalePoint q = labelPointOnPlot(300, 150, 1000, 40, 5000, 10, 0, 0);
    QCOMPARE(q.x, 1000.0F);
    QCOMPARE(q.y, 40.0);
}

void TestPlotMouseRules::tintsClippedToThePlot() {
    // A tint 38700 wide whose right edge stands at 1200, in a view of 0..5050.
    QCOMPARE(visibleSpan(-37500, 38700, 0, 5050), (Span{0, 1200}));
    // One from 3400 on, in a zoom of 1200..1210.
    QCOMPARE(visibleSpan(3400, 38700, 1200, 10), (Span{1210, 0}));
    QCOMPARE(visibleSpan(1205, 38700, 1200, 10), (Span{1205, 5}));
    // A mirrored scale (negative width) and a negative span.
    QCOMPARE(visibleSpan(1205, 38700, 1210, -10), (Span{1205, 5}));
    QCOMPARE(visibleSpan(1205, -100, 1200, 10), (Span{1200, 5}));
    // Entirely left of the view.
    QCOMPARE(visibleSpan(-500, 100, 0, 5050), (Span{0, 0}));
}

void TestPlotMouseRules::textClickRedraw_data() {
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("iteration");
    QTest::addColumn<int>("hoverIter");
    QTest::addColumn<int>("clickedBand");
    QTest::addColumn<int>("barMin");
    QTest::addColumn<bool>("redraws");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<bool>("hoverCursor");
    QTest::addColumn<bool>("mouseXOne");
    // The band's first iteration is 1500 throughout.
    QTest::newRow("nothing chosen") << -1 << -1 << 0 << -1 << -499 << false << 0 << false << false;
    QTest::newRow("no iteration") << 4 << -1 << 0 << -1 << -499 << false << 0 << false << false;
    QTest::newRow("before any hover") << 4 << 700 << 0 << -1 << -499 << true << 0 << true << false;
    QTest::newRow("after a hover")
        << 4 << 700 << 1234 << 2 << -499 << true << 1234 << true << false;
    QTest::newRow("orsi 0, picked iteration")
        << 4 << 700 << 0 << -1 << 1 << true << 700 << false << false;
    QTest::newRow("orsi 0, title cell") << 4 << 0 << 0 << -1 << 1 << true << 0 << false << true;
    QTest::newRow("orsi 0, band cell") << 4 << 700 << 0 << 2 << 1 << true << 1500 << false << false;
}

void TestPlotMouseRules::textClickRedraw() {
    QFETCH(int, column);
    QFETCH(int, iteration);
    QFETCH(int, hoverIter);
    QFETCH(int, clickedBand);
    QFETCH(int, barMin);
    QFETCH(bool, redraws);
    QFETCH(int, cursor);
    QFETCH(bool, hoverCursor);
    QFETCH(bool, mouseXOne);
    const auto r =
        velmora::textClickRedraw(column, iteration, hoverIter, clickedBand, 1500, barMin, 5999);
    QCOMPARE(r.has_value(), redraws);
    if (!r) return;
    QCOMPARE(r->request, (ViewRequest{4, cursor, barMin, 5999}));
    QCOMPARE(r->cursorIsHoverIter, hoverCursor);
    QCOMPARE(r->plotMouseXToOne, mouseXOne);
}

QTEST_APPLESS_MAIN(TestPlotMouseRules)
#include "tst_plotmouserules.moc"
