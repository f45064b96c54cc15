// The rules of the results window while a case is followed, without a
// window: the source row's item texts and the source it opens on, what a
// grown data set redraws, where a place in the results text goes when the
// text is rebuilt for more rows, and the file of the case followed last.
#include "monitor/core/lastcase.h"
#include "results/core/growthrefresh.h"
#include "results/core/sourcerow.h"

#include <QTemporaryDir>
#include <QTest>

#include <fstream>

using namespace velmora;

namespace {
SourceRowItem item(const char* name, std::optional<DataKind> kind, bool analysed,
                   SourceFormat format = SourceFormat::functionObjects) {
    SourceRowItem s;
    s.name = name;
    s.rows = 600;
    s.kind = kind;
    s.format = format;
    s.analysed = analysed;
    return s;
}
} // namespace

class TestFollowRules : public QObject {
    Q_OBJECT
  private slots:
    void itemTexts();
    void sourceToOpenFirst();
    void growthRefresh_data();
    void growthRefresh();
    void samePlaceInRebuiltText();
    void lastCaseFile();
};

void TestFollowRules::itemTexts() {
    SourceRowItem s;
    s.name = "forces";
    s.rows = 600;
    QCOMPARE(sourceItemText(s), std::string("forces (600 rows)"));
    s.rows = 1;
    QCOMPARE(sourceItemText(s), std::string("forces (1 row)"));
    s.rows = 0;
    QCOMPARE(sourceItemText(s), std::string("forces (0 rows)"));
}

void TestFollowRules::sourceToOpenFirst() {
    const auto coeffs = item("forceCoeffs", DataKind::coefficients, true);
    const auto forces = item("forces", DataKind::forces, true);
    const auto shortForces = item("forces", DataKind::forces, false);
    const auto resid = item("solverInfo", DataKind::residuals, true);
    const auto log = item("log.simpleFoam", DataKind::residuals, true, SourceFormat::solverLog);
    const auto unknown = item("new", std::nullopt, false);
    // Forces, then coefficients, then residuals, then logs, whatever the list order.
    QCOMPARE(firstSourceToOpen({coeffs, forces, resid}), std::optional<int>(1));
    QCOMPARE(firstSourceToOpen({log, resid, coeffs}), std::optional<int>(2));
    QCOMPARE(firstSourceToOpen({log, resid}), std::optional<int>(1));
    QCOMPARE(firstSourceToOpen({log}), std::optional<int>(0));
    // Forces too short to analyse give way to the next kind.
    QCOMPARE(firstSourceToOpen({shortForces, resid}), std::optional<int>(1));
    // Nothing with enough rows yet: none.
    QCOMPARE(firstSourceToOpen({shortForces, unknown}), std::optional<int>());
    QCOMPARE(firstSourceToOpen({}), std::optional<int>());
    // Within a kind the list order holds.
    auto forces2 = forces;
    forces2.name = "forces2";
    QCOMPARE(firstSourceToOpen({coeffs, forces2, forces}), std::optional<int>(1));
}

void TestFollowRules::growthRefresh_data() {
    QTest::addColumn<bool>("drawn");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("right");
    QTest::addColumn<int>("drawnCursor");
    QTest::addColumn<int>("drawnLast");
    QTest::addColumn<int>("readout");
    QTest::addColumn<bool>("redraw");
    QTest::addColumn<int>("newCursor");
    QTest::addColumn<int>("newLeft");
    QTest::addColumn<int>("newRight");
    QTest::addColumn<int>("newReadout");
    // 600 rows before, 1000 now; column 3 drawn.
    QTest::newRow("whole file, cursor at the end: grows, cursor to the new end")
        << true << 0 << 0 << 600 << 600 << 600 << true << 1000 << 0 << 0 << 1000;
    QTest::newRow("whole file from a cursor inside: grows from the same cursor")
        << true << 0 << 0 << 300 << 600 << 450 << true << 300 << 0 << 0 << 450;
    QTest::newRow("zoom up to the end: grows, its left edge stays")
        << true << 200 << 600 << 600 << 600 << 600 << true << 1000 << 200 << 1000 << 1000;
    QTest::newRow("zoom beyond the end (clamped to it): grows")
        << true << 200 << 650 << 400 << 600 << 400 << true << 400 << 200 << 1000 << 400;
    QTest::newRow("zoom further back: stays, nothing redrawn")
        << true << 200 << 400 << 300 << 400 << 300 << false << 0 << 0 << 0 << 0;
    QTest::newRow("nothing drawn: nothing redrawn")
        << false << 0 << 0 << 600 << 600 << 600 << false << 0 << 0 << 0 << 0;
}

