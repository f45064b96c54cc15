// Rules of the two scroll bars over the results plot: the guards that keep
// orsiIters + maIters between the ends, the end labels after a move and the
// preview while a thumb is dragged.
#include "results/core/plotscroll.h"

#include <QTest>

using namespace velmora;

namespace {
const Separators kDot{".", ","};
const Separators kComma{",", "."};
} // namespace

class TestScrollRules : public QObject {
    Q_OBJECT
  private slots:
    void guards_data();
    void guards();
    void shownNumbers();
    void labelsAfterAMove();
    void leftThumbPreview();
    void rightThumbPreview();
};

void TestScrollRules::guards_data() {
    QTest::addColumn<bool>("left");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("otherEnd");
    QTest::addColumn<int>("expected");
    QTest::addColumn<bool>("changed");
    // orsiIters 500, maIters 50.
    QTest::newRow("left 2900 against 3000") << true << 2900 << 3000 << 2450 << true;
    QTest::newRow("left at the distance") << true << 2450 << 3000 << 2450 << false;
    QTest::newRow("left farther") << true << 2449 << 3000 << 2449 << false;
    QTest::newRow("left at its minimum") << true << -499 << 3000 << -499 << false;
    QTest::newRow("right 900 against 500") << false << 900 << 500 << 1050 << true;
    QTest::newRow("right at the distance") << false << 1050 << 500 << 1050 << false;
    QTest::newRow("right farther") << false << 1051 << 500 << 1051 << false;
    QTest::newRow("right against a blank label") << false << 100 << 0 << 550 << true;
}

void TestScrollRules::guards() {
    QFETCH(bool, left);
    QFETCH(int, position);
    QFETCH(int, otherEnd);
    QFETCH(int, expected);
    QFETCH(bool, changed);
    const std::optional<std::int32_t> moved =
        left ? setLeftBeforeScroll(position, otherEnd, 500, 50)
             : setRightBeforeScroll(position, otherEnd, 500, 50);
    QCOMPARE(moved.has_value(), changed);
    QCOMPARE(moved.value_or(position), expected);
}

void TestScrollRules::shownNumbers() {
    // What the end labels show and the whole number the mouse and the bars
    // work with; the design captions until the first replot.
    QCOMPARE(shownWhole(3000), (ShownNumber{3000, "3000"}));
    QCOMPARE(shownWhole(-7).whole(), -7);
    QCOMPARE(designLeftLab(), (ShownNumber{40000, "40000"}));
    QCOMPARE(designRightLab().text, std::string("       "));
    QCOMPARE(designRightLab().whole(), 0);
    QCOMPARE((ShownNumber{1e12, "1E+12"}).whole(), 0); // beyond 32 bits
}

void TestScrollRules::labelsAfterAMove() {
    // A view from orsiIters on has its scale left at 0: LeftLab keeps orsiIters.
    QCOMPARE(leftLabAfterScroll(0, 500, kDot), (ShownNumber{500, "500"}));
    QCOMPARE(leftLabAfterScroll(499.5, 500, kDot), (ShownNumber{500, "500"}));
    QCOMPARE(leftLabAfterScroll(2450, 500, kDot), (ShownNumber{2450, "2450"}));
    // Written in single precision: seven significant digits. The number the
    // bars go on from is the edge itself, not the text's leading digit.
    QCOMPARE(leftLabAfterScroll(12345678, 500, kDot), (ShownNumber{12345678, "1.234568E+07"}));
    QCOMPARE(leftLabAfterScroll(12345678, 500, kDot).whole(), 12345678);
    QCOMPARE(leftLabAfterScroll(16777217, 500, kDot).value, 16777216.0); // single precision
    QCOMPARE(leftLabAfterScroll(1234.5, 500, kComma), (ShownNumber{1234.5, "1234,5"}));
    // A view to the last iteration reaches rowCount + maIters: RightLab keeps rowCount.
    QCOMPARE(rightLabAfterScroll(3000, 2050, 5000, kDot), (ShownNumber{5000, "5000"}));
    QCOMPARE(rightLabAfterScroll(700, 1000, 5000, kDot), (ShownNumber{1700, "1700"}));
    QCOMPARE(rightLabAfterScroll(700, 4300, 5000, kDot), (ShownNumber{5000, "5000"}));
}

void TestScrollRules::leftThumbPreview() {
    // The preview rectangle is 38700 wide; its right edge goes to the thumb.
    ThumbPreview p = velmora::leftThumbPreview(2000, 2500, 500, 38700);
    QVERIFY(p.marker);
    QCOMPARE(p.label, std::optional<ShownNumber>(shownWhole(2000)));
    QCOMPARE(p.previewLeft, -36700.0);
    p = velmora::leftThumbPreview(-200, 2500, 500, 38700);
    QVERIFY(p.marker);
    QCOMPARE(p.label, std::optional<ShownNumber>(shownWhole(500)));
    p = velmora::leftThumbPreview(2600, 2500, 500, 38700);
    QVERIFY(!p.marker);
    QVERIFY(!p.label);
    QCOMPARE(p.previewLeft, -36100.0);
    p = velmora::leftThumbPreview(2500, 2500, 500, 38700);
    QVERIFY(!p.marker);
}

void TestScrollRules::rightThumbPreview() {
    // View 700..1700 of 5000 rows.
    ThumbPreview p = velmora::rightThumbPreview(3000, 700, 1000, 5000);
    QVERIFY(p.marker);
    QCOMPARE(p.label, std::optional<ShownNumber>(shownWhole(3000)));
    QCOMPARE(p.previewLeft, 3000.0);
    p = velmora::rightThumbPreview(5600, 700, 1000, 5000);
    QCOMPARE(p.label, std::optional<ShownNumber>(shownWhole(5000)));
    p = velmora::rightThumbPreview(1700, 700, 1000, 5000);
    QVERIFY(!p.marker);
    QVERIFY(!p.label);
    p = velmora::rightThumbPreview(1200, 700, 1000, 5000);
    QVERIFY(!p.marker);
    QCOMPARE(p.previewLeft, 1200.0);
}

QTEST_APPLESS_MAIN(TestScrollRules)
#include "tst_scrollrules.moc"
