// A case followed while its solver writes: sources found, joining later, rows
// appended read and analysed in place, a restart or a cut file read whole into
// a new data set, broken sources said once while the others go on, a case that
// vanishes, the stop criterion said once, APPLY while a read runs, and nothing
// in the case written. The reads are run here, in order, as the reading thread
// of the windows runs them.
#include "monitor/core/analysispipeline.h"
#include "monitor/core/followedcase.h"
#include "monitor/core/resultfile.h"
#include "support/exporttext.h"
#include "support/testfiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>

#include <deque>
#include <mutex>

using namespace velmora;

namespace {

const Separators kDot{".", ","};
const MonitorBoxTexts kDefaults{"50", "500", {"1", "2", "4", "8", "16"}};
const std::string kDate = "13/12/2026 14:00";

std::string date(const std::string&) {
    return kDate;
}

const QString kAirfoil = "postProcessing/airFoil2D/";
const char* const kFiles[] = {"forces/0/force.dat", "forces/0/moment.dat",
                              "forceCoeffs/0/coefficient.dat", "solverInfo/0/solverInfo.dat"};

// Gathers news; the reads are taken out and run by settle().
void add(FollowedNews& all, FollowedNews& n) {
    const auto append = [](auto& to, const auto& from) {
        to.insert(to.end(), from.begin(), from.end());
    };
    append(all.joined, n.joined);
    append(all.extended, n.extended);
    append(all.replaced, n.replaced);
    append(all.messages, n.messages);
    if (!n.stopLine.empty()) all.stopLine = n.stopLine;
    all.ended = all.ended || n.ended;
}

// Runs every read of `news` (and the reads their finishing hands back) to the
// end, and gathers all the news.
FollowedNews settle(FollowedCase& c, FollowedNews news) {
    std::deque<std::unique_ptr<SourceRead>> todo;
    for (auto& r : news.reads)
        todo.push_back(std::move(r));
    FollowedNews all;
    add(all, news);
    while (!todo.empty()) {
        std::unique_ptr<SourceRead> r = std::move(todo.front());
        todo.pop_front();
        r->run();
        if (r->bytesRead() != r->bytesToRead()) qFatal("a read ran without counting its bytes");
        FollowedNews n = c.finish(std::move(r));
        for (auto& again : n.reads)
            todo.push_back(std::move(again));
        add(all, n);
    }
    return all;
}

FollowedNews lookAndSettle(FollowedCase& c) {
    return settle(c, c.look());
}

// The airFoil2D files cut to `rows` data rows in CASE/postProcessing.
bool writeAirfoil(const QString& casePath, int rows, const std::vector<const char*>& files) {
    for (const char* f : files)
        if (!writeFile(casePath + "/postProcessing/" + f,
                       firstRows(fixtureBytes(kAirfoil + f), rows)))
            return false;
    return true;
}

// The header and the first `rows` data rows of `dat`, their times from `firstTime` on
// (a restart's file).
QByteArray restartRows(const QByteArray& dat, int rows, int firstTime) {
    QByteArray out;
    for (const QByteArray& line : firstRows(dat, rows).split('\n')) {
        if (line.isEmpty()) continue;
        if (line.startsWith('#'))
            out += line;
        else
            out += QByteArray::number(firstTime++) + line.mid(line.indexOf('\t'));
        out += '\n';
    }
    return out;
}

std::size_t indexOf(const FollowedCase& c, const std::string& name) {
    for (std::size_t i = 0; i < c.count(); ++i)
        if (c.source(i).name() == name) return i;
    return c.count();
}

// The results text of a result file, named and dated like a source.
std::string resultFileText(const QString& csv, const std::string& name, const MonitorBoxTexts& b) {
    return exportResultsText(csv, name, b, kDate, kDot);
}

} // namespace

