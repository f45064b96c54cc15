// The one sequence from an ingested data set to the results text: which step
// stops it and with which messages, a refused parameter check treated like too
// little data, and a data set analysed again after rows were added.
#include "monitor/core/analysispipeline.h"
#include "monitor/core/resultfile.h"

#include <QTemporaryDir>
#include <QTest>

#include <fstream>

using namespace velmora;

namespace {

const Separators dot{".", ","};

MonitorBoxTexts boxes(const char* ma, const char* orsi,
                      std::array<std::string, 5> ranges = {"1", "2", "4", "8", "16"}) {
    return {ma, orsi, ranges};
}

// A residual file: two fields that settle on 1 and 2 after a decaying start,
// `rows` data lines.
std::string residText(int rows) {
    std::string out = "Time (s),Ux,p\r\n";
    for (int r = 1; r <= rows; ++r) {
        const double decay = 1.0 / (r * r);
        out += std::to_string(r) + "," + std::to_string(1 + decay) + "," +
               std::to_string(2 - decay) + "\r\n";
    }
    return out;
}

class DataSets {
  public:
    // The data set ingestion makes of `text`, named as the cycle names it.
    bool read(MonitorData& d, const std::string& text, const std::string& stem = "resid") {
        const std::string path =
            (dir_.path() + "/" + QString::fromStdString(stem) + ".csv").toStdString();
        std::ofstream(path, std::ios::binary) << text;
        const IngestResult r = readResultFile(d, path, dot);
        d.csvFileName = stem + ".csv";
        d.csvStem = stem;
        d.csvFileDate = "01/02/2024 10:30";
        return r.status == IngestStatus::ok || r.status == IngestStatus::noLines;
    }

  private:
    QTemporaryDir dir_;
};

const char* const header60 = "From CSV file: 'resid' dated: 01/02/2024 10:30 containing 60 "
                             "iterations.\r\nShowing % stable values over 20 iterations using a "
                             "moving average over 5 iterations.\r\n";

} // namespace

class TestAnalysisPipeline : public QObject {
    Q_OBJECT
  private slots:
    void analysedFile();
    void stops_data();
    void stops();
    void rerunAfterRowsWereAdded();
    void extendedOnlyWithTheAppliedParameters_data();
    void extendedOnlyWithTheAppliedParameters();
};

void TestAnalysisPipeline::analysedFile() {
    DataSets files;
    MonitorData d;
    QVERIFY(files.read(d, residText(60)));
    const AnalysisOutcome out = analyseDataSet(d, boxes("5", "20"), dot);
    QCOMPARE(out.status, AnalysisStatus::analysed);
    QVERIFY(out.messages.empty());
    QVERIFY(out.headerBuilt);
    QCOMPARE(out.header, std::string(header60));
    // One line per analysed field, the titles first, then the closing line end.
    const QString table = QString::fromStdString(out.table.text);
    QCOMPARE(table.count("\r\n"), 3);
    QVERIFY(table.startsWith("  Ux "));
    QVERIFY(table.section("\r\n", 1, 1).startsWith("  p  "));
    QCOMPARE(out.resultsText(), out.header + out.table.text);
    // Both fields settle well inside 1 %, so every band is reached and coloured;
    // ranges lie inside the table, after the header.
    QVERIFY(!out.table.ranges.empty());
    const auto headerLength = static_cast<std::int32_t>(out.header.size());
    for (const ColouredRange& r : out.table.ranges) {
        QVERIFY(r.start >= headerLength);
        QVERIFY(r.start + r.length <= static_cast<std::int32_t>(out.resultsText().size()));
    }
}

void TestAnalysisPipeline::stops_data() {
    QTest::addColumn<int>("rows");             // -1: an empty file
    QTest::addColumn<QStringList>("boxTexts"); // MA, ORSI, five ranges
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("messages");

    const QStringList good{"5", "20", "1", "2", "4", "8", "16"};
    const auto with = [&](int i, const QString& text) {
        QStringList b = good;
        b[i] = text;
        return b;
    };
    const auto checkFailed = int(AnalysisStatus::checkFailed);
    const auto tooLittle = int(AnalysisStatus::tooLittleData);
    // An earlier file set an ORSI window of 40 that this one of 30 rows would
    // not fill: a refused check must not judge the file against it.
    QTest::newRow("range box that is not a number")
        << 30 << with(4, "abc") << checkFailed
        << QStringList{"The box \"Next largest range to isolate (%), box 3 of 5\" holds \"abc\", "
                       "which is not a number. Please type a number without a sign."};
    QTest::newRow("range box with a sign")
        << 30 << with(2, "-1") << checkFailed
        << QStringList{"The box \"Smallest percentage range to isolate (%)\" holds \"-1\", which "
                       "is not a number. Please type a number without a sign."};
    QTest::newRow("percentages that do not increase")
        << 30 << with(5, "2") << checkFailed
        << QStringList{"Please make sure that percentages increase from top to bottom"};
    QTest::newRow("moving average of 1")
        << 30 << with(0, "1") << checkFailed
        << QStringList{"2 is the minimum value for Moving Average iterations.... Please use a "
                       "number >= 2 "};
    QTest::newRow("fewer rows than the moving average")
        << 4 << good << tooLittle
        << QStringList{"Using a moving average over 5 iterations on 4 iterations does not allow "
                       "results yet, need 2 more iterations of input data.",
                       "There are only 4 iterations of data in the file and we are looking for 20 "
                       "iteration stable results so I skipped this file"};
    QTest::newRow("empty file")
        << -1 << good << tooLittle
        << QStringList{"There are only 0 iterations of data in the file and we are looking for 40 "
                       "iteration stable results so I skipped this file"};
}

