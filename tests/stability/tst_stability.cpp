// The stability analysis: moving average, ORSI windows, bands, first stable
// iterations and result cells; the sliding-window analysis against the plain
// rescan on every array.
#include "monitor/core/resultstable.h"
#include "stability/core/stability.h"
#include "stability/core/stabilityrescan.h"
#include "support/datakindnames.h"

#include <QTest>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

using namespace velmora;

namespace {

using Boxes = std::array<std::string, 5>;
const Separators kDot{".", ","};
const Boxes kDefaultBoxes = {"1", "2", "4", "8", "16"};

// A data set as the header build leaves it: raw series filled, derived series
// sized and zero. columns[i] is column i + 1 (rows 1..n).
MonitorData makeData(const std::string& kindName, const std::vector<std::vector<double>>& columns,
                     int maIters, int orsiIters, bool keepWindows = true) {
    MonitorData d;
    d.keepWindows = keepWindows;
    const std::optional<DataKind> kind = dataKindNamed(kindName);
    d.csvKind = kind;
    d.columnCount = static_cast<std::int16_t>(columns.size());
    d.rowCount = static_cast<std::int32_t>(columns.front().size());
    d.maIters = static_cast<std::int16_t>(maIters);
    d.orsiIters = static_cast<std::int16_t>(orsiIters);
    d.rawSeries.reset(d.columnCount);
    for (int k = 1; k <= d.columnCount; ++k) {
        d.rawSeries.sizeColumn(k, d.rowCount);
        const auto& src = columns[static_cast<std::size_t>(k) - 1];
        std::copy(src.begin(), src.end(), d.rawSeries.column(k).begin() + 1);
    }
    const int cc = d.columnCount;
    d.sizeDerived([&](int k) { return isAnalysedColumn(kind, k, cc); });
    return d;
}

// Time column first, then the series.
MonitorData oneSeries(const std::vector<double>& series, int maIters, int orsiIters,
                      const std::string& kind = "resid") {
    std::vector<double> time(series.size());
    for (std::size_t i = 0; i < time.size(); ++i)
        time[i] = 0.5 * static_cast<double>(i + 1);
    return makeData(kind, {time, series}, maIters, orsiIters);
}

void analyse(MonitorData& d, const Boxes& boxes = kDefaultBoxes) {
    const auto th = BandThresholds::fromBoxTexts(boxes, kDot);
    QVERIFY(th);
    runStabilityAnalysis(d, kDot, *th);
}

std::vector<double> repeat(double v, int n) {
    return std::vector<double>(static_cast<std::size_t>(n), v);
}

template <typename T, typename A>
bool sameBits(const std::vector<T, A>& a, const std::vector<T, A>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0;
}

// The rows both series hold (a series may have dropped its first rows), bit
// for bit, and the same last row.
template <typename S> bool sameRows(const S& a, const S& b, int c, std::int32_t rows) {
    if (a.column(c).size() != a.heldRows(rows) || b.column(c).size() != b.heldRows(rows))
        return false;
    const std::int32_t first = std::max(a.firstRow(), b.firstRow());
    const auto tail = [&](const S& s) {
        const auto& col = s.column(c);
        return std::vector<typename S::Column::value_type>(col.begin() + (first - s.firstRow()),
                                                           col.end());
    };
    return sameBits(tail(a), tail(b));
}

// First difference between two analysed data sets, or empty.
std::string firstDifference(const MonitorData& a, const MonitorData& b) {
    if (a.rowCount != b.rowCount) return "rowCount";
    const std::int32_t rows = a.rowCount;
    for (int c = 1; c <= a.columnCount; ++c) {
        const std::string col = " column " + std::to_string(c);
        if (!isAnalysedColumn(a.csvKind, c, a.columnCount)) continue;
        if (!sameRows(a.maSeries, b.maSeries, c, rows)) return "maSeries" + col;
        // The way back to each extreme: its iteration, and with the trend its value.
        if (!sameRows(a.windowMinBack, b.windowMinBack, c, rows)) return "windowMin" + col;
        if (!sameRows(a.windowMaxBack, b.windowMaxBack, c, rows)) return "windowMax" + col;
        if (!sameRows(a.bandIndex, b.bandIndex, c, rows)) return "bandIndex" + col;
    }
    if (!sameBits(a.warmupSum, b.warmupSum)) return "warmupSum";
    if (a.firstBandIter != b.firstBandIter) return "firstBandIter";
    if (a.bandJumpIter != b.bandJumpIter) return "bandJumpIter";
    for (std::size_t i = 0; i < a.bandCellText.size(); ++i)
        if (a.bandCellText[i] != b.bandCellText[i])
            return "bandCellText " + std::to_string(i) + ": " + a.bandCellText[i] + " vs " +
                   b.bandCellText[i];
    return {};
}

// Random series of every awkward shape, one per column: ties, constant runs,
// zeros, negatives, values beyond +-1e10, a converging noisy trend, and values
// so large that the running sum overflows (infinities and NaN in the trend).
std::vector<std::vector<double>> randomColumns(int rows, unsigned seed) {
    std::mt19937_64 rng(seed * 7919u + static_cast<unsigned>(rows));
    std::uniform_int_distribution<int> pick(0, 9);
    std::normal_distribution<double> noise(0.0, 1.0);
    std::vector<std::vector<double>> cols(10, std::vector<double>(static_cast<std::size_t>(rows)));
    const double beyond[] = {2e10, -2e10, 1e10, -1e10, 5e9, 1e11, -1e11, 3.0};
    double run = 0;
    for (int i = 0; i < rows; ++i) {
        const auto r = static_cast<std::size_t>(i);
        cols[0][r] = 0.01 * (i + 1);
        cols[1][r] = static_cast<double>(pick(rng) % 3); // ties
        if (pick(rng) == 0) run = static_cast<double>(pick(rng) - 3);
        cols[2][r] = run;                                                // constant runs, zeros
        cols[3][r] = pick(rng) < 7 ? 0.0 : (pick(rng) < 5 ? 1.0 : -1.0); // mostly zeros
        cols[4][r] = -100.0 + 5 * noise(rng);                            // negatives
        cols[5][r] = beyond[pick(rng) % 8];                              // beyond 1e10
        cols[6][r] = 1.0 + 0.3 * std::exp(-i / (rows / 6.0 + 1)) * noise(rng) +
                     0.002 * noise(rng);    // converging
        const bool late = i > rows * 3 / 4; // overflow late
        cols[7][r] = late && pick(rng) == 0 ? (pick(rng) < 5 ? 1e308 : -1e308) : noise(rng);
        cols[8][r] = std::round(noise(rng) * 4) / 4; // ties around 0
        // Through every band early, then noisy again towards the last row.
        cols[9][r] = 1.0 + 10 * std::exp(-i / (rows / 40.0 + 1)) * std::sin(i) +
                     (i > rows * 9 / 10 ? 0.05 * noise(rng) : 0.0);
    }
    return cols;
}

} // namespace