class TestFollowedCase : public QObject {
    Q_OBJECT
  private slots:
    void sourcesJoinAndKeepTheirPlace();
    void extendedInPlaceRereadSwapped();
    void halfWrittenLineWaits();
    void transientRestartMerged();
    void brokenSourceSaidOnceOthersGoOn();
    void vanishedCaseEndsFollowing();
    void stopLineSaidOnceUntilItStopsHolding();
    void applyWhileReading();
    void caseFilesUntouched();
    void isCaseFolders();
    void logsOfACaseAreOneSource();
    void failedReadWaitsForItsFilesToChange();
    void readProgressToldAsItGoes_data();
    void readProgressToldAsItGoes();
};

// A case whose solver has not written yet: said once. Sources join as their
// folders appear; a source keeps its index and its data set's address.
void TestFollowedCase::sourcesJoinAndKeepTheirPlace() {
    QTemporaryDir tmp;
    const QString cs = tmp.filePath("case");
    QVERIFY(writeFile(cs + "/system/controlDict", "application simpleFoam;\n"));
    FollowedCase c(cs.toStdString(), kDefaults, kDot, date);
    FollowedNews n = lookAndSettle(c);
    QCOMPARE(c.count(), std::size_t(0));
    QCOMPARE(n.messages.size(), std::size_t(1));
    QVERIFY(lookAndSettle(c).messages.empty());

    QVERIFY(writeAirfoil(cs, 600, {kFiles[0], kFiles[1]}));
    n = lookAndSettle(c);
    QCOMPARE(c.count(), std::size_t(1));
    QCOMPARE(n.joined, std::vector<std::size_t>{0});
    QCOMPARE(n.replaced, std::vector<std::size_t>{0});
    QCOMPARE(c.source(0).name(), std::string("forces"));
    QCOMPARE(c.source(0).rows(), 600);
    QVERIFY(c.source(0).analysed());
    QVERIFY(!c.source(0).logAxisByDefault());
    const MonitorData* forces = &c.source(0).data();

    QVERIFY(writeAirfoil(cs, 600, {kFiles[2], kFiles[3]}));
    n = lookAndSettle(c);
    QCOMPARE(c.count(), std::size_t(3));
    QCOMPARE(n.joined, (std::vector<std::size_t>{1, 2}));
    QCOMPARE(c.source(0).name(), std::string("forces"));
    QCOMPARE(&c.source(0).data(), forces);
    QCOMPARE(c.source(1).name(), std::string("forceCoeffs"));
    QCOMPARE(c.source(2).name(), std::string("solverInfo"));
    QVERIFY(c.source(2).logAxisByDefault());
    for (std::size_t i = 0; i < 3; ++i)
        QCOMPARE(c.source(i).rows(), 600);
}

