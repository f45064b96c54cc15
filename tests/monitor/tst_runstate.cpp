// The end state of a followed run, read from its solver log: how a log's end
// is read, silence after a while without growth, a restart that makes the
// next end news again, and what a watch says of it (once) and its summary
// shows. Also the identity of a source as options name it.
#include "common/core/threadpool.h"
#include "monitor/core/fowatch.h"
#include "monitor/core/runstate.h"
#include "monitor/core/solverlogsource.h"
#include "monitor/core/sweepwatch.h"
#include "support/testfiles.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using namespace velmora;

namespace {

const Separators kDot{".", ","};
const MonitorBoxTexts kDefaults{"50", "500", {"1", "2", "4", "8", "16"}};

std::string date(const std::string&) {
    return "13/12/2026 14:00";
}

// The lines OpenFOAM writes when a dictionary names a scheme it does not know.
const QByteArray kFatalIo = "\n\n--> FOAM FATAL IO ERROR: (openfoam-1912)\n"
                            "Unknown discretisation scheme Gaus\n\n"
                            "file: system/fvSchemes.gradSchemes.default at line 21.\n\n"
                            "    From static Foam::tmp<Foam::fv::gradScheme<Type>> ...\n"
                            "FOAM exiting\n\n";

bool touch(const QString& path, qint64 secondsAgo) {
    QFile f(path);
    return f.open(QIODevice::ReadWrite) &&
           f.setFileTime(QDateTime::currentDateTime().addSecs(-secondsAgo),
                         QFileDevice::FileModificationTime);
}

int count(const std::vector<std::string>& messages, const std::string& part) {
    return static_cast<int>(std::count_if(messages.begin(), messages.end(), [&](const auto& m) {
        return m.find(part) != std::string::npos;
    }));
}

} // namespace

class TestRunState : public QObject {
    Q_OBJECT
  private slots:
    void logEnds_data();
    void logEnds();
    void silentAfterAWhileAndRestartSaidAgain();
    void watchSaysTheEndOnceAndSummaryShowsIt();
    void optionsNameTheLogsByOneWord();
};

void TestRunState::logEnds_data() {
    QTest::addColumn<QByteArray>("tail");
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("line");
    const QByteArray steps = airfoilLogSteps(1, 3);
    QTest::newRow("growing") << steps << int(RunState::running) << "";
    QTest::newRow("closed with End") << airfoilLogSteps(1, 2001) << int(RunState::ended) << "";
    QTest::newRow("fatal IO error")
        << steps + kFatalIo << int(RunState::failed)
        << "FOAM FATAL IO ERROR: (openfoam-1912) Unknown discretisation scheme Gaus";
    QTest::newRow("fatal error") << steps + "--> FOAM FATAL ERROR: \ncannot find file \"0/U\"\n"
                                 << int(RunState::failed)
                                 << "FOAM FATAL ERROR: cannot find file \"0/U\"";
    QTest::newRow("floating point exception")
        << steps + "#0  Foam::error::printStack(Foam::Ostream&)\nFloating point exception "
                   "(core dumped)\n"
        << int(RunState::failed) << "Floating point exception (core dumped)";
    QTest::newRow("a signal") << steps + "Killed by signal 9\n"
                              << int(RunState::failed) << "Killed by signal 9";
    QTest::newRow("a signal handler in the stack")
        << steps + "#1  Foam::sigSegv::sigHandler(int) at ??:?\n"
        << int(RunState::failed) << "#1  Foam::sigSegv::sigHandler(int) at ??:?";
    QTest::newRow("a signal's name") << steps + "caught SIGTERM, leaving\n"
                                     << int(RunState::failed) << "caught SIGTERM, leaving";
    // The same log restarted by appending: the steps after the old end count.
    QTest::newRow("restarted after End")
        << airfoilLogSteps(1, 2001) + airfoilLogSteps(5, 6) << int(RunState::running) << "";
    QTest::newRow("restarted after a failure")
        << steps + kFatalIo + airfoilLogSteps(5, 6) << int(RunState::running) << "";
    QTest::newRow("a real solver stopped by a wrong keyword")
        << fixtureBytes("solverlog/log.icoFoam_fatal_io") << int(RunState::failed)
        << "FOAM FATAL IO ERROR: Unknown convection type Gaus";
    QTest::newRow("banner only (it names FOAM_SIGFPE and trapping)")
        << airfoilLogSteps(1, 0) << int(RunState::running) << "";
    QTest::newRow("End inside a word is not the end") << steps + "Ending soon\n"
                                                      << int(RunState::running) << "";
}

void TestRunState::logEnds() {
    QFETCH(QByteArray, tail);
    QFETCH(int, state);
    QFETCH(QString, line);
    const LogEnd end = solverLogEndState(tail.toStdString());
    QCOMPARE(int(end.state), state);
    QCOMPARE(QString::fromStdString(end.line), line);
}