class TestStability : public QObject {
    Q_OBJECT
  private slots:
    void movingAverage_data();
    void movingAverage();
    void firstBands_data();
    void firstBands();
    void zeroTrend();
    void windowSpan_data();
    void windowSpan();
    void analysedColumns_data();
    void analysedColumns();
    void preconditions();
    void resizedSeriesReadZero();
    void slidingEqualsRescan_data();
    void slidingEqualsRescan();
    void extensionEqualsFullAnalysis_data();
    void extensionEqualsFullAnalysis();
    void extensionRefused();
};

void TestStability::movingAverage_data() {
    QTest::addColumn<QList<double>>("raw");
    QTest::addColumn<int>("maIters");
    QTest::addColumn<QList<double>>("ma");
    QTest::addColumn<double>("warmup");
    QTest::newRow("1..5 over 2") << QList<double>{1, 2, 3, 4, 5} << 2
                                 << QList<double>{1, 1.5, 2.5, 3.5, 4.5} << 1.0;
    QTest::newRow("1..5 over 3") << QList<double>{1, 2, 3, 4, 5} << 3
                                 << QList<double>{1, 1.5, 2, 3, 4} << 3.0;
    QTest::newRow("rows just at the window")
        << QList<double>{2, 4, 6} << 3 << QList<double>{2, 3, 4} << 6.0;
    // A running sum carries its rounding on: 0.25000000000000006 and
    // 0.20000000000000004 where a fresh sum of each window gives 0.25 and 0.2.
    QTest::newRow("running sum, not recomputed")
        << QList<double>{0.1, 0.2, 0.3, 0.1} << 2
        << QList<double>{0.1, (0.1 + 0.2) / 2, (0.1 + 0.2 + 0.3 - 0.1) / 2,
                         (0.1 + 0.2 + 0.3 - 0.1 + 0.1 - 0.2) / 2}
        << 0.1;
}