// Rows appended in pieces are read and analysed in place (no read handed out);
// at the end each text is that of the exported result file. A restart folder
// and a cut file are read whole into a new data set swapped in at the same address.
void TestFollowedCase::extendedInPlaceRereadSwapped() {
    QTemporaryDir tmp;
    const QString cs = tmp.filePath("case");
    QVERIFY(writeAirfoil(cs, 600, {std::begin(kFiles), std::end(kFiles)}));
    FollowedCase c(cs.toStdString(), kDefaults, kDot, date);
    lookAndSettle(c);
    QCOMPARE(c.count(), std::size_t(3));
    const std::size_t f = indexOf(c, "forces");
    const MonitorData* shown = &c.source(f).data();
    for (int rows : {900, 1400, 2000}) {
        QVERIFY(writeAirfoil(cs, rows, {std::begin(kFiles), std::end(kFiles)}));
        FollowedNews n = c.look();
        QVERIFY(n.reads.empty());
        QCOMPARE(n.extended.size(), std::size_t(3));
        QVERIFY(n.replaced.empty());
        QCOMPARE(c.source(f).rows(), rows);
    }
    QCOMPARE(c.source(f).text(), resultFileText("monitor/airfoil_forces.csv", "forces", kDefaults));
    QCOMPARE(c.source(indexOf(c, "forceCoeffs")).text(),
             resultFileText("monitor/airfoil_coefficients.csv", "forceCoeffs", kDefaults));
    QCOMPARE(c.source(indexOf(c, "solverInfo")).text(),
             resultFileText("monitor/airfoil_residuals.csv", "solverInfo", kDefaults));
    QVERIFY(c.look().extended.empty()); // nothing new

    // The coefficients cut back to 700 rows: read whole, off the shown data set.
    const QString coeff = cs + "/postProcessing/" + kFiles[2];
    QVERIFY(writeFile(coeff, firstRows(fixtureBytes(kAirfoil + kFiles[2]), 700)));
    FollowedNews n = c.look();
    QCOMPARE(n.reads.size(), std::size_t(1));
    const std::size_t k = indexOf(c, "forceCoeffs");
    QVERIFY(c.source(k).reading());
    QCOMPARE(c.source(k).rows(), 2000); // shown as it was until the read is done
    n = settle(c, std::move(n));
    QCOMPARE(n.replaced, std::vector<std::size_t>{k});
    QVERIFY(!c.source(k).reading());
    QCOMPARE(c.source(k).rows(), 700);
    QVERIFY(c.source(k).text().find("containing 700 iterations") != std::string::npos);

    // A restart of the forces at 2000 with 3 more rows: the merged history.
    QVERIFY(writeFile(cs + "/postProcessing/forces/2000/force.dat",
                      restartRows(fixtureBytes(kAirfoil + kFiles[0]), 3, 2001)));
    QVERIFY(writeFile(cs + "/postProcessing/forces/2000/moment.dat",
                      restartRows(fixtureBytes(kAirfoil + kFiles[1]), 3, 2001)));
    n = lookAndSettle(c);
    QCOMPARE(n.replaced, std::vector<std::size_t>{f});
    QCOMPARE(&c.source(f).data(), shown);
    QCOMPARE(c.source(f).rows(), 2003);
}

// A line caught half written is read once it is complete, in place.
void TestFollowedCase::halfWrittenLineWaits() {
    QTemporaryDir tmp;
    const QString cs = tmp.filePath("case");
    const QByteArray coeff = fixtureBytes(kAirfoil + kFiles[2]);
    const QByteArray rows600 = firstRows(coeff, 600);
    const QByteArray line601 = firstRows(coeff, 601).mid(rows600.size());
    QVERIFY(line601.size() > 20 && line601.endsWith('\n'));
    const QString file = cs + "/postProcessing/" + kFiles[2];
    QVERIFY(writeFile(file, rows600 + line601.left(15)));
    FollowedCase c(cs.toStdString(), kDefaults, kDot, date);
    lookAndSettle(c);
    QCOMPARE(c.source(0).rows(), 600);
    QVERIFY(writeFile(file, line601.mid(15, 5), true));
    FollowedNews n = c.look();
    QVERIFY(n.reads.empty() && n.extended.empty());
    QCOMPARE(c.source(0).rows(), 600);
    QVERIFY(writeFile(file, line601.mid(20), true));
    n = c.look();
    QVERIFY(n.reads.empty());
    QCOMPARE(n.extended, std::vector<std::size_t>{0});
    QCOMPARE(c.source(0).rows(), 601);
    QCOMPARE(c.source(0).data().rawSeries.at(1, 601), 601.0);
}

