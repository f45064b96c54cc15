// Stopping a run: the refusals checked before anything is written, the edit
// written only once the solver can tell its time from the last, the original
// put back byte for byte when the run has ended, never over another's edit,
// a stop left pending undone at the next start, and a real solver (Debian's
// OpenFOAM) that ends with "End" after the edit.
#include "monitor/core/runstop.h"
#include "support/openfoam.h"
#include "support/testfiles.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <filesystem>

using namespace velmora;

namespace {

const QByteArray kDict = "FoamFile\n{\n    format ascii;\n    object controlDict;\n}\n"
                         "application icoFoam;\nstopAt          endTime;\nendTime 100;\n"
                         "runTimeModifiable true;\n";
const QByteArray kStopped = "FoamFile\n{\n    format ascii;\n    object controlDict;\n}\n"
                            "application icoFoam;\nstopAt          writeNow;\nendTime 100;\n"
                            "runTimeModifiable true;\n";

FileTime fileNow() {
    return std::chrono::file_clock::now();
}

// A case with `dict` as its controlDict; the path of the case.
QString makeCase(const QTemporaryDir& tmp, const QByteArray& dict) {
    const QString c = tmp.filePath("case");
    writeFile(c + "/system/controlDict", dict);
    QDir().mkpath(c + "/0");
    return c;
}

QStringList keptFiles(const QString& keep) {
    return QDir(keep).entryList(QDir::Files);
}

} // namespace

class TestRunStop : public QObject {
    Q_OBJECT
  private slots:
    void refusals_data();
    void refusals();
    void askedWhenTheTimeAllowsAndRestoredAtTheEnd();
    void neverOverAnothersEdit();
    void cancelled();
    void endedRunIsNotAsked();
    void pendingStopUndoneAtTheNextStart();
    void realSolverEnds();
};

void TestRunStop::refusals_data() {
    QTest::addColumn<QByteArray>("dict"); // empty: none
    QTest::addColumn<bool>("link");
    QTest::addColumn<QString>("message");
    QTest::newRow("no controlDict") << QByteArray() << false << "No such file or directory";
    QTest::newRow("a symbolic link") << kDict << true << "controlDict: it is a symbolic link";
    QTest::newRow("does not parse") << QByteArray("a 1;\nfunctions\n{\n") << false
                                    << "cannot be read: a '{' is not closed (at byte 15).";
    QTest::newRow("runTimeModifiable off")
        << QByteArray(kDict).replace("runTimeModifiable true", "runTimeModifiable no") << false
        << "runTimeModifiable is off in ";
}

// Each refusal is said when the stop is asked for, and nothing is written.
void TestRunStop::refusals() {
    QFETCH(QByteArray, dict);
    QFETCH(bool, link);
    QFETCH(QString, message);
    QTemporaryDir tmp;
    const QString c = tmp.filePath("case");
    QDir().mkpath(c + "/system");
    const QString target = link ? tmp.filePath("elsewhere") : c + "/system/controlDict";
    if (!dict.isEmpty()) QVERIFY(writeFile(target, dict));
    if (link) QVERIFY(QFile::link(target, c + "/system/controlDict"));
    const QString keep = tmp.filePath("keep");
    RunStop stop(localFiles(), c.toStdString(), keep.toStdString(), std::chrono::seconds(0));
    const QString refusal = QString::fromStdString(stop.refusal());
    QVERIFY2(refusal.startsWith("Can not stop the run of " + c + ": ") && refusal.contains(message),
             qPrintable(refusal));
    const auto lines = stop.request(10, fileNow() + std::chrono::seconds(60));
    QCOMPARE(lines.size(), std::size_t(1));
    QCOMPARE(QString::fromStdString(lines[0]), refusal);
    QCOMPARE(stop.phase(), RunStop::Phase::failed);
    if (!dict.isEmpty()) QCOMPARE(fileBytes(target), dict);
    QVERIFY(keptFiles(keep).isEmpty());
}