void TestStability::movingAverage() {
    QFETCH(QList<double>, raw);
    QFETCH(int, maIters);
    QFETCH(QList<double>, ma);
    QFETCH(double, warmup);
    MonitorData d = oneSeries(std::vector<double>(raw.begin(), raw.end()), maIters, 1);
    analyse(d);
    // Exact: QCOMPARE on doubles would forgive the last bits.
    for (int it = 1; it <= raw.size(); ++it)
        QVERIFY2(d.maSeries.at(2, it) == ma[it - 1], qPrintable(QString::number(it)));
    QCOMPARE(d.maSeries.at(2, 0), 0.0);
    QVERIFY(d.warmupSum.at(2) == warmup);
    QVERIFY(!d.maSeries.hasColumn(1)); // no trend of a column nothing reads it of
}

void TestStability::firstBands_data() {
    QTest::addColumn<QList<double>>("raw");
    QTest::addColumn<int>("maIters");
    QTest::addColumn<int>("orsiIters");
    QTest::addColumn<QList<int>>("first");  // firstBandIter, bands 0..4
    QTest::addColumn<QStringList>("cells"); // cells 0..6
    // Stable from the start: recorded one after the first window, never at it.
    QTest::newRow("constant") << QList<double>(20, 5.0) << 2 << 4 << QList<int>{5, 0, 0, 0, 0}
                              << QStringList{"5.000_0.%at4i", "", "", "", "", "5.000_0.%at5i",
                                             "5.000_0.%at20i"};
    // Band 1 at the first window is not recorded there; band 1 counts at 4.
    QTest::newRow("band at the first window")
        << QList<double>{100, 103, 103, 103, 103, 103, 103} << 2 << 2 << QList<int>{5, 4, 3, 0, 0}
        << QStringList{
               "101.5_1.5%at2i", "", "", "103.0_2.9%at3i", "103.0_1.5%at4i", "103.0_0.%at5i",
               "103.0_0.%at7i"};
    // 2/102 = 0.0196 rounds to 2.0%: inside the 2% range, so band 1, not 2.
    QTest::newRow("spread equal to a range")
        << QList<double>{100, 100, 100, 100, 100, 102, 102, 102, 102, 102} << 2 << 2
        << QList<int>{3, 7, 0, 0, 0}
        << QStringList{"100.0_0.%at2i", "", "", "", "102.0_2.0%at7i", "100.0_0.%at3i",
                       "102.0_0.%at10i"};
    // From band 0 up to band 4 and back down: bands 1..3 are passed over and
    // stay 0; band 4 entered again later does not move.
    QTest::newRow("skipped bands")
        << QList<double>{100, 100, 100, 130, 130, 130, 130, 130, 100, 100} << 2 << 1
        << QList<int>{2, 0, 0, 0, 4} << QStringList{"100.0_0.%at1i", "115.0_13%at4i", "", "", "",
                                                    "100.0_0.%at2i", "100.0_15%at10i"};
}