// The transient cavity with its restart (start times 0 and 1, 200 steps each):
// followed from the first part, the second part's folder makes it read whole,
// merged into 400 rows; the gzip logs are one more source.
void TestFollowedCase::transientRestartMerged() {
    QTemporaryDir tmp;
    const QString cs = tmp.filePath("cavity");
    const QString from = fixturePath("transient/cavity/");
    QVERIFY(
        writeFile(cs + "/system/controlDict", fixtureBytes("transient/cavity/system/controlDict")));
    QVERIFY(writeFile(cs + "/postProcessing/solverInfo/0/solverInfo.dat",
                      fileBytes(from + "postProcessing/solverInfo/0/solverInfo.dat")));
    QVERIFY(writeFile(cs + "/log.pisoFoam.gz", fileBytes(from + "log.pisoFoam.gz")));
    FollowedCase c(cs.toStdString(), {"10", "50", {"1", "2", "4", "8", "16"}}, kDot, date);
    lookAndSettle(c);
    QCOMPARE(c.count(), std::size_t(2));
    const std::size_t s = indexOf(c, "solverInfo");
    const std::size_t log = indexOf(c, "log.pisoFoam");
    QVERIFY(s < c.count() && log < c.count());
    QCOMPARE(c.source(s).rows(), 200);
    QCOMPARE(c.source(log).format(), SourceFormat::solverLog);
    QVERIFY(c.source(log).logAxisByDefault());

    QVERIFY(writeFile(cs + "/postProcessing/solverInfo/1/solverInfo.dat",
                      fileBytes(from + "postProcessing/solverInfo/1/solverInfo.dat")));
    QVERIFY(
        writeFile(cs + "/log.pisoFoam.restart.gz", fileBytes(from + "log.pisoFoam.restart.gz")));
    const FollowedNews n = lookAndSettle(c);
    QCOMPARE(n.replaced.size(), std::size_t(2));
    QCOMPARE(c.source(s).rows(), 400);
    const MonitorData& d = c.source(s).data();
    int ux = 0;
    for (int k = 1; k <= d.columnCount; ++k)
        if (d.columnTitles[static_cast<std::size_t>(k)] == "Ux") ux = k;
    QVERIFY(ux > 0);
    QCOMPARE(d.rawSeries.at(1, 400), 2.0);
    QCOMPARE(d.rawSeries.at(ux, 400), 1.344830e-03);
    QCOMPARE(d.rawSeries.at(ux, 200), 3.335470e-03);
}

// A source with a broken file says so once (until it changes or gives
// results); the others go on being extended.
void TestFollowedCase::brokenSourceSaidOnceOthersGoOn() {
    QTemporaryDir tmp;
    const QString cs = tmp.filePath("case");
    QVERIFY(writeAirfoil(cs, 600, {kFiles[2]}));
    QVERIFY(writeFile(cs + "/postProcessing/solverInfo/0/solverInfo.dat",
                      "# no columns here\n1 2 3\n"));
    FollowedCase c(cs.toStdString(), kDefaults, kDot, date);
    FollowedNews n = lookAndSettle(c);
    QCOMPARE(c.count(), std::size_t(2));
    const std::size_t broken = indexOf(c, "solverInfo");
    QCOMPARE(n.messages.size(), std::size_t(1));
    QVERIFY(QString::fromStdString(n.messages[0]).startsWith("solverInfo: "));
    QCOMPARE(c.source(broken).rows(), 0);
    for (int rows : {700, 800}) {
        QVERIFY(writeAirfoil(cs, rows, {kFiles[2]}));
        n = lookAndSettle(c);
        QVERIFY(n.messages.empty());
        QCOMPARE(c.source(indexOf(c, "forceCoeffs")).rows(), rows);
    }
    // Mended, it gives its rows.
    QVERIFY(writeAirfoil(cs, 600, {kFiles[3]}));
    n = lookAndSettle(c);
    QVERIFY(n.messages.empty());
    QCOMPARE(c.source(broken).rows(), 600);
    QVERIFY(c.source(broken).analysed());
}

// A case folder that vanishes: one message, following ends, what was read stays.
void TestFollowedCase::vanishedCaseEndsFollowing() {
    QTemporaryDir tmp;
    const QString cs = tmp.filePath("case");
    QVERIFY(writeAirfoil(cs, 600, {kFiles[2]}));
    FollowedCase c(cs.toStdString(), kDefaults, kDot, date);
    lookAndSettle(c);
    const std::string text = c.source(0).text();
    QVERIFY(QDir(cs).removeRecursively());
    FollowedNews n = lookAndSettle(c);
    QVERIFY(n.ended);
    QVERIFY(c.ended());
    QCOMPARE(n.messages.size(), std::size_t(1));
    QVERIFY(n.messages[0].find(cs.toStdString()) != std::string::npos);
    QVERIFY(n.messages[0].find("following has ended") != std::string::npos);
    n = lookAndSettle(c);
    QVERIFY(!n.ended && n.messages.empty());
    QCOMPARE(c.source(0).rows(), 600);
    QCOMPARE(c.source(0).text(), text);
    QVERIFY(c.apply(kDefaults).reads.empty());
}

