// A result file read for the monitoring cycle on the reading thread: it gives
// the data set (its columns with a trend) and the results text of the same
// read and analysis into the data set in memory, on one thread; the data set
// shown meanwhile is read on this thread and stays as it was; the one swapped
// out is freed on the reading thread. APPLY's analysis of the data set in
// memory on the reading thread gives what it gives in place. Built under
// ThreadSanitizer too.
#include "monitor/ui/backgroundjobs.h"
#include "monitor/ui/resultfileread.h"
#include "monitor/ui/windowsfollow.h"
#include "support/testfiles.h"

#include <QEventLoop>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <utility>

Q_DECLARE_METATYPE(velmora::MonitorBoxTexts)

using namespace velmora;

namespace {

const Separators kDot{".", ","};
const MonitorBoxTexts kDefaults{"50", "500", {"1", "2", "4", "8", "16"}};
const MonitorBoxTexts kNarrow{"20", "200", {"0.1", "0.5", "1", "2", "5"}};
const MonitorBoxTexts kRefused{"1", "200", {"1", "2", "4", "8", "16"}}; // a window of 1

std::string local(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

// The forces export of the fixtures with its rows written `times` over: with
// 10, more than the 4 MiB from which the reader parses in two threads itself.
QByteArray repeatedForces(int times) {
    const QByteArray all = fixtureBytes("monitor/airfoil_forces.csv");
    const qsizetype rows = all.indexOf('\n') + 1;
    QByteArray out = all.left(rows);
    for (int i = 0; i < times; ++i)
        out += all.mid(rows);
    return out;
}

// What the cycle does with a file on one thread: read into the data set in
// memory, then analysed there.
struct InMemory {
    IngestResult ingest;
    AnalysisOutcome outcome;
};
InMemory readInMemory(MonitorData& data, const QString& path, const MonitorBoxTexts& boxes) {
    InMemory r;
    data.csvFileName = QFileInfo(path).fileName().toStdString();
    data.csvStem = QFileInfo(path).completeBaseName().toStdString();
    data.csvFileDate = "13/12/2026 14:00";
    r.ingest = readResultFile(data, local(path), kDot);
    if (r.ingest.status == IngestStatus::ok) r.outcome = analyseDataSet(data, boxes, kDot);
    return r;
}

// The same file through the reading thread, starting from `inMemory`'s
// parameters; runs the event loop until it is back.
std::shared_ptr<ResultFileRead> readOffThread(BackgroundJobs& jobs, const MonitorData& inMemory,
                                              const QString& path, const MonitorBoxTexts& boxes) {
    auto read = std::make_shared<ResultFileRead>();
    read->path = local(path);
    read->sep = kDot;
    read->boxes = boxes;
    carryAnalysisParameters(inMemory, read->data);
    read->data.csvFileName = QFileInfo(path).fileName().toStdString();
    read->data.csvStem = QFileInfo(path).completeBaseName().toStdString();
    read->data.csvFileDate = "13/12/2026 14:00";
    bool back = false;
    jobs.post([read] { read->run(); }, [&back] { back = true; });
    QEventLoop loop;
    while (!back)
        loop.processEvents(QEventLoop::WaitForMoreEvents);
    return read;
}

// The windows a read left for later, made as the cycle makes them, from a
// snapshot of the data set it gave.
WindowsRead windowsLeftBy(const ResultFileRead& read, DataSetHandover::Snapshot from) {
    WindowsRead w;
    w.from = std::move(from);
    w.keptColumn = read.options.keptWindowsColumn;
    w.sep = read.sep;
    w.boxes = read.boxes;
    return w;
}

// The values, trend, window extremes and bands of column k, summed.
double columnSum(const MonitorData& d, int k) {
    double s = 0;
    for (std::int32_t r = 1; r <= d.rowCount; ++r)
        s += d.rawSeries.at(k, r) + d.maSeries.at(k, r) + d.windowMinBack.at(k, r) +
             3 * d.windowMaxBack.at(k, r) + 7 * d.bandIndex.at(k, r);
    return s;
}

} // namespace

class TestResultFileRead : public QObject {
    Q_OBJECT
  private slots:
    void sameAsInMemory_data();
    void sameAsInMemory();
    void shownDataSetUntouchedWhileReading();
    void windowsOfADataSetReplacedAreDropped();
    void applySameAsInPlace_data();
    void applySameAsInPlace();
};

void TestResultFileRead::sameAsInMemory_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<MonitorBoxTexts>("boxes");
    // The data set in memory before: analysed from the coefficients export
    // with the narrow parameters, or never analysed.
    QTest::addColumn<bool>("analysedBefore");
    const QByteArray forces = fixtureBytes("monitor/airfoil_forces.csv");
    QTest::newRow("forces") << forces << kDefaults << true;
    QTest::newRow("forces, first file") << forces << kDefaults << false;
    QTest::newRow("residuals, narrow")
        << fixtureBytes("monitor/airfoil_residuals.csv") << kNarrow << true;
    QTest::newRow("parsed in two threads") << repeatedForces(10) << kDefaults << true;
    // The check refuses the boxes: the earlier file's windows and header stay.
    QTest::newRow("refused boxes") << forces << kRefused << true;
    QTest::newRow("too few rows") << firstRows(forces, 120) << kDefaults << true;
    QTest::newRow("empty") << QByteArray() << kDefaults << true;
    QTest::newRow("no known kind") << QByteArray("yPlus,Area\r\n1,2\r\n") << kDefaults << true;
}

