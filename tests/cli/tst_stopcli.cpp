// watch --stop: a real solver (Debian's icoFoam) asked to end once the
// criterion holds, followed to its "End", and its controlDict put back; a
// watch ended by SIGTERM before the solver ends puts it back too; a case
// whose controlDict this user may not write is refused before anything is
// followed.
#include "support/cliprocess.h"
#include "support/openfoam.h"
#include "support/testfiles.h"
#include "support/unprivileged.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace velmora;

namespace {

// Sets a file's time `seconds` back: a controlDict written long before its run.
bool age(const QString& path, int seconds) {
    QFile f(path);
    return f.open(QIODevice::ReadWrite) &&
           f.setFileTime(QDateTime::currentDateTime().addSecs(-seconds),
                         QFileDevice::FileModificationTime);
}

// A run at its second step: its first counts.
const QByteArray kLog = "Starting time loop\n\nTime = 1\n\nsmoothSolver:  Solving for Ux, Initial "
                        "residual = 0.5, Final residual = 0.01, No Iterations 2\nGAMG:  Solving "
                        "for p, Initial residual = 0.2, Final residual = 0.01, No Iterations 3\n"
                        "ExecutionTime = 0.1 s  ClockTime = 0 s\n\nTime = 2\n\n";

} // namespace

class TestStopCli : public QObject {
    Q_OBJECT
  private slots:
    void stopsARealSolver();
    void signalBeforeTheEndPutsItBack();
    void notWritableIsRefused();
};

// icoFoam's cavity case set to run for ever: --residuals-below 1 holds at its
// first iteration; the watch asks, the solver writes its time and ends, the
// controlDict is back byte for byte and the watch ends with exit 0.
void TestStopCli::stopsARealSolver() {
    QTemporaryDir tmp;
    const QString c = tmp.filePath("cavity");
    QString why;
    QProcess solver;
    const QByteArray dict = runForeverCavity(c, solver, why);
    QVERIFY2(!dict.isEmpty(), qPrintable(why));

    QProcess watch;
    watch.start(VELMORA_CLI, {"watch", c, "--every", "0.3", "--residuals-below", "1", "--stop"});
    QVERIFY(watch.waitForStarted());
    QVERIFY2(watch.waitForFinished(90000), "the watch did not end");
    const QByteArray err = watch.readAllStandardError();
    QCOMPARE(watch.exitStatus(), QProcess::NormalExit);
    QVERIFY2(watch.exitCode() == 0, err.constData());
    QVERIFY2(solver.waitForFinished(10000), "the solver goes on");
    QVERIFY(fileBytes(c + "/log.icoFoam").trimmed().endsWith("End"));
    QVERIFY2(err.contains("Asked the solver of " + c.toUtf8() + " to stop at iteration "),
             err.constData());
    QVERIFY2(err.contains(" ended at iteration "), err.constData());
    QVERIFY2(err.contains(" and wrote time "), err.constData());
    QVERIFY2(err.contains("controlDict of " + c.toUtf8() + " restored."), err.constData());
    QCOMPARE(fileBytes(c + "/system/controlDict"), dict);
}

// A run that has not ended when the watch is ended: the original is back.
void TestStopCli::signalBeforeTheEndPutsItBack() {
    QTemporaryDir tmp;
    const QString c = tmp.filePath("case");
    const QByteArray dict = fixtureBytes("transient/cavity/system/controlDict");
    QVERIFY(writeFile(c + "/system/controlDict", dict));
    QVERIFY(age(c + "/system/controlDict", 60));
    QVERIFY(writeFile(c + "/log.simpleFoam", kLog));
    QProcess watch;
    watch.start(VELMORA_CLI, {"watch", c, "--every", "0.2", "--residuals-below", "1", "--stop"});
    QVERIFY(watch.waitForStarted());
    QByteArray err;
    QVERIFY2(waitForOutput(watch, err, "Asked the solver", 60000, QProcess::StandardError),
             err.constData());
    QVERIFY(fileBytes(c + "/system/controlDict").contains("stopAt          writeNow;"));
    watch.terminate(); // SIGTERM
    QVERIFY(watch.waitForFinished(10000));
    err += watch.readAllStandardError();
    QCOMPARE(watch.exitCode(), 0);
    QVERIFY2(err.contains("The stop of " + c.toUtf8() + " was cancelled: controlDict of " +
                          c.toUtf8() + " restored."),
             err.constData());
    QCOMPARE(fileBytes(c + "/system/controlDict"), dict);
}

// Checked when the stop is armed, as the user who runs it: exit 1, nothing written.
void TestStopCli::notWritableIsRefused() {
    UnprivilegedRun run;
    QVERIFY(run.prepare(VELMORA_CLI));
    const QString c = run.folder() + "/case";
    QVERIFY(
        writeFile(c + "/system/controlDict", fixtureBytes("transient/cavity/system/controlDict")));
    QVERIFY(writeFile(c + "/log.simpleFoam", kLog));
    const auto readable = QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    const auto open = readable | QFileDevice::ExeOwner | QFileDevice::ExeGroup |
                      QFileDevice::ExeOther | QFileDevice::WriteOwner;
    QVERIFY(QFile::setPermissions(c, open));
    QVERIFY(QFile::setPermissions(c + "/system", open));
    QVERIFY(QFile::setPermissions(c + "/system/controlDict", readable));
    const QByteArray before = fileBytes(c + "/system/controlDict");
    const CliRun r = run.run({"watch", c, "--residuals-below", "1", "--stop"});
    QVERIFY(r.finished);
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.startsWith("Can not stop the run of " + c.toUtf8() + ": " + c.toUtf8() +
                              "/system/controlDict: Permission denied"),
             r.err.constData());
    QCOMPARE(fileBytes(c + "/system/controlDict"), before);
}

QTEST_MAIN(TestStopCli)
#include "tst_stopcli.moc"