// The edit waits until its time is later than the file's by more than the
// skew; then only stopAt's value changes (the mode kept), the original is kept
// aside, a solver that goes on is said once, and the end puts the original back.
void TestRunStop::askedWhenTheTimeAllowsAndRestoredAtTheEnd() {
    QTemporaryDir tmp;
    const QString c = makeCase(tmp, kDict);
    const QString dict = c + "/system/controlDict";
    QVERIFY(QFile::setPermissions(dict, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                            QFileDevice::ReadGroup));
    const QString keep = tmp.filePath("keep");
    RunStop stop(localFiles(), c.toStdString(), keep.toStdString(), std::chrono::seconds(10));
    const auto info = localFiles().look(dict.toStdString());
    QVERIFY(info);
    const FileTime written = info->modified;

    QVERIFY(stop.request(420, written + std::chrono::seconds(5)).empty());
    QCOMPARE(stop.phase(), RunStop::Phase::waiting);
    QCOMPARE(fileBytes(dict), kDict);
    QVERIFY(stop.step(RunState::running, 421, written + std::chrono::seconds(10)).empty());
    QCOMPARE(fileBytes(dict), kDict);

    const auto asked = stop.step(RunState::running, 422, written + std::chrono::seconds(11));
    QCOMPARE(asked.size(), std::size_t(1));
    QCOMPARE(QString::fromStdString(asked[0]),
             "Asked the solver of " + c +
                 " to stop at iteration 422 (stopAt writeNow in system/controlDict).");
    QCOMPARE(fileBytes(dict), kStopped);
    namespace fs = std::filesystem;
    QVERIFY(fs::status(dict.toStdString()).permissions() ==
            (fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read));
    QCOMPARE(keptFiles(keep).size(), 3);

    const FileTime later = written + std::chrono::seconds(20);
    QVERIFY(stop.step(RunState::running, 423, later).empty());
    QVERIFY(stop.step(RunState::running, 424, later).empty());
    const auto notTaken = stop.step(RunState::running, 425, later);
    QCOMPARE(notTaken.size(), std::size_t(1));
    QVERIFY(QString::fromStdString(notTaken[0]).contains("did not take the stop"));
    QVERIFY(stop.step(RunState::running, 426, later).empty()); // said once

    QVERIFY(QDir().mkpath(c + "/0.85"));
    QVERIFY(QDir().mkpath(c + "/0.9"));
    const auto end = stop.step(RunState::ended, 427, later);
    QCOMPARE(end.size(), std::size_t(2));
    QCOMPARE(QString::fromStdString(end[0]),
             "The solver of " + c + " ended at iteration 427 and wrote time 0.9.");
    QCOMPARE(QString::fromStdString(end[1]), "controlDict of " + c + " restored.");
    QCOMPARE(fileBytes(dict), kDict);
    QCOMPARE(stop.phase(), RunStop::Phase::restored);
    QVERIFY(keptFiles(keep).isEmpty());
}

// A controlDict changed by someone else after the edit is never overwritten;
// the original stays in the keep folder and the user is told where.
void TestRunStop::neverOverAnothersEdit() {
    QTemporaryDir tmp;
    const QString c = makeCase(tmp, kDict);
    const QString keep = tmp.filePath("keep");
    RunStop stop(localFiles(), c.toStdString(), keep.toStdString(), std::chrono::seconds(0));
    QCOMPARE(stop.request(5, fileNow() + std::chrono::seconds(1)).size(), std::size_t(1));
    const QByteArray theirs = QByteArray(kStopped).replace("endTime 100", "endTime 200");
    QVERIFY(writeFile(c + "/system/controlDict", theirs));
    const auto end = stop.step(RunState::failed, 6, fileNow());
    QCOMPARE(end.size(), std::size_t(2));
    QVERIFY2(QString::fromStdString(end[1]).contains("changed by someone else"), end[1].c_str());
    QCOMPARE(fileBytes(c + "/system/controlDict"), theirs);
    QCOMPARE(stop.phase(), RunStop::Phase::failed);
    const QStringList kept = keptFiles(keep);
    const auto original = std::find_if(kept.begin(), kept.end(),
                                       [](const QString& n) { return n.endsWith(".original"); });
    QVERIFY(original != kept.end());
    QCOMPARE(fileBytes(keep + "/" + *original), kDict);
}

// Cancelled before the write, nothing is written; after it, the original is back.
void TestRunStop::cancelled() {
    QTemporaryDir tmp;
    const QString c = makeCase(tmp, kDict);
    const QString keep = tmp.filePath("keep");
    RunStop waiting(localFiles(), c.toStdString(), keep.toStdString(), std::chrono::seconds(60));
    QVERIFY(waiting.request(5, fileNow()).empty());
    const auto before = waiting.cancel();
    QCOMPARE(before.size(), std::size_t(1));
    QVERIFY(QString::fromStdString(before[0]).contains("cancelled before it was written"));
    QCOMPARE(fileBytes(c + "/system/controlDict"), kDict);

    RunStop asked(localFiles(), c.toStdString(), keep.toStdString(), std::chrono::seconds(0));
    QCOMPARE(asked.request(5, fileNow() + std::chrono::seconds(1)).size(), std::size_t(1));
    QCOMPARE(fileBytes(c + "/system/controlDict"), kStopped);
    const auto after = asked.cancel();
    QCOMPARE(after.size(), std::size_t(1));
    QCOMPARE(QString::fromStdString(after[0]),
             "The stop of " + c + " was cancelled: controlDict of " + c + " restored.");
    QCOMPARE(fileBytes(c + "/system/controlDict"), kDict);
    QVERIFY(keptFiles(keep).isEmpty());
}

