// How a run stands, read from its solver log: the real logs of the fixtures
// and the ways a log ends (End, a fatal error, a signal, still running).
#include "monitor/core/solverrunstate.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace velmora;

// Registers RunState with Qt's meta-type system, so QTest::addColumn<RunState> and QFETCH can
// carry it as a column of the data table.
Q_DECLARE_METATYPE(velmora::RunState)

namespace {

// Two solver steps, the second written as "0.01s"; the rows below expect a last time of "0.01", so
// the trailing unit letter is not part of the reported time.
const QByteArray kSteps = "Time = 0.005\n\nCourant Number mean: 0 max: 0\n"
                          "smoothSolver:  Solving for Ux, Initial residual = 1\n"
                          "ExecutionTime = 0.01 s  ClockTime = 0 s\n\n"
                          "Time = 0.01s\n\n"
                          "smoothSolver:  Solving for Ux, Initial residual = 0.5\n";

} // namespace

class TestSolverRunState : public QObject {
    Q_OBJECT
  private slots:
    void endStates_data();
    void endStates();
    void realLogs();
    void unreadableLog();
};

void TestSolverRunState::endStates_data() {
    QTest::addColumn<QByteArray>("log");
    QTest::addColumn<bool>("gzip");
    QTest::addColumn<RunState>("state");
    QTest::addColumn<QString>("lastTime");
    QTest::newRow("running") << kSteps << false << RunState::running << "0.01";
    QTest::newRow("ended") << kSteps + "ExecutionTime = 1 s\n\nEnd\n\n"
                           << false << RunState::ended << "0.01";
    // The replace turns every LF in the whole log into CR LF, including those in kSteps, so both
    // End and the time must still be found with CR LF line ends.
    QTest::newRow("ended, CR LF") << QByteArray(kSteps + "End\r\n").replace("\n", "\r\n") << false
                                  << RunState::ended << "0.01";
    QTest::newRow("fatal error")
        << kSteps + "\n--> FOAM FATAL ERROR: (openfoam-2306)\n    Maximum iterations\n"
        << false << RunState::failed << "0.01";
    QTest::newRow("signal") << kSteps + "#0  Foam::error::printStack(Foam::Ostream&) at ??:?\n"
                                        "#1  Foam::sigFpe::sigHandler(int) at ??:?\n"
                            << false << RunState::failed << "0.01";
    // A Time line after End makes the run count as running again and moves the last time to 0.015,
    // so the state follows what comes last in the log.
    QTest::newRow("restarted after End") << kSteps + "End\n" + "Time = 0.015\n"
                                         << false << RunState::running << "0.015";
    QTest::newRow("gzip, ended") << kSteps + "End\n" << true << RunState::ended << "0.01";
    // A log with no Time line yet still reads as running, with an empty last time.
    QTest::newRow("no step yet") << QByteArray("Create time\n") << false << RunState::running << "";
}

void TestSolverRunState::endStates() {
    QFETCH(QByteArray, log);
    QFETCH(bool, gzip);
    QFETCH(RunState, state);
    QFETCH(QString, lastTime);
    QTemporaryDir dir;
    const QString path = dir.filePath("log.solver");
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(log);
    f.close();
    if (gzip) {
        // This needs a gzip program that QProcess can start, and it must exit with 0; gzip
        // replaces the file with path.gz, which is why the read below adds that suffix.
        QCOMPARE(QProcess::execute("gzip", {path}), 0);
    }
    const SolverLogEnd end = readSolverLogEnd((gzip ? path + ".gz" : path).toStdString());
    QVERIFY(end.read);
    QCOMPARE(end.state, state);
    QCOMPARE(QString::fromStdString(end.lastTime), lastTime);
}

void TestSolverRunState::realLogs() {
    const QString fixtures = QStringLiteral(VELMORA_FIXTURES);
    SolverLogEnd end =
        readSolverLogEnd((fixtures + "/transient/cavity/log.pisoFoam.gz").toStdString());
    QVERIFY(end.read);
    QCOMPARE(end.state, RunState::ended);
    QCOMPARE(end.lastTime, std::string("1"));
    end =
        readSolverLogEnd((fixtures + "/postProcessing/airFoil2D/log.simpleFoam.gz").toStdString());
    QCOMPARE(end.state, RunState::ended);
    QCOMPARE(end.lastTime, std::string("2000"));
    QVERIFY(runStateWord(end.state) == "ended");
}

void TestSolverRunState::unreadableLog() {
    const SolverLogEnd end = readSolverLogEnd("no-such-folder/log.simpleFoam");
    QVERIFY(!end.read);
    // A log that cannot be opened gives read false, and the message names the path exactly as it
    // was given.
    QVERIFY(end.message.find("no-such-folder/log.simpleFoam") != std::string::npos);
}

QTEST_GUILESS_MAIN(TestSolverRunState)
#include "tst_solverrunstate.moc"