void TestFollowRules::growthRefresh() {
    QFETCH(bool, drawn);
    QFETCH(int, left);
    QFETCH(int, right);
    QFETCH(int, drawnCursor);
    QFETCH(int, drawnLast);
    QFETCH(int, readout);
    QFETCH(bool, redraw);
    QFETCH(int, newCursor);
    QFETCH(int, newLeft);
    QFETCH(int, newRight);
    QFETCH(int, newReadout);
    GrowthInput in;
    in.drawn = drawn;
    in.drawnRequest = {3, drawnCursor, left, right};
    in.drawnLastIter = drawnLast;
    in.readout = readout;
    in.rowsBefore = 600;
    in.rowsNow = 1000;
    const GrowthPlan plan = planGrowthRefresh(in);
    QCOMPARE(plan.redraw, redraw);
    if (!redraw) return;
    QCOMPARE(plan.request, (ViewRequest{3, newCursor, newLeft, newRight}));
    QCOMPARE(plan.readout, newReadout);

    // No new rows: nothing to redraw, whatever the view.
    in.rowsNow = 600;
    QVERIFY(!planGrowthRefresh(in).redraw);
}

void TestFollowRules::samePlaceInRebuiltText() {
    const std::u32string before = U"600 iterations\r\nCd   1.5  12\r\nCl   2.5  400\r\n";
    const std::u32string after = U"2000 iterations\r\nCd   1.4  12\r\nCl   2.45  1900\r\n";
    // "Cl" starts line 2 in both.
    QCOMPARE(samePlaceInText(before, after, 30), 31);
    QCOMPARE(samePlaceInText(before, after, 16), 17); // start of "Cd"
    QCOMPARE(samePlaceInText(before, after, 2), 2);   // inside the first line
    // A place beyond the end of its line in the new text stays on that line.
    const std::u32string shorter = U"600 iterations\r\nC\r\nCl\r\n";
    QCOMPARE(samePlaceInText(before, shorter, 25), 17);
    // A line the new text does not have: its end.
    QCOMPARE(samePlaceInText(before, U"x", 30), 1);
    // LF-only and CR-only texts count their single line ends.
    QCOMPARE(samePlaceInText(U"ab\ncd", U"abc\ncd", 4), 5);
    QCOMPARE(samePlaceInText(U"ab\rcd", U"abc\rcd", 4), 5);
}

void TestFollowRules::lastCaseFile() {
    QTemporaryDir dir;
    const std::string path = dir.filePath(QStringLiteral("LastCase.txt")).toStdString();
    QCOMPARE(readLastCase(path), std::string()); // no file yet
    const std::string folder = "/cases/air foil 2D";
    QVERIFY(writeLastCase(path, folder));
    QCOMPARE(readLastCase(path), folder);
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    QCOMPARE(bytes, folder + "\r\n");
    QVERIFY(writeLastCase(path, "/cases/second"));
    QCOMPARE(readLastCase(path), std::string("/cases/second"));
    // A folder that cannot be written into: false, nothing thrown.
    QVERIFY(
        !writeLastCase(dir.filePath(QStringLiteral("missing/LastCase.txt")).toStdString(), folder));
}

QTEST_APPLESS_MAIN(TestFollowRules)
#include "tst_followrules.moc"