void TestStability::firstBands() {
    QFETCH(QList<double>, raw);
    QFETCH(int, maIters);
    QFETCH(int, orsiIters);
    QFETCH(QList<int>, first);
    QFETCH(QStringList, cells);
    MonitorData d = oneSeries(std::vector<double>(raw.begin(), raw.end()), maIters, orsiIters);
    analyse(d);
    for (int b = 0; b < 5; ++b) {
        QCOMPARE(d.firstBand(2, b), first[b]);
        QCOMPARE(d.bandJump(2, b), first[b]);
    }
    for (int c = 0; c < 7; ++c)
        QCOMPARE(QString::fromStdString(d.cell(2, c)), cells[c]);
    for (int c = 0; c < 7; ++c)
        QVERIFY(d.cell(1, c).empty()); // the time column
}

// A trend of exactly 0 never divides: spread 999999, band index 9999, and the
// band of 999999 decides what is recorded there (normally 5: nothing).
void TestStability::zeroTrend() {
    std::vector<double> raw;
    for (int i = 0; i < 10; ++i)
        raw.push_back(i % 2 ? -1.0 : 1.0);
    MonitorData d = oneSeries(raw, 2, 2);
    analyse(d);
    for (int j = 2; j <= 10; ++j) {
        QCOMPARE(d.maSeries.at(2, j), 0.0);
        QCOMPARE(d.bandIndex.at(2, j), zeroTrendBand);
        QCOMPARE(d.spreadFraction(2, j), 999999.0);
    }
    for (int b = 0; b < 5; ++b)
        QCOMPARE(d.firstBand(2, b), 0);
    QCOMPARE(QString::fromStdString(d.cell(2, 0)), QString("0.000_100000000%at2i"));
    for (int c = 1; c <= 5; ++c)
        QVERIFY(d.cell(2, c).empty());

    // With a range that holds 999999 the no-trend iterations fall in it.
    MonitorData wide = oneSeries(raw, 2, 2);
    analyse(wide, {"1", "2", "4", "8", "100000000"});
    QCOMPARE(wide.firstBand(2, 4), 3);
    QCOMPARE(wide.bandIndex.at(2, 3), zeroTrendBand);
    QCOMPARE(QString::fromStdString(wide.cell(2, 1)), QString("0.000_100000000%at3i"));
}

void TestStability::windowSpan_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("j");
    QTest::addColumn<double>("min");
    QTest::addColumn<int>("minAt");
    QTest::addColumn<double>("max");
    QTest::addColumn<int>("maxAt");
    // A negative constant trend: iteration 0 (which reads 0) would be the
    // maximum if the first window held it. Among equals the earliest wins, so
    // the iteration found tells the first iteration of each window.
    QTest::newRow("first window, orsiIters iterations") << -10.0 << 3 << -10.0 << 1 << -10.0 << 1;
    QTest::newRow("second window, one more") << -10.0 << 4 << -10.0 << 1 << -10.0 << 1;
    QTest::newRow("third window moves on") << -10.0 << 5 << -10.0 << 2 << -10.0 << 2;
    QTest::newRow("before the first window") << -10.0 << 2 << 0.0 << 0 << 0.0 << 0;
    // The start values 1e10 and -1e10 are never beaten from the wrong side.
    QTest::newRow("above 1e10") << 2e10 << 6 << 1e10 << 0 << 2e10 << 3;
    QTest::newRow("below -1e10") << -2e10 << 6 << -2e10 << 3 << -1e10 << 0;
    QTest::newRow("exactly 1e10") << 1e10 << 6 << 1e10 << 0 << 1e10 << 3;
}