// A log that has not grown for the time given is silent; it grows again and
// runs; a new log (a restart) that fails as the first did is said again.
void TestRunState::silentAfterAWhileAndRestartSaidAgain() {
    QTemporaryDir tmp;
    const QString log = tmp.filePath("log.simpleFoam");
    QVERIFY(writeFile(log, airfoilLogSteps(1, 40)));
    RunFollow run(std::chrono::seconds(600));
    QCOMPARE(run.look({log.toStdString()}, "a"), std::string());
    QCOMPARE(run.state(), RunState::running);
    QCOMPARE(run.line(), std::string("The run is running"));
    QVERIFY(touch(log, 601));
    const std::string silent = "The run is silent: its log has not grown for 10 minutes";
    QCOMPARE(run.look({log.toStdString()}, "a"), silent);
    QCOMPARE(run.look({log.toStdString()}, "a"), std::string()); // said once
    QCOMPARE(run.state(), RunState::silent);
    QVERIFY(writeFile(log, airfoilLogSteps(41, 42), true));
    QCOMPARE(run.look({log.toStdString()}, "a"), std::string());
    QCOMPARE(run.state(), RunState::running);
    QVERIFY(writeFile(log, kFatalIo, true));
    const std::string failed = "The run has failed: FOAM FATAL IO ERROR: (openfoam-1912) "
                               "Unknown discretisation scheme Gaus";
    QCOMPARE(run.look({log.toStdString()}, "a"), failed);
    QCOMPARE(run.look({log.toStdString()}, "a"), std::string());
    // A restart into a new log, which fails the same way at once.
    const QString again = tmp.filePath("log.simpleFoam.2");
    QVERIFY(writeFile(again, airfoilLogSteps(1, 2) + kFatalIo));
    QVERIFY(touch(log, 5));
    QCOMPARE(run.look({log.toStdString(), again.toStdString()}, "a\nb"), failed);
    QCOMPARE(run.state(), RunState::failed);
}

// `watch` of a case whose log ends: the end said once, the summary's last
// column; a case without a log has no state.
void TestRunState::watchSaysTheEndOnceAndSummaryShowsIt() {
    QTemporaryDir tmp;
    const QString cs = tmp.filePath("sweep/run");
    QVERIFY(writeFile(cs + "/system/controlDict", "application simpleFoam;\n"));
    QVERIFY(writeFile(cs + "/log.simpleFoam", airfoilLogSteps(1, 601))); // 600 rows
    QVERIFY(writeFile(tmp.filePath("sweep/dry/system/controlDict"), "application simpleFoam;\n"));
    // A solver that stopped before it solved anything: its log, named after
    // the case's application, still tells the state.
    QVERIFY(writeFile(tmp.filePath("sweep/bad/system/controlDict"),
                      "FoamFile {}\n  application     icoFoam;\n"));
    QVERIFY(writeFile(tmp.filePath("sweep/bad/log.icoFoam"),
                      fixtureBytes("solverlog/log.icoFoam_fatal_io")));
    ThreadPool pool;
    SweepWatch w({tmp.filePath("sweep").toStdString()}, kDefaults, kDot, date, true, pool);
    std::vector<std::string> said;
    const auto look = [&] {
        const SweepLook l = w.look();
        said.insert(said.end(), l.messages.begin(), l.messages.end());
    };
    look();
    QVERIFY(w.summaryText().find("run\tlog.simpleFoam\t600\t") != std::string::npos);
    QVERIFY(w.summaryText().ends_with("\trunning\n"));
    QVERIFY(w.summaryText().starts_with("bad\t-\t0\t-\tfailed\ndry\t-\t0\t-\t-\n"));
    QCOMPARE(count(said, "bad: The run has failed: FOAM FATAL IO ERROR: Unknown convection"), 1);
    QCOMPARE(count(said, "The run"), 1);
    QVERIFY(writeFile(cs + "/log.simpleFoam",
                      airfoilLogSteps(602, 2001).mid(airfoilLogSteps(1, 0).size()), true));
    look();
    look();
    QCOMPARE(count(said, "run: The run has ended"), 1);
    QCOMPARE(count(said, "The run"), 2);
    QVERIFY2(w.summaryText().find("\nrun\tlog.simpleFoam\t2000\t") != std::string::npos &&
                 w.summaryText().ends_with("\tended\n"),
             w.summaryText().c_str());
}

void TestRunState::optionsNameTheLogsByOneWord() {
    QTemporaryDir tmp;
    QVERIFY(writeFile(tmp.filePath("log.simpleFoam"), airfoilLogSteps(1, 3)));
    QVERIFY(writeFile(tmp.filePath("system/controlDict"), "x"));
    const SolverLogSource logs = SolverLogSource::ofCase(tmp.path().toStdString());
    QVERIFY(namesSource("log", logs));
    QVERIFY(!namesSource("log.simpleFoam", logs));
    QCOMPARE(sourceIdentity(logs), std::string("log"));
}

QTEST_GUILESS_MAIN(TestRunState)
#include "tst_runstate.moc"