// The coefficients of airFoil2D are within 1 % from iteration 729 on (default
// windows): the line says so with the last iteration, once, and again only
// after it stopped holding.
void TestFollowedCase::stopLineSaidOnceUntilItStopsHolding() {
    QTemporaryDir tmp;
    const QString cs = tmp.filePath("case");
    QVERIFY(writeAirfoil(cs, 560, {kFiles[2]}));
    FollowedCase c(cs.toStdString(), kDefaults, kDot, date);
    QVERIFY(lookAndSettle(c).stopLine.empty());
    QVERIFY(c.stopLine().empty());
    QVERIFY(writeAirfoil(cs, 800, {kFiles[2]}));
    FollowedNews n = lookAndSettle(c);
    QCOMPARE(n.stopLine, std::string("Every series is within the smallest range at its last "
                                     "iteration: forceCoeffs 800"));
    QCOMPARE(c.stopLine(), n.stopLine);
    QVERIFY(writeAirfoil(cs, 900, {kFiles[2]}));
    QVERIFY(lookAndSettle(c).stopLine.empty()); // still holds: not said again
    QVERIFY(!c.stopLine().empty());

    // Narrow ranges: it no longer holds; back to the defaults: said again.
    QVERIFY(settle(c, c.apply({"50", "500", {"0.0001", "2", "4", "8", "16"}})).stopLine.empty());
    QVERIFY(c.stopLine().empty());
    n = settle(c, c.apply(kDefaults));
    QCOMPARE(n.stopLine, std::string("Every series is within the smallest range at its last "
                                     "iteration: forceCoeffs 900"));
}

// APPLY while a whole read runs: the read's data set is analysed with the new
// parameters before it is swapped in; the others are analysed again at once.
void TestFollowedCase::applyWhileReading() {
    QTemporaryDir tmp;
    const QString cs = tmp.filePath("case");
    QVERIFY(writeAirfoil(cs, 1200, {kFiles[2]}));
    FollowedCase c(cs.toStdString(), kDefaults, kDot, date);
    lookAndSettle(c);
    QVERIFY(writeAirfoil(cs, 1200, {kFiles[3]})); // joins: its first read is handed out
    FollowedNews reading = c.look();
    QCOMPARE(reading.reads.size(), std::size_t(1));
    QVERIFY(c.reading());
    const MonitorBoxTexts narrow{"20", "200", {"0.1", "0.5", "1", "2", "5"}};
    FollowedNews applied = c.apply(narrow);
    QCOMPARE(applied.reads.size(), std::size_t(1)); // the coefficients; the residuals are reading
    reading.reads[0]->run();                        // read with the old parameters
    FollowedNews again = c.finish(std::move(reading.reads[0]));
    QCOMPARE(again.reads.size(), std::size_t(1));
    QVERIFY(again.replaced.empty());
    settle(c, std::move(again));
    settle(c, std::move(applied));
    QVERIFY(!c.reading());

    FollowedCase fresh(cs.toStdString(), narrow, kDot, date);
    lookAndSettle(fresh);
    QCOMPARE(fresh.count(), std::size_t(2));
    for (std::size_t i = 0; i < 2; ++i) {
        QCOMPARE(c.source(i).name(), fresh.source(i).name());
        QCOMPARE(c.source(i).text(), fresh.source(i).text());
    }
}

