// The follower of a case in a running event loop: first reads and rereads run
// on the reading thread and arrive as a new data set at the same address, rows
// appended are extended at once, APPLY during a reread applies to the data set
// that arrives, and a vanished case ends following with one message. Built
// under ThreadSanitizer too.
#include "monitor/core/followedcase.h"
#include "monitor/ui/backgroundjobs.h"
#include "monitor/ui/casefollower.h"
#include "support/testfiles.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <deque>
#include <new>
#include <stdexcept>

using namespace velmora;

namespace {

const Separators kDot{".", ","};
const MonitorBoxTexts kDefaults{"50", "500", {"1", "2", "4", "8", "16"}};
const MonitorBoxTexts kNarrow{"20", "200", {"0.1", "0.5", "1", "2", "5"}};
const QString kAirfoil = "postProcessing/airFoil2D/";

std::string date(const std::string&) {
    return "13/12/2026 14:00";
}

bool writeRows(const QString& casePath, const char* file, int rows) {
    return writeFile(casePath + "/postProcessing/" + file,
                     firstRows(fixtureBytes(kAirfoil + file), rows));
}

// The texts a case followed on one thread gives for the files as they are.
std::vector<std::string> textsOnOneThread(const QString& casePath, const MonitorBoxTexts& b) {
    FollowedCase c(casePath.toStdString(), b, kDot, date);
    std::deque<std::unique_ptr<SourceRead>> todo;
    for (auto& r : c.look().reads)
        todo.push_back(std::move(r));
    while (!todo.empty()) {
        todo.front()->run();
        for (auto& r : c.finish(std::move(todo.front())).reads)
            todo.push_back(std::move(r));
        todo.pop_front();
    }
    std::vector<std::string> out;
    for (std::size_t i = 0; i < c.count(); ++i)
        out.push_back(c.source(i).text());
    return out;
}

std::vector<std::string> texts(const CaseFollower& f) {
    std::vector<std::string> out;
    for (int i = 0; i < f.count(); ++i)
        out.push_back(f.source(i).text());
    return out;
}

} // namespace

class TestCaseFollower : public QObject {
    Q_OBJECT
  private slots:
    void readsArriveAndSwapIn();
    void applyDuringReread();
    void stopLineShownWhileItHolds();
    void vanishedCaseEnds();
    void failedJobsEndAsMessages();
    void statusSaysWhatHoldsNow();
};

void TestCaseFollower::readsArriveAndSwapIn() {
    QTemporaryDir tmp;
    const QString cs = tmp.filePath("case");
    QVERIFY(writeRows(cs, "forceCoeffs/0/coefficient.dat", 600));
    QVERIFY(writeRows(cs, "solverInfo/0/solverInfo.dat", 600));
    CaseFollower f(cs.toStdString(), kDefaults, kDot, date);
    QSignalSpy refreshed(&f, &CaseFollower::sourceRefreshed);
    QSignalSpy changed(&f, &CaseFollower::sourcesChanged);
    f.start();
    QCOMPARE(f.count(), 2);
    QVERIFY(f.reading());
    QCOMPARE(f.source(0).rows(), 0); // the first reads run on the reading thread
    QTRY_VERIFY(!f.reading());
    QCOMPARE(refreshed.count(), 2);
    for (const auto& args : refreshed)
        QCOMPARE(args.at(1).toBool(), true);
    QVERIFY(changed.count() >= 1);
    QCOMPARE(f.source(0).rows(), 600);
    QCOMPARE(f.source(1).rows(), 600);
    const MonitorData* shown = &f.source(0).data();

    // Appended rows: extended at once, in place.
    refreshed.clear();
    QVERIFY(writeRows(cs, "forceCoeffs/0/coefficient.dat", 1500));
    f.look();
    QVERIFY(!f.reading());
    QCOMPARE(refreshed.count(), 1);
    QCOMPARE(refreshed.at(0).at(0).toInt(), 0);
    QCOMPARE(refreshed.at(0).at(1).toBool(), false);
    QCOMPARE(f.source(0).rows(), 1500);

    // Cut back: reread on the reading thread; shown as it was until it arrives.
    refreshed.clear();
    QVERIFY(writeRows(cs, "forceCoeffs/0/coefficient.dat", 1000));
    f.look();
    QVERIFY(f.reading());
    QCOMPARE(f.source(0).rows(), 1500);
    QTRY_VERIFY(!f.reading());
    QCOMPARE(refreshed.count(), 1);
    QCOMPARE(refreshed.at(0).at(1).toBool(), true);
    QCOMPARE(&f.source(0).data(), shown);
    QCOMPARE(f.source(0).rows(), 1000);
    QCOMPARE(texts(f), textsOnOneThread(cs, kDefaults));
}

