// The hand-over of a data set shown on one thread and read by jobs on another:
// a snapshot reads what it was taken of while the owner appends and
// overwrites, it shares the rows instead of copying them, a result of an older
// version is told apart, and the windows of a data set known per column. Run
// under ThreadSanitizer too, with the reader on a thread of its own.
#include "series/core/datasethandover.h"
#include "stability/core/stability.h"

#include <QTest>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>
#include <utility>
#include <vector>

using namespace velmora;

namespace {

// A coefficients data set of `rows` rows whose columns 2 and 3 are analysed,
// with room for `room` rows.
MonitorData coefficients(std::int32_t rows, bool keepWindows, std::int32_t room = 0) {
    MonitorData d;
    d.csvKind = DataKind::coefficients;
    d.columnCount = 3;
    d.columnTitles = {"", "Time (s)", "Cd", "Cl"};
    d.rowCount = d.rowsRead = rows;
    d.maIters = 5;
    d.orsiIters = 20;
    d.keepWindows = keepWindows;
    d.roomRows = room;
    d.rawSeries.reset(d.columnCount);
    for (int k = 1; k <= d.columnCount; ++k) {
        d.rawSeries.sizeColumn(k, rows, room);
        double* out = d.rawSeries.column(k).data();
        for (std::int32_t r = 1; r <= rows; ++r)
            out[r] = k + std::sin(r * 0.1 * k) / r;
    }
    d.sizeDerived([&](int k) { return isAnalysedColumn(d.csvKind, k, d.columnCount); });
    return d;
}

const BandThresholds& thresholds() {
    static const BandThresholds t = *BandThresholds::fromBoxTexts({"1", "2", "4", "8", "16"}, {});
    return t;
}

// Rows `before`+1..`after` appended to every raw column and analysed, as a
// followed source's look does.
bool appendAndExtend(MonitorData& d, std::int32_t before, std::int32_t after) {
    for (int k = 1; k <= d.columnCount; ++k) {
        d.rawSeries.resizeColumn(k, after);
        double* out = d.rawSeries.column(k).writeFrom(static_cast<std::size_t>(before) + 1);
        for (std::int32_t r = before + 1; r <= after; ++r)
            out[r] = k + std::cos(r * 0.01 * k);
    }
    d.rowCount = d.rowsRead = after;
    return extendStabilityAnalysis(d, before, {}, thresholds());
}

template <typename Series>
std::vector<typename Series::Column::value_type> valuesOf(const Series& s, int k) {
    return {s.column(k).begin(), s.column(k).end()};
}

} // namespace

class TestDataSetHandover : public QObject {
    Q_OBJECT
  private slots:
    void snapshotReadsWhatItWasTakenOf();
    void snapshotOfAMillionRowsCopiesNoRow();
    void resultOfAnOlderVersionIsTold();
    void windowsKnownPerColumn();
};