// Following a case reads it and nothing else: every file and folder of the
// case is as it was, byte for byte, after a follow with appends, a restart,
// a cut file and APPLY.
void TestFollowedCase::caseFilesUntouched() {
    QTemporaryDir tmp;
    const QString cs = tmp.filePath("case");
    QVERIFY(writeAirfoil(cs, 600, {std::begin(kFiles), std::end(kFiles)}));
    QVERIFY(writeFile(cs + "/system/controlDict", "application simpleFoam;\n"));
    QVERIFY(writeFile(cs + "/log.simpleFoam.gz", fixtureBytes(kAirfoil + "log.simpleFoam.gz")));
    FollowedCase c(cs.toStdString(), kDefaults, kDot, date);
    QMap<QString, QByteArray> before = folderContents(cs);
    lookAndSettle(c);
    QCOMPARE(folderContents(cs), before);
    QVERIFY(writeAirfoil(cs, 2000, {std::begin(kFiles), std::end(kFiles)}));
    before = folderContents(cs);
    lookAndSettle(c);
    settle(c, c.apply({"20", "200", {"0.1", "0.5", "1", "2", "5"}}));
    lookAndSettle(c);
    QCOMPARE(c.count(), std::size_t(4));
    QCOMPARE(folderContents(cs), before);
}

void TestFollowedCase::isCaseFolders() {
    QTemporaryDir tmp;
    QVERIFY(writeFile(tmp.filePath("a/system/controlDict"), "x"));
    QVERIFY(QDir().mkpath(tmp.filePath("b/postProcessing")));
    QVERIFY(QDir().mkpath(tmp.filePath("c/system")));
    QVERIFY(writeFile(tmp.filePath("d/postProcessing"), "a file"));
    QVERIFY(isCaseFolder(tmp.filePath("a").toStdString()));
    QVERIFY(isCaseFolder(tmp.filePath("b").toStdString()));
    QVERIFY(!isCaseFolder(tmp.filePath("c").toStdString()));
    QVERIFY(!isCaseFolder(tmp.filePath("d").toStdString()));
    QVERIFY(!isCaseFolder(tmp.filePath("none").toStdString()));
}

// A case's solver logs are one source, also when a log that sorts before the
// first one appears later (a restart written to a log of another name): it is
// named after its latest log, in the window's follow and in a watch alike.
void TestFollowedCase::logsOfACaseAreOneSource() {
    QTemporaryDir tmp;
    const QString cs = tmp.filePath("case");
    QVERIFY(writeFile(cs + "/system/controlDict", "application simpleFoam;\n"));
    // A step is a row once the next one begins: 282 rows.
    QVERIFY(writeFile(cs + "/log.simpleFoam", airfoilLogSteps(1, 283)));
    FollowedCase c(cs.toStdString(), kDefaults, kDot, date);
    FoWatch w(cs.toStdString(), kDefaults, kDot, date, true);
    lookAndSettle(c);
    w.look();
    QCOMPARE(c.count(), std::size_t(1));
    QCOMPARE(c.source(0).rows(), 282);
    QVERIFY(writeFile(cs + "/log.aaaFoam", airfoilLogSteps(250, 301)));
    for (int look = 0; look < 2; ++look) {
        lookAndSettle(c);
        w.look();
    }
    QCOMPARE(c.count(), std::size_t(1));
    QCOMPARE(c.source(0).rows(), 300);
    QCOMPARE(c.source(0).name(), std::string("log.aaaFoam"));
    QCOMPARE(w.sources().size(), std::size_t(1));
    QCOMPARE(w.sources()[0].data.rowCount, 300);
    QCOMPARE(w.sources()[0].name(), std::string("log.aaaFoam"));
}

