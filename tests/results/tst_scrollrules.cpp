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
    void labelNumbers();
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
    std::int32_t pos = position;
    const bool c = left ? setLeftBeforeScroll(pos, otherEnd, 500, 50)
                        : setRightBeforeScroll(pos, otherEnd, 500, 50);
    QCOMPARE(c, changed);
    QCOMPARE(pos, expected);
}

void TestScrollRules::labelNumbers() {
    QCOMPARE(labelNumber("3000"), 3000);
    QCOMPARE(labelNumber("       "), 0);
    QCOMPARE(labelNumber(""), 0);
    QCOMPARE(labelNumber(" 42"), 42);
    QCOMPARE(labelNumber("-7"), -7);
    QCOMPARE(labelNumber("12abc"), 12);
    QCOMPARE(labelNumber("abc"), 0);
    QCOMPARE(labelNumber("99999999999"), 0);
}

void TestScrollRules::labelsAfterAMove() {
    // A view from orsiIters on has its scale left at 0: LeftLab keeps orsiIters.
    QCOMPARE(leftLabAfterScroll(0, 500, kDot), std::string("500"));
    QCOMPARE(leftLabAfterScroll(499.5, 500, kDot), std::string("500"));
    QCOMPARE(leftLabAfterScroll(2450, 500, kDot), std::string("2450"));
    // Written in single precision: seven significant digits.
    QCOMPARE(leftLabAfterScroll(12345678, 500, kDot), std::string("1.234568E+07"));
    QCOMPARE(leftLabAfterScroll(1234.5, 500, kComma), std::string("1234,5"));
    // A view to the last iteration reaches rowCount + maIters: RightLab keeps rowCount.
    QCOMPARE(rightLabAfterScroll(3000, 2050, 5000, kDot), std::string("5000"));
    QCOMPARE(rightLabAfterScroll(700, 1000, 5000, kDot), std::string("1700"));
    QCOMPARE(rightLabAfterScroll(700, 4300, 5000, kDot), std::string("5000"));
}

void TestScrollRules::leftThumbPreview() {
    // The preview rectangle is 38700 wide; its right edge goes to the thumb.
    ThumbPreview p = velmora::leftThumbPreview(2000, 2500, 500, 38700);
    QVERIFY(p.marker);
    QCOMPARE(p.label, std::optional<std::string>("2000"));
    QCOMPARE(p.previewLeft, -36700.0);
    p = velmora::leftThumbPreview(-200, 2500, 500, 38700);
    QVERIFY(p.marker);
    QCOMPARE(p.label, std::optional<std::string>("500"));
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
    QCOMPARE(p.label, std::optional<std::string>("3000"));
    QCOMPARE(p.previewLeft, 3000.0);
    p = velmora::rightThumbPreview(5600, 700, 1000, 5000);
    QCOMPARE(p.label, std::optional<std::string>("5000"));
    p = velmora::rightThumbPreview(1700, 700, 1000, 5000);
    QVERIFY(!p.marker);
    QVERIFY(!p.label);
    p = velmora::rightThumbPreview(1200, 700, 1000, 5000);
    QVERIFY(!p.marker);
    QCOMPARE(p.previewLeft, 1200.0);
}

QTEST_APPLESS_MAIN(TestScrollRules)
#include "tst_scrollrules.moc"