void TestResultFileRead::sameAsInMemory() {
    QFETCH(QByteArray, content);
    QFETCH(MonitorBoxTexts, boxes);
    QFETCH(bool, analysedBefore);
    QTemporaryDir tmp;
    const QString before = tmp.filePath("before.csv");
    const QString path = tmp.filePath("taken.csv");
    QVERIFY(writeFile(before, fixtureBytes("monitor/airfoil_coefficients.csv")));
    QVERIFY(writeFile(path, content));

    MonitorData memory;
    if (analysedBefore) QVERIFY(readInMemory(memory, before, kNarrow).outcome.analysed());
    BackgroundJobs jobs;
    const auto off = readOffThread(jobs, memory, path, boxes);
    const InMemory one = readInMemory(memory, path, boxes);

    QCOMPARE(off->ingest.status, one.ingest.status);
    QCOMPARE(off->ingest.message, one.ingest.message);
    QCOMPARE(off->outcome.status, one.outcome.status);
    QCOMPARE(off->outcome.messages, one.outcome.messages);
    QCOMPARE(off->outcome.resultsText(), one.outcome.resultsText());
    QCOMPARE(off->outcome.table.ranges.size(), one.outcome.table.ranges.size());
    if (one.ingest.status != IngestStatus::ok) return; // the cycle keeps its own data set then
    const MonitorData& d = off->data;
    QCOMPARE(d.rowCount, memory.rowCount);
    QCOMPARE(d.columnCount, memory.columnCount);
    QCOMPARE(d.columnTitles, memory.columnTitles);
    QCOMPARE(d.maIters, memory.maIters);
    QCOMPARE(d.orsiIters, memory.orsiIters);
    QCOMPARE(d.appliedMaIters, memory.appliedMaIters);
    QCOMPARE(d.appliedOrsiIters, memory.appliedOrsiIters);
    QCOMPARE(d.usableIters, memory.usableIters);
    QCOMPARE(d.headerText, memory.headerText);
    QCOMPARE(d.headerLength, memory.headerLength);
    for (int b = 0; b < 5; ++b)
        QCOMPARE(d.appliedFractions[b], memory.appliedFractions[b]);
    // The first analysed column's windows come with the read, the others'
    // after it.
    if (one.outcome.analysed()) {
        QVERIFY(windowsLeft(off->outcome, off->options));
        const int kept = firstAnalysedColumn(d.csvKind, d.columnCount);
        QCOMPARE(off->options.keptWindowsColumn, kept);
        QCOMPARE(columnSum(d, kept), columnSum(memory, kept));
        DataSetHandover shown(off->data);
        WindowsRead later = windowsLeftBy(*off, shown.snapshot());
        later.run();
        QVERIFY(!later.from); // dropped once run
        shown.change([&](MonitorData& data) { takeKeptWindows(data, later.windows); });
    }
    // Only the columns with a trend are held: nothing draws the others.
    for (int k = 1; k <= d.columnCount; ++k) {
        const bool analysed = isAnalysedColumn(d.csvKind, k, d.columnCount);
        QCOMPARE(d.rawSeries.hasColumn(k), analysed);
        if (analysed && one.outcome.analysed()) QCOMPARE(columnSum(d, k), columnSum(memory, k));
    }
}