void TestStability::windowSpan() {
    QFETCH(double, value);
    QFETCH(int, j);
    QFETCH(double, min);
    QFETCH(int, minAt);
    QFETCH(double, max);
    QFETCH(int, maxAt);
    MonitorData d = oneSeries(repeat(value, 8), 2, 3);
    analyse(d);
    QCOMPARE(d.windowMin(2, j), min);
    QCOMPARE(d.windowMinAt(2, j), minAt);
    QCOMPARE(d.windowMax(2, j), max);
    QCOMPARE(d.windowMaxAt(2, j), maxAt);
}

void TestStability::analysedColumns_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("columnCount");
    QTest::addColumn<QList<int>>("analysed");
    QTest::newRow("force, 7 columns") << "force" << 7 << QList<int>{};
    QTest::newRow("force, 9 columns") << "force" << 9 << QList<int>{8, 9};
    QTest::newRow("coeff, 2 columns") << "coeff" << 2 << QList<int>{2};
    QTest::newRow("coeff, 5 columns") << "coeff" << 5 << QList<int>{2, 3};
    QTest::newRow("resid, 4 columns") << "resid" << 4 << QList<int>{2, 3, 4};
    QTest::newRow("Force is another kind") << "Force" << 3 << QList<int>{2, 3};
}

void TestStability::analysedColumns() {
    QFETCH(QString, kind);
    QFETCH(int, columnCount);
    QFETCH(QList<int>, analysed);
    std::vector<std::vector<double>> cols;
    for (int k = 1; k <= columnCount; ++k)
        cols.push_back(repeat(k, 12));
    MonitorData d = makeData(kind.toStdString(), cols, 2, 3);
    analyse(d);
    for (int k = 1; k <= columnCount; ++k) {
        const bool expected = analysed.contains(k);
        QCOMPARE(d.maSeries.at(k, 12), expected ? double(k) : 0.0); // analysed columns only
        QCOMPARE(d.maSeries.hasColumn(k), expected);
        QCOMPARE(!d.cell(k, 0).empty(), expected);
        QCOMPARE(!d.cell(k, 6).empty(), expected);
        QCOMPARE(d.firstBand(k, 0), expected ? 4 : 0);
        QCOMPARE(d.windowMaxBack.hasColumn(k), expected);
    }
}

void TestStability::preconditions() {
    // A window of 1 would divide 0 by 0 in its empty warm-up: nothing is written.
    MonitorData one = oneSeries({1, 2, 3}, 1, 1);
    analyse(one);
    QCOMPARE(one.maSeries.at(2, 2), 0.0);
    QVERIFY(one.cell(2, 0).empty());
    // Fewer rows than the window.
    MonitorData shortFile = oneSeries({1, 2, 3}, 4, 1);
    analyse(shortFile);
    QCOMPARE(shortFile.maSeries.at(2, 3), 0.0);
    // Derived series not sized.
    MonitorData unsized = oneSeries({1, 2, 3}, 2, 1);
    unsized.windowMinBack.reset(unsized.columnCount);
    analyse(unsized);
    QCOMPARE(unsized.maSeries.at(2, 3), 0.0);
}

// Sizing writes nothing: the series must read 0 from fresh memory, also where
// an analysed file's blocks were just released (the next file of the cycle),
// for large mapped blocks and small ones alike.
void TestStability::resizedSeriesReadZero() {
    const int rows = 140000; // trend and window columns over 1 MiB, band column under
    std::vector<double> series(rows);
    for (int i = 0; i < rows; ++i)
        series[static_cast<std::size_t>(i)] = 3.0 + (i % 7);
    MonitorData d = oneSeries(series, 5, 20);
    analyse(d);
    QVERIFY(d.windowMinAt(2, rows) > 0);
    const auto allZero = [](const auto& column) {
        return std::all_of(column.begin(), column.end(), [](auto x) { return x == 0; });
    };
    for (int pass = 0; pass < 2; ++pass) {
        d.sizeDerived([](int k) { return k == 2; });
        QVERIFY(allZero(d.maSeries.column(2)));
        QCOMPARE(d.windowMinBack.column(2).size(), std::size_t(rows) + 1);
        QVERIFY(allZero(d.windowMinBack.column(2)));
        QVERIFY(allZero(d.windowMaxBack.column(2)));
        QVERIFY(allZero(d.bandIndex.column(2)));
        QVERIFY(d.cell(2, 0).empty());
        analyse(d);
        QVERIFY(d.windowMax(2, rows) > 3.0 && !d.cell(2, 6).empty()); // written again
    }
}