void TestAnalysisPipeline::stops() {
    QFETCH(int, rows);
    QFETCH(QStringList, boxTexts);
    QFETCH(int, status);
    QFETCH(QStringList, messages);
    DataSets files;
    MonitorData d;
    QVERIFY(files.read(d, residText(60), "earlier"));
    QCOMPARE(analyseDataSet(d, boxes("5", "40"), dot).status, AnalysisStatus::analysed);
    const std::string earlierHeader = d.headerText;

    QVERIFY(files.read(d, rows < 0 ? std::string() : residText(rows)));
    MonitorBoxTexts b = boxes(qPrintable(boxTexts[0]), qPrintable(boxTexts[1]));
    for (int i = 0; i < 5; ++i)
        b.ranges[std::size_t(i)] = boxTexts[2 + i].toStdString();
    AnalysisOptions options;
    options.buildHeader = rows >= 0;
    const AnalysisOutcome out = analyseDataSet(d, b, dot, options);

    QCOMPARE(int(out.status), status);
    QVERIFY(!out.analysed());
    QStringList got;
    for (const auto& m : out.messages)
        got << QString::fromStdString(m);
    QCOMPARE(got, messages);
    // Nothing to show: the earlier results stay as they are.
    QVERIFY(!out.headerBuilt);
    QVERIFY(out.table.text.empty());
    QVERIFY(out.table.ranges.empty());
    QCOMPARE(d.headerText, earlierHeader);
}

void TestAnalysisPipeline::rerunAfterRowsWereAdded() {
    // A caller that follows a growing file reads it into the same data set again
    // and runs the sequence once more; it must come to what a fresh data set of
    // the longer file gives.
    DataSets files;
    MonitorData growing;
    QVERIFY(files.read(growing, residText(30)));
    const AnalysisOutcome early = analyseDataSet(growing, boxes("5", "20"), dot);
    QCOMPARE(early.status, AnalysisStatus::analysed);
    QVERIFY(files.read(growing, residText(60)));
    const AnalysisOutcome later = analyseDataSet(growing, boxes("5", "20"), dot);

    MonitorData fresh;
    QVERIFY(files.read(fresh, residText(60)));
    const AnalysisOutcome once = analyseDataSet(fresh, boxes("5", "20"), dot);
    QCOMPARE(later.header, std::string(header60));
    QCOMPARE(later.resultsText(), once.resultsText());
    QVERIFY(later.table.ranges == once.table.ranges);
    QVERIFY(early.resultsText() != later.resultsText());
}

void TestAnalysisPipeline::extendedOnlyWithTheAppliedParameters_data() {
    QTest::addColumn<QString>("ma");
    QTest::addColumn<QString>("orsi");
    QTest::addColumn<QString>("range0");
    QTest::addColumn<bool>("extended");
    QTest::newRow("the applied boxes") << "5"
                                       << "20"
                                       << "1" << true;
    QTest::newRow("5.4: APPLY applies 5") << "5.4"
                                          << "20"
                                          << "1" << true;
    QTest::newRow("5.6: APPLY applies 6") << "5.6"
                                          << "20"
                                          << "1" << false;
    QTest::newRow("another ORSI window") << "5"
                                         << "21"
                                         << "1" << false;
    QTest::newRow("another range") << "5"
                                   << "20"
                                   << "1.5" << false;
    QTest::newRow("a box that is no number") << "abc"
                                             << "20"
                                             << "1" << false;
}

// Rows appended with the parameters applied last (by APPLY's rule: a box of
// "5.4" is the window 5) extend the analysis over the new rows; any other
// parameters analyse again in full. Either way the text is the full analysis's.
void TestAnalysisPipeline::extendedOnlyWithTheAppliedParameters() {
    QFETCH(QString, ma);
    QFETCH(QString, orsi);
    QFETCH(QString, range0);
    QFETCH(bool, extended);
    const MonitorBoxTexts now{
        ma.toStdString(), orsi.toStdString(), {range0.toStdString(), "2", "4", "8", "16"}};
    DataSets files;
    MonitorData growing;
    QVERIFY(files.read(growing, residText(30)));
    QCOMPARE(analyseDataSet(growing, boxes("5", "20"), dot).status, AnalysisStatus::analysed);
    QVERIFY(files.read(growing, residText(60)));
    const AnalysisOutcome later = extendAnalysis(growing, 30, now, dot);
    QCOMPARE(later.extended, extended);

    MonitorData fresh;
    QVERIFY(files.read(fresh, residText(60)));
    const AnalysisOutcome once = analyseDataSet(fresh, now, dot);
    QCOMPARE(later.status, once.status);
    QCOMPARE(later.resultsText(), once.resultsText());
}

QTEST_MAIN(TestAnalysisPipeline)
#include "tst_analysispipeline.moc"