void TestResultFileRead::shownDataSetUntouchedWhileReading() {
    QTemporaryDir tmp;
    const QString shownPath = tmp.filePath("shown.csv");
    const QString nextPath = tmp.filePath("next.csv");
    QVERIFY(writeFile(shownPath, fixtureBytes("monitor/airfoil_forces.csv")));
    QVERIFY(writeFile(nextPath, repeatedForces(10)));

    MonitorData shown;
    QVERIFY(readInMemory(shown, shownPath, kDefaults).outcome.analysed());
    const double shownSum = columnSum(shown, 8);
    const std::int32_t shownRows = shown.rowCount;

    auto read = std::make_shared<ResultFileRead>();
    read->path = local(nextPath);
    read->sep = kDot;
    read->boxes = kDefaults;
    carryAnalysisParameters(shown, read->data);
    read->data.csvFileName = "next.csv";
    bool back = false;
    BackgroundJobs jobs;
    jobs.post([read] { read->run(); }, [&back] { back = true; });
    // The window reads what it shows (a replot, the read-out) meanwhile.
    int looks = 0;
    while (!back) {
        QCOMPARE(columnSum(shown, 8), shownSum);
        QCOMPARE(shown.spreadFraction(8, shownRows), shown.spreadFraction(8, shownRows));
        ++looks;
        QCoreApplication::processEvents();
    }
    QVERIFY(looks > 0);

    // Swapped in at the same address; the old one freed on the reading thread.
    std::swap(shown, read->data);
    bool freed = false;
    jobs.post(
        [spent = std::make_shared<MonitorData>(std::move(read->data))]() mutable { spent.reset(); },
        [&freed] { freed = true; });
    QCOMPARE(shown.rowCount, 10 * shownRows);
    QCOMPARE(shown.csvFileName, std::string("next.csv"));
    QVERIFY(read->outcome.analysed());
    QTRY_VERIFY(freed);

    // The windows it left are made on the reading thread from a snapshot of
    // the data set shown while the window reads it, then swapped in as the
    // cycle does it: those of a whole analysis on one thread.
    read->data = MonitorData();
    DataSetHandover handover(shown);
    WindowsFollow follow(handover, jobs);
    const int kept = read->options.keptWindowsColumn;
    QVERIFY(shown.windowsComing(kept + 1));
    int taken = 0;
    follow.follow(kept, read->sep, read->boxes, [&taken](bool in) { taken += in ? 1 : 100; });
    QVERIFY(follow.underWay());
    const double keptSum = columnSum(shown, kept);
    while (follow.underWay()) {
        QCOMPARE(columnSum(shown, kept), keptSum);
        QCOMPARE(shown.spreadFraction(kept + 1, shownRows), 0.0); // not there yet
        QCoreApplication::processEvents();
    }
    QCOMPARE(taken, 1);
    QVERIFY(shown.holdsWindows(kept + 1));
    MonitorData whole;
    QVERIFY(readInMemory(whole, nextPath, kDefaults).outcome.analysed());
    for (int k = kept; k <= shown.columnCount; ++k)
        if (isAnalysedColumn(shown.csvKind, k, shown.columnCount))
            QCOMPARE(columnSum(shown, k), columnSum(whole, k));
}