// A read that failed is not tried again at every look: only once its files
// have changed (in size or time).
void TestFollowedCase::failedReadWaitsForItsFilesToChange() {
    QTemporaryDir tmp;
    const QString cs = tmp.filePath("case");
    const QString broken = cs + "/postProcessing/solverInfo/0/solverInfo.dat";
    QVERIFY(writeFile(broken, "# no columns here\n1 2 3\n"));
    FollowedCase c(cs.toStdString(), kDefaults, kDot, date);
    FollowedNews n = lookAndSettle(c);
    QCOMPARE(c.count(), std::size_t(1));
    QCOMPARE(n.messages.size(), std::size_t(1));
    for (int look = 0; look < 3; ++look)
        QVERIFY(c.look().reads.empty());
    // Grown: read again (and still broken, said no more).
    QVERIFY(writeFile(broken, "4 5 6\n", true));
    n = c.look();
    QCOMPARE(n.reads.size(), std::size_t(1));
    n = settle(c, std::move(n));
    QVERIFY(n.messages.empty());
    QVERIFY(c.look().reads.empty());
    // The same size with a new time: read again.
    QFile f(broken);
    QVERIFY(f.open(QIODevice::ReadWrite));
    QVERIFY(
        f.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
    f.close();
    QCOMPARE(c.look().reads.size(), std::size_t(1));
}

// About 10 MiB of rows, for a read long enough to tell its progress on the way.
QByteArray largeCoefficients() {
    const QByteArray dat = fixtureBytes(kAirfoil + "forceCoeffs/0/coefficient.dat");
    QByteArray out;
    QList<QByteArray> rows;
    for (const QByteArray& line : dat.split('\n')) {
        if (line.startsWith('#'))
            out += line + '\n';
        else if (!line.isEmpty())
            rows.push_back(line.mid(line.indexOf('\t')));
    }
    for (int t = 1; out.size() < (10 << 20); ++t)
        out += QByteArray::number(t) + rows[t % rows.size()] + '\n';
    return out;
}

QByteArray largeLog() {
    QByteArray out = "Starting time loop\n\n";
    for (int t = 1; out.size() < (10 << 20); ++t)
        out += "Time = " + QByteArray::number(t) +
               "\n\nsmoothSolver:  Solving for Ux, Initial residual = 0.5, Final residual = "
               "0.01, No Iterations 2\nExecutionTime = 0.03 s  ClockTime = 0 s\n\n";
    return out;
}

void TestFollowedCase::readProgressToldAsItGoes_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("function object")
        << "postProcessing/forceCoeffs/0/coefficient.dat" << largeCoefficients();
    QTest::newRow("solver log") << "log.simpleFoam" << largeLog();
}

// A whole read tells the bytes it parsed while it runs, not only at its end,
// and a followed case's read share moves with them.
void TestFollowedCase::readProgressToldAsItGoes() {
    QFETCH(QString, file);
    QFETCH(QByteArray, bytes);
    QTemporaryDir tmp;
    const QString cs = tmp.filePath("case");
    QVERIFY(writeFile(cs + "/system/controlDict", "application simpleFoam;\n"));
    QVERIFY(writeFile(cs + "/" + file, bytes));
    const auto size = static_cast<std::uint64_t>(bytes.size());

    SourcesFound found = findSources(cs.toStdString());
    QCOMPARE(found.sources.size(), std::size_t(1));
    std::mutex m; // the two halves of a large file are parsed side by side
    std::vector<std::uint64_t> told;
    std::uint64_t sum = 0;
    found.sources[0]->setReadProgress([&](std::uint64_t b) {
        const std::lock_guard lock(m);
        sum += b;
        told.push_back(sum);
    });
    MonitorData d;
    QVERIFY(found.sources[0]->read(d, kDot).ok);
    QVERIFY(d.rowCount > 50000);
    // Told within the first half, not only at the end of each parsing thread's half.
    const bool midway = std::any_of(told.begin(), told.end(),
                                    [&](std::uint64_t t) { return t > 0 && t < size * 45 / 100; });
    QVERIFY2(midway, "no progress was told before the read's end");
    QVERIFY(!told.empty());
    QVERIFY(told.back() <= size);
    QVERIFY(told.back() >= size - 4096); // all but the header lines

    // A followed case shows the share of a read in flight from the same count.
    FollowedCase c(cs.toStdString(), kDefaults, kDot, date);
    FollowedNews news = c.look();
    QCOMPARE(news.reads.size(), std::size_t(1));
    QCOMPARE(c.readShare(), 0.0);
    news.reads[0]->run();
    QCOMPARE(c.readShare(), 1.0);
    settle(c, c.finish(std::move(news.reads[0])));
    QCOMPARE(c.source(0).data().rowCount, d.rowCount);
}

QTEST_GUILESS_MAIN(TestFollowedCase)
#include "tst_followedcase.moc"