void TestDataSetHandover::snapshotReadsWhatItWasTakenOf() {
    MonitorData shown = coefficients(2000, true, 4000);
    runStabilityAnalysis(shown, {}, thresholds());
    DataSetHandover handover(shown);
    // What the snapshot must read throughout, set aside element by element.
    const std::vector<double> raw = valuesOf(shown.rawSeries, 2);
    const std::vector<double> trend = valuesOf(shown.maSeries, 2);
    const std::vector<std::int16_t> minBack = valuesOf(shown.windowMinBack, 3);
    const std::vector<BandIndex> band = valuesOf(shown.bandIndex, 3);
    QCOMPARE(raw.size(), std::size_t(2001));
    QVERIFY(trend[1500] != 0);

    // A job reads its snapshot over and over on another thread while this
    // thread appends rows, extends the analysis and then overwrites rows the
    // snapshot holds, without waiting for it.
    DataSetHandover::Snapshot snapshot = handover.snapshot();
    std::atomic<bool> reading{false}, ownerDone{false};
    int passes = 0;
    bool same = true;
    std::thread job([&, s = snapshot] {
        bool last = false;
        while (!last) {
            last = ownerDone.load();
            same = same && s->rowCount == 2000 && s->rawSeries.column(2).size() == raw.size() &&
                   s->maSeries.column(2).size() == trend.size() &&
                   std::equal(raw.begin(), raw.end(), s->rawSeries.column(2).begin()) &&
                   std::equal(trend.begin(), trend.end(), s->maSeries.column(2).begin()) &&
                   s->windowMinBack.column(3).size() == minBack.size() &&
                   s->bandIndex.column(3).size() == band.size() &&
                   std::equal(minBack.begin(), minBack.end(), s->windowMinBack.column(3).begin()) &&
                   std::equal(band.begin(), band.end(), s->bandIndex.column(3).begin());
            ++passes;
            reading = true;
        }
    });
    while (!reading)
        std::this_thread::yield();
    for (std::int32_t rows = 2000; rows < 3000; rows += 100) {
        bool extended = false;
        handover.change([&](MonitorData& d) { extended = appendAndExtend(d, rows, rows + 100); });
        QVERIFY(extended);
    }
    // Appended in place: the block the snapshot reads is still the owner's.
    QVERIFY(shown.rawSeries.column(2).sharesBlockWith(snapshot->rawSeries.column(2)));
    QVERIFY(shown.maSeries.column(2).sharesBlockWith(snapshot->maSeries.column(2)));
    handover.change([](MonitorData& d) {
        for (std::size_t r = 1; r <= 2000; ++r) {
            d.rawSeries.column(2)[r] = -1.0;
            d.maSeries.column(2)[r] = -2.0;
        }
    });
    ownerDone = true;
    job.join();
    QVERIFY(passes >= 2);
    QVERIFY(same);
    // The owner's writes landed in blocks of its own; the snapshot kept its values.
    QVERIFY(!shown.rawSeries.column(2).sharesBlockWith(snapshot->rawSeries.column(2)));
    QCOMPARE(shown.rowCount, 3000);
    QCOMPARE(shown.rawSeries.at(2, 1000), -1.0);
    QCOMPARE(shown.maSeries.at(2, 1000), -2.0);
    QCOMPARE(shown.rawSeries.at(2, 2500), 2 + std::cos(2500 * 0.02));
    QCOMPARE(snapshot->rawSeries.at(2, 1000), raw[1000]);
    QCOMPARE(snapshot->maSeries.at(2, 1000), trend[1000]);
    QCOMPARE(snapshot->rawSeries.at(2, 2500), 0.0); // a row it never held
}

void TestDataSetHandover::snapshotOfAMillionRowsCopiesNoRow() {
    constexpr std::int32_t rows = 1'000'000;
    MonitorData shown;
    shown.csvKind = DataKind::coefficients;
    shown.columnCount = 3;
    shown.rowCount = shown.rowsRead = rows;
    shown.roomRows = rows + 10'000;
    shown.rawSeries.reset(3);
    for (int k = 1; k <= 3; ++k) {
        shown.rawSeries.sizeColumn(k, rows, shown.roomRows);
        double* out = shown.rawSeries.column(k).data();
        for (std::int32_t r = 1; r <= rows; ++r)
            out[r] = r * 0.5 + k;
    }
    shown.sizeDerived([](int k) { return k > 1; });
    DataSetHandover handover(shown);
    const double* rows2 = std::as_const(shown.rawSeries).column(2).data();

    const DataSetHandover::Snapshot snapshot = handover.snapshot();
    for (int k = 1; k <= 3; ++k)
        QVERIFY(snapshot->rawSeries.column(k).sharesBlockWith(shown.rawSeries.column(k)));
    QVERIFY(snapshot->maSeries.column(2).sharesBlockWith(shown.maSeries.column(2)));
    QCOMPARE(snapshot->rawSeries.column(2).data(), rows2);

    // A look: 1 000 rows appended within the room, in place, still shared.
    handover.change([](MonitorData& d) {
        for (int k = 1; k <= 3; ++k) {
            d.rawSeries.resizeColumn(k, rows + 1000);
            double* out = d.rawSeries.column(k).writeFrom(rows + 1);
            for (std::int32_t r = rows + 1; r <= rows + 1000; ++r)
                out[r] = -r;
        }
        d.rowCount = rows + 1000;
    });
    QCOMPARE(std::as_const(shown.rawSeries).column(2).data(), rows2);
    QVERIFY(snapshot->rawSeries.column(2).sharesBlockWith(shown.rawSeries.column(2)));
    QCOMPARE(snapshot->rawSeries.column(2).size(), std::size_t(rows) + 1);
    QCOMPARE(shown.rawSeries.at(2, rows + 1000), -double(rows + 1000));

    // A copy made from the snapshot (APPLY's new analysis) shares the rows
    // too; when it grows, it is not the one that appended, so it moves to a
    // block of its own and the owner's rows stay where they are.
    MonitorData work;
    copyRows(snapshot.data(), work);
    QVERIFY(work.rawSeries.column(2).sharesBlockWith(shown.rawSeries.column(2)));
    work.rawSeries.resizeColumn(2, rows + 5);
    std::fill_n(work.rawSeries.column(2).writeFrom(rows + 1) + rows + 1, 5, 7.0);
    QCOMPARE(shown.rawSeries.at(2, rows + 1), -double(rows + 1));
    QCOMPARE(work.rawSeries.at(2, rows + 1), 7.0);
    QCOMPARE(work.rawSeries.at(2, rows), rows * 0.5 + 2);
    QVERIFY(!work.rawSeries.column(2).sharesBlockWith(shown.rawSeries.column(2)));
    QCOMPARE(std::as_const(shown.rawSeries).column(2).data(), rows2);
}