// A run that has ended before its criterion holds is not asked anything.
void TestRunStop::endedRunIsNotAsked() {
    QTemporaryDir tmp;
    const QString c = makeCase(tmp, kDict);
    RunStop stop(localFiles(), c.toStdString(), tmp.filePath("keep").toStdString(),
                 std::chrono::seconds(0));
    const FileTime later = fileNow() + std::chrono::seconds(1);
    QVERIFY(stop.afterLook(false, RunState::running, 7, later).empty());
    QCOMPARE(stop.phase(), RunStop::Phase::idle);
    const auto lines = stop.afterLook(true, RunState::ended, 8, later);
    QCOMPARE(lines.size(), std::size_t(1));
    QCOMPARE(QString::fromStdString(lines[0]),
             "The run of " + c + " has ended already: there is nothing to stop.");
    QVERIFY(stop.finished());
    QCOMPARE(fileBytes(c + "/system/controlDict"), kDict);
    QVERIFY(keptFiles(tmp.filePath("keep")).isEmpty());
}

// A program that ended with its stop pending leaves it to the next start: the
// original is put back when the file is as it was left, else reported and kept.
void TestRunStop::pendingStopUndoneAtTheNextStart() {
    QTemporaryDir tmp;
    const QString keep = tmp.filePath("keep");
    const QString a = tmp.filePath("a"), b = tmp.filePath("b");
    for (const QString& c : {a, b}) {
        QVERIFY(writeFile(c + "/system/controlDict", kDict));
        RunStop stop(localFiles(), c.toStdString(), keep.toStdString(), std::chrono::seconds(0));
        QCOMPARE(stop.request(5, fileNow() + std::chrono::seconds(1)).size(), std::size_t(1));
    } // both left pending
    QCOMPARE(keptFiles(keep).size(), 6);
    const QByteArray theirs = QByteArray(kStopped).replace("endTime 100", "endTime 300");
    QVERIFY(writeFile(b + "/system/controlDict", theirs));

    auto lines = restorePendingStops(localFiles(), keep.toStdString());
    std::sort(lines.begin(), lines.end());
    QCOMPARE(lines.size(), std::size_t(2));
    QCOMPARE(QString::fromStdString(lines[0]),
             "A stop left pending was not undone: " + b +
                 "/system/controlDict was changed since; its original is kept in " + keep + "/" +
                 keptFiles(keep).filter(".original").value(0));
    QCOMPARE(QString::fromStdString(lines[1]),
             "A stop left pending was undone: " + a + "/system/controlDict restored.");
    QCOMPARE(fileBytes(a + "/system/controlDict"), kDict);
    QCOMPARE(fileBytes(b + "/system/controlDict"), theirs);
    QCOMPARE(keptFiles(keep).size(), 1); // b's original, for the user
    QVERIFY(restorePendingStops(localFiles(), keep.toStdString()).empty()); // said once
}

// Debian's icoFoam on the cavity case, set to run for ever: after the edit it
// writes its time and ends with "End", and the original controlDict is back.
void TestRunStop::realSolverEnds() {
    QTemporaryDir tmp;
    const QString c = tmp.filePath("cavity");
    QString why;
    QProcess solver;
    const QByteArray dict = runForeverCavity(c, solver, why);
    QVERIFY2(!dict.isEmpty(), qPrintable(why));
    QElapsedTimer t;
    t.start();
    while (!fileBytes(c + "/log.icoFoam").contains("Time = 0.05") && t.elapsed() < 60000)
        QTest::qWait(100);
    QVERIFY2(solver.state() == QProcess::Running, fileBytes(c + "/log.icoFoam").right(2000));

    RunStop stop(localFiles(), c.toStdString(), tmp.filePath("keep").toStdString());
    const auto asked = stop.request(10, fileNow());
    QCOMPARE(asked.size(), std::size_t(1));
    QVERIFY2(QString::fromStdString(asked[0]).startsWith("Asked the solver"), asked[0].c_str());
    QVERIFY2(solver.waitForFinished(60000), "the solver did not end after the edit");
    QCOMPARE(solver.exitCode(), 0);
    const QByteArray log = fileBytes(c + "/log.icoFoam");
    QVERIFY2(log.trimmed().endsWith("End"), log.right(500).constData());

    const auto end = stop.step(RunState::ended, 11, fileNow());
    QCOMPARE(end.size(), std::size_t(2));
    QVERIFY2(QString::fromStdString(end[0]).contains(" and wrote time "), end[0].c_str());
    QCOMPARE(fileBytes(c + "/system/controlDict"), dict);
    // The time it wrote is a folder of the case beyond 0.
    const QString time = QString::fromStdString(end[0]).section(" and wrote time ", 1).chopped(1);
    QVERIFY2(time.toDouble() > 0 && QFile::exists(c + "/" + time + "/U"), qPrintable(time));
}

QTEST_MAIN(TestRunStop)
#include "tst_runstop.moc"