void TestStability::slidingEqualsRescan_data() {
    QTest::addColumn<int>("maIters");
    QTest::addColumn<int>("orsiIters");
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("oddRanges");
    const int cases[][3] = {
        {2, 1, 2},      {2, 2, 2},      {3, 1, 3},     {2, 0, 50}, {2, 1, 60},
        {2, 2, 80},     {3, 3, 90},     {5, 7, 300},   {7, 10, 7}, {4, 16, 400},
        {13, 64, 1000}, {50, 37, 2000}, {2, 500, 3000}}; // the last two are large enough for two
                                                         // threads
    int n = 0;
    for (const auto& c : cases) {
        const std::string name = "ma " + std::to_string(c[0]) + " orsi " + std::to_string(c[1]) +
                                 " rows " + std::to_string(c[2]);
        QTest::newRow(name.c_str()) << c[0] << c[1] << c[2] << (n++ % 2 == 1);
    }
}

// The sliding-window analysis against the plain rescan on random series.
void TestStability::slidingEqualsRescan() {
    QFETCH(int, maIters);
    QFETCH(int, orsiIters);
    QFETCH(int, rows);
    QFETCH(bool, oddRanges);
    const Boxes boxes = oddRanges ? Boxes{"0.3", "1.8", "3.2", "5.7", "33.3"} : kDefaultBoxes;
    const auto th = BandThresholds::fromBoxTexts(boxes, kDot);
    QVERIFY(th);

    for (unsigned seed = 1; seed <= 3; ++seed) {
        const auto cols = randomColumns(rows, seed);
        MonitorData fast = makeData("resid", cols, maIters, orsiIters);
        MonitorData plain = makeData("resid", cols, maIters, orsiIters);
        runStabilityAnalysis(fast, kDot, *th);
        // The rescan decides its bands through the literal text route.
        runStabilityAnalysisRescan(plain, kDot, *th, &boxes);
        const std::string diff = firstDifference(fast, plain);
        if (!diff.empty()) QFAIL(("seed " + std::to_string(seed) + ": " + diff).c_str());

        // Windows and bands kept for the last iteration only (where nothing
        // shows single iterations): the same cells, first iterations and last row.
        MonitorData lastOnly = makeData("resid", cols, maIters, orsiIters, false);
        runStabilityAnalysis(lastOnly, kDot, *th);
        QVERIFY(lastOnly.bandCellText == plain.bandCellText);
        QVERIFY(lastOnly.firstBandIter == plain.firstBandIter);
        QVERIFY(lastOnly.bandJumpIter == plain.bandJumpIter);
        for (int c = 2; c <= lastOnly.columnCount; ++c) {
            QCOMPARE(lastOnly.windowMinBack.column(c).size(), std::size_t(1));
            QCOMPARE(lastOnly.bandIndex.at(c, rows), plain.bandIndex.at(c, rows));
            QCOMPARE(lastOnly.windowMinAt(c, rows), plain.windowMinAt(c, rows));
            QCOMPARE(lastOnly.windowMaxAt(c, rows), plain.windowMaxAt(c, rows));
            QCOMPARE(lastOnly.windowMin(c, rows - 1), 0.0); // not kept
        }
        // The windows of single iterations of one column first, the others
        // later in series of their own: the same data set once they are in.
        MonitorData later = makeData("resid", cols, maIters, orsiIters);
        const int kept = 3;
        runStabilityAnalysis(later, kDot, *th, kept);
        QVERIFY(later.bandCellText == plain.bandCellText);
        QVERIFY(sameRows(later.windowMinBack, plain.windowMinBack, kept, rows));
        QVERIFY(sameRows(later.bandIndex, plain.bandIndex, kept, rows));
        KeptWindows rest = keptWindows(later, kept, kDot, *th);
        QVERIFY(!rest.band.hasColumn(kept) && rest.band.hasColumn(2));
        takeKeptWindows(later, rest);
        const std::string laterDiff = firstDifference(later, plain);
        if (!laterDiff.empty())
            QFAIL(("later, seed " + std::to_string(seed) + ": " + laterDiff).c_str());

        if (rows >= 1000) { // the converging column passes through several bands
            int recorded = 0;
            for (int b = 0; b < 5; ++b)
                recorded += fast.firstBand(7, b) > orsiIters ? 1 : 0;
            QVERIFY(recorded >= 2);
            // and the last one through all five long before the last row, so
            // that a pass without the windows of single iterations ends early.
            for (int b = 0; b < 5; ++b) {
                QVERIFY(fast.firstBand(10, b) > orsiIters);
                QVERIFY(fast.firstBand(10, b) < rows / 2);
            }
        }
    }
}