void TestResultFileRead::windowsOfADataSetReplacedAreDropped() {
    QTemporaryDir tmp;
    const QString path = tmp.filePath("shown.csv");
    QVERIFY(writeFile(path, repeatedForces(20)));
    BackgroundJobs jobs;
    MonitorData shown;
    {
        auto read = readOffThread(jobs, shown, path, kDefaults);
        QVERIFY(read->outcome.analysed());
        std::swap(shown, read->data);
    }
    const int kept = firstAnalysedColumn(shown.csvKind, shown.columnCount);
    QVERIFY(shown.windowsComing(kept + 1));
    DataSetHandover handover(shown);
    WindowsFollow follow(handover, jobs);
    int taken = 0;
    follow.follow(kept, kDot, kDefaults, [&taken](bool in) { taken += in ? 1 : 100; });
    // Another data set takes its place while the windows are made from it:
    // the change goes on at once (the job reads its own snapshot), and the
    // windows are not taken in.
    MonitorData next;
    QVERIFY(readInMemory(next, path, kNarrow).outcome.analysed());
    handover.change([&](MonitorData& d) { std::swap(d, next); });
    QTRY_VERIFY(!follow.underWay());
    QCOMPARE(taken, 100);
    QVERIFY(shown.holdsWindows(kept + 1)); // the replacement's own, analysed whole
    MonitorData whole;
    QVERIFY(readInMemory(whole, path, kNarrow).outcome.analysed());
    QCOMPARE(columnSum(shown, kept + 1), columnSum(whole, kept + 1));
}

void TestResultFileRead::applySameAsInPlace_data() {
    QTest::addColumn<MonitorBoxTexts>("boxes");
    QTest::newRow("analysed") << kNarrow;
    QTest::newRow("refused boxes") << kRefused;
    // More than the file's 2000 rows: refused for too little data before the
    // derived series are sized, so those of the last analysis stay.
    QTest::newRow("moving average beyond the rows")
        << MonitorBoxTexts{"2500", "500", {"1", "2", "4", "8", "16"}};
    // Fewer usable rows than the window: the window shrinks.
    QTest::newRow("window beyond the rows")
        << MonitorBoxTexts{"50", "5000", {"1", "2", "4", "8", "16"}};
}

void TestResultFileRead::applySameAsInPlace() {
    QFETCH(MonitorBoxTexts, boxes);
    QTemporaryDir tmp;
    const QString path = tmp.filePath("shown.csv");
    QVERIFY(writeFile(path, fixtureBytes("monitor/airfoil_forces.csv")));
    MonitorData memory;
    QVERIFY(readInMemory(memory, path, kDefaults).outcome.analysed());
    const double shownSum = columnSum(memory, 8);

    auto apply = std::make_shared<MemoryAnalysis>();
    DataSetHandover shown(memory);
    apply->from = shown.snapshot();
    apply->sep = kDot;
    apply->boxes = boxes;
    bool back = false;
    BackgroundJobs jobs;
    jobs.post([apply] { apply->run(); }, [&back] { back = true; });
    // The window reads what it shows meanwhile.
    while (!back) {
        QCOMPARE(columnSum(memory, 8), shownSum);
        QCoreApplication::processEvents();
    }

    MonitorData inPlace = memory;
    const AnalysisOutcome one = analyseDataSet(inPlace, boxes, kDot);
    const AnalysisOutcome& off = apply->outcome;
    QCOMPARE(off.status, one.status);
    QCOMPARE(off.messages, one.messages);
    QCOMPARE(off.headerBuilt, one.headerBuilt);
    QCOMPARE(off.resultsText(), one.resultsText());
    QCOMPARE(off.table.ranges.size(), one.table.ranges.size());
    QVERIFY(!apply->from); // dropped once its rows were shared
    shown.change([&](MonitorData& d) { apply->takeOver(d); });
    QCOMPARE(apply->data.rowCount, inPlace.rowCount); // the one shown before, to be freed
    const MonitorData& d = memory;
    QCOMPARE(d.csvFileName, inPlace.csvFileName);
    QCOMPARE(d.rowCount, inPlace.rowCount);
    QCOMPARE(d.maIters, inPlace.maIters);
    QCOMPARE(d.orsiIters, inPlace.orsiIters);
    QCOMPARE(d.appliedMaIters, inPlace.appliedMaIters);
    QCOMPARE(d.usableIters, inPlace.usableIters);
    QCOMPARE(d.headerText, inPlace.headerText);
    QCOMPARE(d.bandCellText, inPlace.bandCellText);
    QCOMPARE(d.firstBandIter, inPlace.firstBandIter);
    for (int k = 1; k <= d.columnCount; ++k)
        QCOMPARE(columnSum(d, k), columnSum(inPlace, k));
    QVERIFY(d.maSeries.hasColumn(8)); // refused or not, a trend is there to plot
}

QTEST_GUILESS_MAIN(TestResultFileRead)
#include "tst_resultfileread.moc"