void TestDataSetHandover::resultOfAnOlderVersionIsTold() {
    MonitorData shown = coefficients(100, true);
    DataSetHandover handover(shown);
    DataSetHandover::Snapshot first = handover.snapshot();
    QVERIFY(handover.isCurrent(first.version()));
    first.reset();
    QVERIFY(!first);
    QVERIFY(handover.isCurrent(first.version())); // the version outlives the copy

    handover.change([](MonitorData& d) { d.csvFileName = "next.csv"; });
    QVERIFY(!handover.isCurrent(first.version()));
    const DataSetHandover::Snapshot second = handover.snapshot();
    QVERIFY(handover.isCurrent(second.version()));
    QCOMPARE(second->csvFileName, std::string("next.csv"));
    QVERIFY(&second.data() != &shown); // a copy, not the data set itself
    handover.change([](MonitorData& d) { d.csvFileName = "third.csv"; });
    QCOMPARE(second->csvFileName, std::string("next.csv"));
}

void TestDataSetHandover::windowsKnownPerColumn() {
    // Column 2's windows now, column 3's later; a data set analysed whole
    // holds both; one kept for its last iteration only holds what it keeps.
    MonitorData later = coefficients(600, true);
    runStabilityAnalysis(later, {}, thresholds(), 2);
    QVERIFY(later.holdsWindows(2));
    QVERIFY(!later.holdsWindows(3));
    QVERIFY(later.windowsComing(3));
    QVERIFY(!later.holdsWindows(1) && !later.windowsComing(1)); // time: never analysed
    QCOMPARE(later.spreadFraction(3, 500), 0.0);                // what was drawn before

    MonitorData whole = coefficients(600, true);
    runStabilityAnalysis(whole, {}, thresholds());
    QVERIFY(whole.holdsWindows(2) && whole.holdsWindows(3));
    QVERIFY(!whole.windowsComing(3));

    KeptWindows w = keptWindows(later, 2, {}, thresholds());
    takeKeptWindows(later, w);
    QVERIFY(later.holdsWindows(3));
    QVERIFY(!later.windowsComing(3));
    QVERIFY(later.spreadFraction(3, 500) > 0);
    QCOMPARE(later.spreadFraction(3, 500), whole.spreadFraction(3, 500));

    MonitorData lastOnly = coefficients(600, false);
    runStabilityAnalysis(lastOnly, {}, thresholds(), 2);
    QVERIFY(lastOnly.holdsWindows(2) && lastOnly.holdsWindows(3));

    // Sized anew (a new analysis): nothing held until it runs.
    later.sizeDerived([](int k) { return k > 1; });
    QVERIFY(!later.holdsWindows(2) && !later.windowsComing(3));
}

QTEST_GUILESS_MAIN(TestDataSetHandover)
#include "tst_datasethandover.moc"