void TestStability::extensionEqualsFullAnalysis_data() {
    QTest::addColumn<int>("maIters");
    QTest::addColumn<int>("orsiIters");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("roomRows");
    // Only the rows an extension reads kept after each step (a sweep's sources).
    QTest::addColumn<bool>("onlyNeededRows");
    QTest::newRow("ma 2 orsi 0") << 2 << 0 << 60 << 0 << false;
    QTest::newRow("ma 2 orsi 1") << 2 << 1 << 80 << 0 << false;
    QTest::newRow("ma 5 orsi 7") << 5 << 7 << 300 << 0 << false;
    QTest::newRow("ma 13 orsi 64, room") << 13 << 64 << 1000 << 4000 << false;
    QTest::newRow("ma 50 orsi 500, room") << 50 << 500 << 3000 << 5000 << false;
    QTest::newRow("ma 50 orsi 37") << 50 << 37 << 2000 << 0 << false;
    QTest::newRow("ma 2 orsi 0, needed rows") << 2 << 0 << 60 << 0 << true;
    QTest::newRow("ma 5 orsi 7, needed rows") << 5 << 7 << 300 << 0 << true;
    QTest::newRow("ma 50 orsi 37, needed rows") << 50 << 37 << 2000 << 0 << true;
    QTest::newRow("ma 50 orsi 500, needed rows") << 50 << 500 << 3000 << 0 << true;
}

