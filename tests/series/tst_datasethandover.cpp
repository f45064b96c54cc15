// The hand-over of a data set shown on one thread and read by jobs on another:
// a change waits for the snapshots lent, a result of an older version is told
// apart, and the windows of a data set known per column. Run under
// ThreadSanitizer too, with the reader on a thread of its own.
#include "series/core/datasethandover.h"
#include "stability/core/stability.h"

#include <QTest>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

using namespace velmora;

namespace {

// A coefficients data set of `rows` rows whose columns 2 and 3 are analysed.
MonitorData coefficients(std::int32_t rows, bool keepWindows) {
    MonitorData d;
    d.csvKind = DataKind::coefficients;
    d.columnCount = 3;
    d.columnTitles = {"", "Time (s)", "Cd", "Cl"};
    d.rowCount = d.rowsRead = rows;
    d.maIters = 5;
    d.orsiIters = 20;
    d.keepWindows = keepWindows;
    d.rawSeries.reset(d.columnCount);
    for (int k = 1; k <= d.columnCount; ++k) {
        d.rawSeries.sizeColumn(k, rows);
        for (std::int32_t r = 1; r <= rows; ++r)
            d.rawSeries.column(k)[static_cast<std::size_t>(r)] = k + std::sin(r * 0.1 * k) / r;
    }
    d.sizeDerived([&](int k) { return isAnalysedColumn(d.csvKind, k, d.columnCount); });
    return d;
}

const BandThresholds& thresholds() {
    static const BandThresholds t = *BandThresholds::fromBoxTexts({"1", "2", "4", "8", "16"}, {});
    return t;
}

} // namespace

class TestDataSetHandover : public QObject {
    Q_OBJECT
  private slots:
    void changeWaitsForTheSnapshotsLent();
    void resultOfAnOlderVersionIsTold();
    void windowsKnownPerColumn();
};

void TestDataSetHandover::changeWaitsForTheSnapshotsLent() {
    MonitorData shown = coefficients(2000, true);
    runStabilityAnalysis(shown, {}, thresholds());
    DataSetHandover handover(shown);
    const double before = shown.maSeries.at(2, 1500);
    QVERIFY(before != 0);

    // A job reads its snapshot on another thread, slowly, while this thread
    // replaces the data set: the replacement waits until the snapshot is back.
    std::atomic<bool> reading{false};
    std::atomic<bool> changed{false};
    double sum = 0;
    DataSetHandover::Snapshot snapshot = handover.lend();
    QCOMPARE(handover.lent(), 1);
    std::thread job([&reading, &changed, &sum, s = std::move(snapshot)]() mutable {
        reading = true;
        for (int pass = 0; pass < 20; ++pass) {
            for (std::int32_t r = 1; r <= s->rowCount; ++r)
                sum += s->maSeries.at(2, r);
            // Still the data set lent: nothing changed it under the job.
            if (changed) sum = std::nan("");
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        s.reset();
    });
    while (!reading)
        std::this_thread::yield();
    handover.change([&](MonitorData& d) {
        changed = true;
        d = coefficients(10, true);
    });
    job.join();
    QCOMPARE(handover.lent(), 0);
    QVERIFY(std::isfinite(sum));
    QVERIFY(sum != 0);
    QCOMPARE(shown.rowCount, 10);
}

void TestDataSetHandover::resultOfAnOlderVersionIsTold() {
    MonitorData shown = coefficients(100, true);
    DataSetHandover handover(shown);
    DataSetHandover::Snapshot first = handover.lend();
    DataSetHandover::Snapshot copy = first; // copies share one lending
    QCOMPARE(handover.lent(), 1);
    QVERIFY(handover.isCurrent(first.version()));
    first.reset();
    QCOMPARE(handover.lent(), 1);
    copy.reset();
    QCOMPARE(handover.lent(), 0);
    QVERIFY(handover.isCurrent(copy.version())); // the version outlives the look

    handover.change([](MonitorData& d) { d.csvFileName = "next.csv"; });
    QVERIFY(!handover.isCurrent(copy.version()));
    const DataSetHandover::Snapshot second = handover.lend();
    QVERIFY(handover.isCurrent(second.version()));
    QCOMPARE(second->csvFileName, std::string("next.csv"));
    QCOMPARE(&second.data(), &shown);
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