// APPLY while a reread runs: the data set that arrives is analysed with the
// new parameters; the other source is analysed again on the reading thread.
void TestCaseFollower::applyDuringReread() {
    QTemporaryDir tmp;
    const QString cs = tmp.filePath("case");
    QVERIFY(writeRows(cs, "forceCoeffs/0/coefficient.dat", 2000));
    QVERIFY(writeRows(cs, "forces/0/force.dat", 1500));
    QVERIFY(writeRows(cs, "forces/0/moment.dat", 1500));
    CaseFollower f(cs.toStdString(), kDefaults, kDot, date);
    f.start();
    QTRY_VERIFY(!f.reading());
    QCOMPARE(f.count(), 2);
    QVERIFY(writeRows(cs, "forceCoeffs/0/coefficient.dat", 1200));
    f.look();
    QVERIFY(f.reading());
    f.apply(kNarrow);
    QTRY_VERIFY(!f.reading());
    QCOMPARE(f.source(0).rows(), 1200);
    QCOMPARE(texts(f), textsOnOneThread(cs, kNarrow));
    QVERIFY(texts(f) != textsOnOneThread(cs, kDefaults));
}

// The stop criterion's line stands in the status while it holds and goes when
// it no longer does (the coefficients of airFoil2D are within 1 % from
// iteration 729 on with the default windows).
void TestCaseFollower::stopLineShownWhileItHolds() {
    QTemporaryDir tmp;
    const QString cs = tmp.filePath("case");
    QVERIFY(writeRows(cs, "forceCoeffs/0/coefficient.dat", 800));
    CaseFollower f(cs.toStdString(), kDefaults, kDot, date);
    QSignalSpy status(&f, &CaseFollower::statusChanged);
    f.start();
    QTRY_VERIFY(!f.reading());
    const QString line = "Every series is within the smallest range at its last iteration: "
                         "forceCoeffs 800";
    QTRY_COMPARE(f.statusText(), line);
    QVERIFY(status.count() >= 1);
    f.apply({"50", "500", {"0.0001", "2", "4", "8", "16"}});
    QTRY_VERIFY(!f.reading());
    QTRY_COMPARE(f.statusText(), QString());
    f.apply(kDefaults);
    QTRY_VERIFY(!f.reading());
    QTRY_COMPARE(f.statusText(), line);
}

void TestCaseFollower::vanishedCaseEnds() {
    QTemporaryDir tmp;
    const QString cs = tmp.filePath("case");
    QVERIFY(writeRows(cs, "forceCoeffs/0/coefficient.dat", 600));
    CaseFollower f(cs.toStdString(), kDefaults, kDot, date);
    QSignalSpy ended(&f, &CaseFollower::ended);
    f.start();
    QTRY_VERIFY(!f.reading());
    QVERIFY(QDir(cs).removeRecursively());
    f.look();
    f.look();
    QCOMPARE(ended.count(), 1);
    QVERIFY(ended.at(0).at(0).toString().contains("following has ended"));
    QCOMPARE(f.statusText(), ended.at(0).at(0).toString());
    QCOMPARE(f.source(0).rows(), 600);
}

// A job whose work or whose step after it throws (memory that cannot be had)
// ends as the text of its failure, said once; the jobs after it run as before
// and nothing ends the program.
void TestCaseFollower::failedJobsEndAsMessages() {
    BackgroundJobs jobs;
    QStringList said;
    const auto say = [&](const std::string& what) { said << QString::fromStdString(what); };
    int doneRan = 0;
    jobs.post([] { throw std::bad_alloc(); }, [&] { ++doneRan; }, say);
    jobs.post([] { throw std::runtime_error("no message wanted"); }, [&] { ++doneRan; });
    jobs.post([] {}, [] { throw std::length_error("the steps after it failed"); }, say);
    bool last = false;
    jobs.post([] {}, [&] { last = true; });
    QTRY_VERIFY(last);
    QCOMPARE(doneRan, 0);
    QCOMPARE(said, QStringList({"not enough memory", "the steps after it failed"}));
    QCOMPARE(jobs.pending(), 0);
}

// A source's message stands while its condition holds: the log that was too
// short for the analysis is no longer said to be once its steps are enough.
void TestCaseFollower::statusSaysWhatHoldsNow() {
    QTemporaryDir tmp;
    const QString cs = tmp.filePath("case");
    QVERIFY(writeFile(cs + "/system/controlDict", "application simpleFoam;\n"));
    // A step is a row once the next one begins: 31 rows.
    QVERIFY(writeFile(cs + "/log.simpleFoam", airfoilLogSteps(1, 32)));
    CaseFollower f(cs.toStdString(), kDefaults, kDot, date);
    f.start();
    QTRY_VERIFY(!f.reading());
    QTRY_VERIFY2(f.statusText().contains("log.simpleFoam: There are only 31 iterations"),
                 qPrintable(f.statusText()));
    QVERIFY(writeFile(cs + "/log.simpleFoam",
                      airfoilLogSteps(33, 601).mid(airfoilLogSteps(1, 0).size()), true));
    f.look();
    QTRY_VERIFY(!f.reading());
    QCOMPARE(f.source(0).rows(), 600);
    QVERIFY(f.source(0).analysed());
    QVERIFY2(!f.statusText().contains("There are only"), qPrintable(f.statusText()));
}

QTEST_GUILESS_MAIN(TestCaseFollower)
#include "tst_casefollower.moc"