// A file analysed once and then extended over appended pieces of random size
// (single rows among them) gives what one analysis of all its rows gives:
// every series, band table and cell, and the results table text. When only the
// rows an extension reads are kept, those rows are the full analysis's.
void TestStability::extensionEqualsFullAnalysis() {
    QFETCH(int, maIters);
    QFETCH(int, orsiIters);
    QFETCH(int, rows);
    QFETCH(int, roomRows);
    QFETCH(bool, onlyNeededRows);
    const auto th = BandThresholds::fromBoxTexts(kDefaultBoxes, kDot);
    QVERIFY(th);
    const auto titled = [](MonitorData& d) {
        d.columnTitles.assign(1, "");
        for (int k = 1; k <= d.columnCount; ++k)
            d.columnTitles.push_back("S" + std::to_string(k));
    };

    for (unsigned seed = 1; seed <= 3; ++seed) {
        const auto cols = randomColumns(rows, seed);
        MonitorData full = makeData("resid", cols, maIters, orsiIters);
        runStabilityAnalysis(full, kDot, *th);
        titled(full);

        std::mt19937 rng(seed);
        std::uniform_int_distribution<int> start(maIters + orsiIters, maIters + orsiIters + 20);
        const int first = std::min(rows, start(rng));
        std::vector<std::vector<double>> head;
        for (const auto& c : cols)
            head.emplace_back(c.begin(), c.begin() + first);
        MonitorData grown = makeData("resid", head, maIters, orsiIters);
        grown.roomRows = roomRows;
        grown.sizeDerived(
            [&](int k) { return isAnalysedColumn(DataKind::residuals, k, grown.columnCount); });
        runStabilityAnalysis(grown, kDot, *th);
        if (onlyNeededRows) keepRowsForExtension(grown);
        titled(grown);
        std::uniform_int_distribution<int> piece(1, std::max(1, rows / 7));
        int pieces = 0;
        for (int n = first; n < rows; ++pieces) {
            const int to = pieces % 3 == 1 ? n + 1 : std::min(rows, n + piece(rng));
            for (int k = 1; k <= grown.columnCount; ++k) {
                grown.rawSeries.resizeColumn(k, to);
                const auto& src = cols[static_cast<std::size_t>(k) - 1];
                // Row n + 1 on, where the column holds it (it may hold only its last rows).
                std::copy(src.begin() + n, src.begin() + to,
                          grown.rawSeries.column(k).begin() + (n + 1 - grown.rawSeries.firstRow()));
            }
            grown.rowCount = to;
            QVERIFY(extendStabilityAnalysis(grown, n, kDot, *th));
            if (onlyNeededRows) keepRowsForExtension(grown);
            n = to;
        }
        if (onlyNeededRows) {
            // At most twice the windows before the last row are held.
            QVERIFY(grown.maSeries.firstRow() > 0);
            QVERIFY(grown.maSeries.heldRows(grown.rowCount) <=
                    2 * static_cast<std::size_t>(orsiIters + 1));
            QVERIFY(grown.rawSeries.firstRow() > 0);
            QVERIFY(grown.rawSeries.heldRows(grown.rowCount) <=
                    2 * static_cast<std::size_t>(maIters));
            QVERIFY(grown.windowMinBack.heldRows(grown.rowCount) <= 2);
            QCOMPARE(grown.bandIndex.firstRow(), grown.windowMinBack.firstRow());
        }
        QVERIFY(pieces >= 2 || first == rows);
        const std::string diff = firstDifference(grown, full);
        if (!diff.empty()) QFAIL(("seed " + std::to_string(seed) + ": " + diff).c_str());
        QVERIFY(sameBits(grown.trendSum, full.trendSum));
        const auto a = writeResultsTable(grown, 2, grown.columnCount, 0, 0);
        const auto b = writeResultsTable(full, 2, full.columnCount, 0, 0);
        QCOMPARE(a.text, b.text);
        QVERIFY(a.ranges == b.ranges);
    }
}

// An extension that cannot continue a full analysis writes nothing.
void TestStability::extensionRefused() {
    const auto th = BandThresholds::fromBoxTexts(kDefaultBoxes, kDot);
    QVERIFY(th);
    std::vector<double> series(40);
    for (std::size_t i = 0; i < series.size(); ++i)
        series[i] = 1.0 + 1.0 / static_cast<double>(i + 1);
    MonitorData d = oneSeries(series, 4, 10);
    runStabilityAnalysis(d, kDot, *th);
    const std::string cell6 = d.cell(2, 6);
    // Fewer analysed rows than the ORSI window, or derived series of another length.
    QVERIFY(!extendStabilityAnalysis(d, 9, kDot, *th));
    QVERIFY(!extendStabilityAnalysis(d, 30, kDot, *th));
    QCOMPARE(d.cell(2, 6), cell6);
    QCOMPARE(d.maSeries.column(2).size(), std::size_t(41));
}

QTEST_APPLESS_MAIN(TestStability)
#include "tst_stability.moc"
