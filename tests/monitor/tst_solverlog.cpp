// Residuals read from solver logs: the real airFoil2D log against the
// solverInfo.dat written by the same run, the real transient cavity run (p
// solved twice per step, a restart log) against its solverInfo folders, the
// quirks of the log text, which files are logs, and a log followed while the
// solver writes it.
#include "monitor/core/fosource.h"
#include "monitor/core/solverlog.h"
#include "monitor/core/solverlogsource.h"
#include "support/testfiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>
#include <string>

using namespace velmora;

namespace {

const Separators kDot{".", ","};

// The data set as text: titles, then one line per row, values as %.9g.
QString table(const MonitorData& d) {
    QString out;
    for (int k = 1; k <= d.columnCount; ++k)
        out += (k > 1 ? "," : "") + QString::fromStdString(d.columnTitles[std::size_t(k)]);
    for (std::int32_t r = 1; r <= d.rowCount; ++r) {
        out += '\n';
        for (int k = 1; k <= d.columnCount; ++k)
            out +=
                (k > 1 ? "," : "") + QString::number(d.rawSeries.column(k)[std::size_t(r)], 'g', 9);
    }
    return out;
}

// A column of a data set by its title, rows 1..rowCount.
std::vector<double> columnTitled(const MonitorData& d, const std::string& title) {
    for (int k = 1; k <= d.columnCount; ++k)
        if (d.columnTitles[std::size_t(k)] == title) {
            const auto& c = d.rawSeries.column(k);
            return {c.begin() + 1, c.begin() + 1 + d.rowCount};
        }
    return {};
}

MonitorData readSolverInfo(const QString& path) {
    MonitorData d;
    auto found = findFoSources(path.toStdString());
    if (found.sources.size() == 1) found.sources.front().read(d, kDot);
    return d;
}

MonitorData readLog(const QString& path) {
    MonitorData d;
    SolverLogSource s({path.toStdString()}, path.toStdString());
    const SourceReadResult r = s.read(d);
    if (!r.ok) qWarning("%s", r.message.c_str());
    return d;
}

// Lines of a small log: a banner line that holds "Time   :", two solves of p
// in a step, ExecutionTime lines, a function-object block.
const QByteArray kBanner = "Exec   : someFoam\nTime   : 12:57:12\nCreate mesh for time = 0\n\n";

// `text` as log.someFoam in `tmp`, or compressed as log.someFoam.gz; its
// path, or empty when it could not be written.
QString writeLog(const QTemporaryDir& tmp, const QByteArray& text, bool compressed) {
    const QString path = tmp.filePath(compressed ? "log.someFoam.gz" : "log.someFoam");
    return (compressed ? gzipFile(path, text) : writeFile(path, text)) ? path : QString();
}

} // namespace

class TestSolverLog : public QObject {
    Q_OBJECT
  private slots:
    void airFoil2DEqualsSolverInfo_data();
    void airFoil2DEqualsSolverInfo();
    void transientFirstSolveAndRestart();
    void logText_data();
    void logText();
    void parallelRunLog();
    void cutMidStepThenFollowed();
    void restartLogsMergedByFirstTime();
    void whichFilesAreLogs();
    void followedLog();
    void markersAnywhereInTheText_data();
    void markersAnywhereInTheText();
    void stepsAcrossBlocks_data();
    void stepsAcrossBlocks();
    void memoryPlan_data();
    void memoryPlan();
};

// The log and solverInfo.dat of one run hold the same numbers: the data sets
// are equal value for value, plain and compressed.
void TestSolverLog::airFoil2DEqualsSolverInfo_data() {
    QTest::addColumn<bool>("compressed");
    QTest::newRow("gzip") << true;
    QTest::newRow("plain") << false;
}

void TestSolverLog::airFoil2DEqualsSolverInfo() {
    QFETCH(bool, compressed);
    const QString gz = fixturePath("postProcessing/airFoil2D/log.simpleFoam.gz");
    QTemporaryDir tmp;
    QString log = gz;
    if (!compressed) {
        log = tmp.filePath("log.simpleFoam");
        QVERIFY(writeFile(log, gunzipFile(gz)));
    }
    const MonitorData fromLog = readLog(log);
    const MonitorData fromInfo = readSolverInfo(fixturePath("postProcessing/airFoil2D/solverInfo"));
    QCOMPARE(fromInfo.rowCount, 2000);
    QVERIFY(fromLog.csvKind == DataKind::residuals);
    QCOMPARE(table(fromLog).left(200), table(fromInfo).left(200));
    QCOMPARE(fromLog.columnTitles, fromInfo.columnTitles);
    QCOMPARE(fromLog.rowCount, fromInfo.rowCount);
    for (int k = 1; k <= fromInfo.columnCount; ++k)
        QVERIFY2(std::memcmp(fromLog.rawSeries.column(k).data(),
                             fromInfo.rawSeries.column(k).data(), sizeof(double) * 2001) == 0,
                 fromInfo.columnTitles[std::size_t(k)].c_str());
}

// pisoFoam solves p twice per step; solverInfo holds the first solve. The
// restart log (from time 1) follows the first log: 400 steps in all.
void TestSolverLog::transientFirstSolveAndRestart() {
    const QString cavity = fixturePath("transient/cavity");
    SolverLogSource s = SolverLogSource::ofCase(cavity.toStdString());
    // Named after the log of the latest run.
    QCOMPARE(s.name(), std::string("log.pisoFoam.restart"));
    MonitorData fromLog;
    QVERIFY(s.read(fromLog).ok);
    QCOMPARE(s.name(), std::string("log.pisoFoam.restart"));
    const MonitorData fromInfo = readSolverInfo(cavity + "/postProcessing/solverInfo");
    QCOMPARE(fromInfo.rowCount, 400);
    QCOMPARE(fromLog.rowCount, 400);
    // Fields in order of first solve in the log (Ux, Uy, p, epsilon, k).
    QCOMPARE(fromLog.columnTitles,
             (std::vector<std::string>{"", "Time (s)", "p", "Ux", "Uy", "epsilon", "k"}));
    for (const std::string t : {"Time (s)", "p", "Ux", "Uy", "epsilon", "k"})
        QVERIFY2(columnTitled(fromLog, t) == columnTitled(fromInfo, t), t.c_str());
    QCOMPARE(fromLog.rawSeries.column(2)[1], 1.0);
    QCOMPARE(fromLog.rawSeries.column(1)[200], 1.0);
    QCOMPARE(fromLog.rawSeries.column(1)[201], 1.005);
}

void TestSolverLog::logText_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("several solves per step: the first")
        << kBanner +
               "Time = 1\n\nsmoothSolver:  Solving for Ux, Initial residual = 0.5, Final "
               "residual = 0.01, No Iterations 2\nDICPCG:  Solving for p, Initial residual = "
               "0.25, Final residual = 0.001, No Iterations 9\nDICPCG:  Solving for p, Initial "
               "residual = 0.125, Final residual = 1e-07, No Iterations 30\nExecutionTime = "
               "0.03 s  ClockTime = 0 s\n\nTime = 2\n\nDICPCG:  Solving for p, Initial "
               "residual = 0.0625, Final residual = 0.001, No Iterations 9\nsmoothSolver:  "
               "Solving for Ux, Initial residual = 0.03125, Final residual = 0.01, No "
               "Iterations 2\nExecutionTime = 0.05 s  ClockTime = 0 s\nEnd\n"
        << "Time (s),p,Ux\n1,0.25,0.5\n2,0.0625,0.03125";
    QTest::newRow("late field: 0 before, after the others; omega as w")
        << kBanner +
               "Time = 1\nGAMG:  Solving for p, Initial residual = 1, Final residual = 0.1, "
               "No Iterations 1\nTime = 2\nsmoothSolver:  Solving for omega, Initial residual "
               "= 0.5, Final residual = 0.1, No Iterations 1\nGAMG:  Solving for p, Initial "
               "residual = 0.75, Final residual = 0.1, No Iterations 1\nsmoothSolver:  Solving "
               "for Uz, Initial residual = 0.125, Final residual = 0.1, No Iterations 1\nTime = "
               "3\nsmoothSolver:  Solving for k, Initial residual = 2, Final residual = 0.1, "
               "No Iterations 1\nEnd\n"
        << "Time (s),p,Uz,w,k\n1,1,0,0,0\n2,0.75,0.125,0.5,0\n3,0,0,0,2";
    QTest::newRow("not a finite number: 0")
        << QByteArray(
               "Time = 1\nGAMG:  Solving for p, Initial residual = nan, Final residual = nan, No "
               "Iterations 1000\nsmoothSolver:  Solving for Ux, Initial residual = 1e999, Final "
               "residual "
               "= 0, No Iterations 1\nsmoothSolver:  Solving for Uy, Initial residual = -inf, "
               "Final "
               "residual = 0, No Iterations 1\nsmoothSolver:  Solving for k, Initial residual = x, "
               "Final residual = 0, No Iterations 1\nTime = 2\nEnd\n")
        << "Time (s),p,Ux,Uy,k\n1,0,0,0,0\n2,0,0,0,0";
    QTest::newRow("lines that only look like steps or solves")
        << QByteArray(
               "Time = \nTime = 1\nGAMG:  Solving for p, Initial residual = 0.5, Final residual = "
               "0.1, "
               "No Iterations 1\nTime = nan\nTime = 2 3\nExecutionTime = 2 s  ClockTime = 2 s\n  "
               "Time = "
               "9\nSolving for fluid region bottomWater\nsmoothSolver:  Solving for U, Initial "
               "residual "
               "= (0.1 0.2 0.3), Final residual = (0 0 0), No Iterations 1\nGAMG:  Solving for p, "
               "Initial residual = 0.25, Final residual = 0.1, No Iterations 1\nTime = 0.5s\nTime "
               "= "
               "1e-05\nEnd\n")
        << "Time (s),p\n1,0.5\n0.5,0\n1e-05,0";
    QTest::newRow("CR LF and CR line ends")
        << QByteArray(
               "Time = 1\r\nGAMG:  Solving for p, Initial residual = 0.5, Final residual = 0.1, No "
               "Iterations 1\r\nTime = 2\rGAMG:  Solving for p, Initial residual = 0.25, Final "
               "residual = 0.1, No Iterations 1\rEnd\r")
        << "Time (s),p\n1,0.5\n2,0.25";
    QTest::newRow("a step cut short is held back")
        << QByteArray(
               "Time = 1\nGAMG:  Solving for p, Initial residual = 0.5, Final residual = 0.1, No "
               "Iterations 1\nTime = 2\nGAMG:  Solving for p, Initial residual = 0.25, Final "
               "residual = 0.1, No Iterations 1\nEnd")
        << "Time (s),p\n1,0.5";
}

void TestSolverLog::logText() {
    QFETCH(QByteArray, text);
    QFETCH(QString, expected);
    QTemporaryDir tmp;
    QVERIFY(writeFile(tmp.filePath("log.someFoam"), text));
    QCOMPARE(table(readLog(tmp.filePath("log.someFoam"))), expected);
}

// A parallel run's log: the banner lists the hosts and Pstream's settings, and
// "Finalising parallel run" follows "End". Its three steps are those of the
// serial run's solverInfo.dat.
void TestSolverLog::parallelRunLog() {
    const MonitorData d = readLog(fixturePath("solverlog/log.simpleFoam_parallel_3steps"));
    const MonitorData info = readSolverInfo(fixturePath("postProcessing/airFoil2D/solverInfo"));
    QCOMPARE(d.rowCount, 3);
    QCOMPARE(d.columnTitles, info.columnTitles);
    for (int k = 1; k <= d.columnCount; ++k)
        for (std::size_t r = 1; r <= 3; ++r)
            QCOMPARE(d.rawSeries.column(k)[r], info.rawSeries.column(k)[r]);
}

// The real log cut after two solves of step 4: three steps; once the rest of
// step 4 and the start of step 5 are written, a look appends step 4 exactly as
// the whole log has it.
void TestSolverLog::cutMidStepThenFollowed() {
    QTemporaryDir tmp;
    const QString path = tmp.filePath("log.simpleFoam");
    const QByteArray cut = [] {
        QFile f(fixturePath("solverlog/log.simpleFoam_cut_mid_step"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    QVERIFY(writeFile(path, cut));
    SolverLogSource s({path.toStdString()}, "log");
    MonitorData d;
    QVERIFY(s.read(d).ok);
    QCOMPARE(d.rowCount, 3);
    const QByteArray whole = gunzipFile(fixturePath("postProcessing/airFoil2D/log.simpleFoam.gz"));
    QVERIFY(whole.startsWith(cut));
    const qsizetype step5 = whole.indexOf("\nTime = 5\n");
    QVERIFY(writeFile(path, whole.mid(cut.size(), step5 + 10 - cut.size()), true));
    const SourceLook look = s.look(d);
    QCOMPARE(look.kind, SourceLook::appended);
    QCOMPARE(look.before, 3);
    QCOMPARE(look.added, 1);
    const MonitorData info = readSolverInfo(fixturePath("postProcessing/airFoil2D/solverInfo"));
    for (int k = 1; k <= d.columnCount; ++k)
        QCOMPARE(d.rawSeries.column(k)[4], info.rawSeries.column(k)[4]);
}

// A restart log replaces the times it repeats, whatever the names' order.
void TestSolverLog::restartLogsMergedByFirstTime() {
    QTemporaryDir tmp;
    const auto steps = [](int from, int to, int p) {
        QByteArray t;
        for (int i = from; i <= to; ++i)
            t += "Time = " + QByteArray::number(i) +
                 "\nGAMG:  Solving for p, Initial residual = " + QByteArray::number(p + i) +
                 ", Final residual = 0, No Iterations 1\n";
        return t + "End\n";
    };
    QVERIFY(writeFile(tmp.filePath("case/log.a_restart"), steps(4, 6, 100)));
    QVERIFY(writeFile(tmp.filePath("case/log.b_first"), steps(1, 5, 0)));
    QVERIFY(writeFile(tmp.filePath("case/log.checkMesh"), "Checking geometry...\nEnd\n"));
    SolverLogSource s = SolverLogSource::ofCase(tmp.filePath("case").toStdString());
    QCOMPARE(s.name(), std::string("log.b_first")); // the last by name until it is read
    MonitorData d;
    QVERIFY(s.read(d).ok);
    QCOMPARE(table(d), QString("Time (s),p\n1,1\n2,2\n3,3\n4,104\n5,105\n6,106"));
    QCOMPARE(s.name(), std::string("log.a_restart")); // then the latest run's
}

void TestSolverLog::whichFilesAreLogs() {
    for (const char* n : {"log", "log.simpleFoam", "log.pisoFoam.restart.gz", "log.1"})
        QVERIFY2(isSolverLogName(n), n);
    for (const char* n : {"log.", "logs", "run.log", "Log.simpleFoam", "mylog.txt", ""})
        QVERIFY2(!isSolverLogName(n), n);
    QTemporaryDir tmp;
    QVERIFY(QFile::copy(fixturePath("postProcessing/airFoil2D/log.simpleFoam.gz"),
                        tmp.filePath("log.simpleFoam.gz")));
    QVERIFY(writeFile(tmp.filePath("log.blockMesh"), "Creating block mesh topology\nEnd\n"));
    QVERIFY(writeFile(tmp.filePath("log.checkMesh"), "Time = 0\n\nMesh OK.\n\nEnd\n"));
    QVERIFY(writeFile(tmp.filePath("simpleFoam.log"),
                      "Time = 1\nGAMG:  Solving for p, Initial residual = 1, Final residual = 0, "
                      "No Iterations 1\n"));
    QVERIFY(QDir().mkpath(tmp.filePath("log.folder")));
    const auto found = findSolverLogs(tmp.path().toStdString());
    QCOMPARE(found.size(), std::size_t(1));
    QCOMPARE(QFileInfo(QString::fromStdString(found.front())).fileName(),
             QString("log.simpleFoam.gz"));
    // A log given by itself that holds no solve is refused, naming it.
    MonitorData d;
    SolverLogSource mesh({tmp.filePath("log.checkMesh").toStdString()}, "log.checkMesh");
    const SourceReadResult r = mesh.read(d);
    QVERIFY(!r.ok);
    QVERIFY(QString::fromStdString(r.message).contains("log.checkMesh"));
    QCOMPARE(d.rowCount, 0);
}

// Following: appended steps are added; a line still being written waits; a log
// that shrank or was replaced is read again; a restart log that appears is
// merged; a compressed log is not looked at again.
void TestSolverLog::followedLog() {
    QTemporaryDir tmp;
    const QString path = tmp.filePath("case/log.someFoam");
    const auto step = [](int i, const char* p) {
        return "Time = " + QByteArray::number(i) +
               "\nGAMG:  Solving for p, Initial residual = " + QByteArray(p) +
               ", Final residual = 0, No Iterations 1\n";
    };
    QVERIFY(writeFile(path, kBanner + step(1, "0.5") + step(2, "0.25")));
    SolverLogSource s = SolverLogSource::ofCase(tmp.filePath("case").toStdString());
    s.setGrowthRoom(true);
    MonitorData d;
    QVERIFY(s.read(d).ok);
    QCOMPARE(table(d), QString("Time (s),p\n1,0.5"));
    QCOMPARE(s.look(d).kind, SourceLook::unchanged);

    QVERIFY(writeFile(path, step(3, "0.125") + "Time = 4\nGAMG:  Solving for p, Init", true));
    SourceLook look = s.look(d);
    QCOMPARE(look.kind, SourceLook::appended);
    QCOMPARE(look.added, 2);
    QVERIFY(writeFile(path, "ial residual = 0.0625, Final residual = 0, No Iterations 1\n", true));
    QCOMPARE(s.look(d).kind, SourceLook::unchanged); // step 4 is still open
    QVERIFY(writeFile(path,
                      "smoothSolver:  Solving for k, Initial residual = 2, Final "
                      "residual = 0, No Iterations 1\nEnd\n",
                      true));
    look = s.look(d); // a field first solved in step 4: the columns change
    QCOMPARE(look.kind, SourceLook::reread);
    QCOMPARE(table(d), QString("Time (s),p,k\n1,0.5,0\n2,0.25,0\n3,0.125,0\n4,0.0625,2"));

    // A restart writes a second log from time 3.
    QVERIFY(writeFile(tmp.filePath("case/log.someFoam.restart"),
                      kBanner + step(3, "0.75") + "Time = 3.5\n"));
    look = s.look(d);
    QCOMPARE(look.kind, SourceLook::reread);
    QCOMPARE(table(d), QString("Time (s),p,k\n1,0.5,0\n2,0.25,0\n3,0.75,0"));

    // The restart log shrinks (written anew): read again.
    QVERIFY(writeFile(tmp.filePath("case/log.someFoam.restart"), step(7, "0.5") + "End\n"));
    look = s.look(d);
    QCOMPARE(look.kind, SourceLook::reread);
    QCOMPARE(table(d), QString("Time (s),p,k\n1,0.5,0\n2,0.25,0\n3,0.125,0\n4,0.0625,2\n7,0.5,0"));

    // Written anew by a run whose log begins as the old one did (a solver's
    // banner is longer than the bytes compared at the start) and is longer by
    // the next look: read again, not taken as appended to.
    const QByteArray banner = kBanner + QByteArray(300, '*') + "\n";
    QVERIFY(writeFile(tmp.filePath("case/log.someFoam.restart"),
                      banner + step(3, "0.75") + "Time = 3.5\n"));
    QCOMPARE(s.look(d).kind, SourceLook::reread);
    QCOMPARE(table(d), QString("Time (s),p,k\n1,0.5,0\n2,0.25,0\n3,0.75,0"));
    QVERIFY(writeFile(tmp.filePath("case/log.someFoam.restart"),
                      banner + step(3, "0.6") + step(4, "0.3") + step(5, "0.2") + "End\n"));
    look = s.look(d);
    QCOMPARE(look.kind, SourceLook::reread);
    QCOMPARE(table(d), QString("Time (s),p,k\n1,0.5,0\n2,0.25,0\n3,0.6,0\n4,0.3,0\n5,0.2,0"));

    // A compressed log is read whole once and not looked at again.
    QTemporaryDir gzDir;
    const QString gzPath = gzDir.filePath("log.simpleFoam.gz");
    QVERIFY(QFile::copy(fixturePath("postProcessing/airFoil2D/log.simpleFoam.gz"), gzPath));
    QFile::setPermissions(gzPath, QFile::ReadOwner | QFile::WriteOwner);
    SolverLogSource g({gzPath.toStdString()}, "log.simpleFoam.gz");
    MonitorData gd;
    QVERIFY(g.read(gd).ok);
    QCOMPARE(gd.rowCount, 2000);
    QVERIFY(writeFile(gzPath, "garbage", true));
    QCOMPARE(g.look(gd).kind, SourceLook::unchanged);
    QCOMPARE(gd.rowCount, 2000);
}

// Lines that matter are found by their markers alone: a step's line at the
// very start of the text, "Time = " inside other lines or after a blank, an
// 'S' with an 'f' eight bytes on that is no solve, two solves on one line, a
// step line that is none, "End" with blanks after it and a line that only
// starts with "End". The text is parsed whole and in two parts cut at every
// byte (the part line carried as the reader carries it), so every marker is
// also cut and found at every place of the vector search.
void TestSolverLog::markersAnywhereInTheText_data() {
    QTest::addColumn<QByteArray>("lineEnd");
    QTest::newRow("LF") << QByteArray("\n");
    QTest::newRow("CR LF") << QByteArray("\r\n");
    QTest::newRow("CR") << QByteArray("\r");
}

void TestSolverLog::markersAnywhereInTheText() {
    QFETCH(QByteArray, lineEnd);
    const QByteArrayList lines{
        "Time = 1",
        "smoothSolver:  Solving for Ux, Initial residual = 0.5, Final residual = 0.01, No "
        "Iterations 2",
        "Solving fur Uz, Initial residual = 9, Final residual = 0, No Iterations 1",
        "ExecutionTime = 0.03 s  ClockTime = 0 s",
        "\tTime = 7",
        "  Time = 8",
        "Time = 2 Solving for Uy, Initial residual = 0.125, Final residual = 0, No Iterations 1",
        "GAMG:  Solving for p, Initial residual = 0.25, Final residual = 0.001, No Iterations 9; "
        "Solving for k, Initial residual = 7, Final residual = 0, No Iterations 1",
        "Ending soon",
        "Sum of forces",
        "Time = 2 s",
        "GAMG:  Solving for p, Initial residual = 0.0625, Final residual = 0, No Iterations 1",
        "End \t ",
        "Time = 3",
        "smoothSolver:  Solving for k, Initial residual = 2, Final residual = 0, No Iterations 1",
        "End"};
    const QByteArray text = lines.join(lineEnd) + lineEnd;
    const auto check = [](const SolverLogParser& parser, const QByteArray& how) {
        QVERIFY2(parser.times() == (std::vector<double>{1, 2, 3}), how);
        QVERIFY2(parser.fields() == (std::vector<std::string>{"Ux", "Uy", "p", "k"}), how);
        QVERIFY2(parser.residuals() ==
                     (std::vector<std::vector<double>>{
                         {0.5, 0, 0}, {0.125, 0, 0}, {0.25, 0.0625, 0}, {0, 0, 2}}),
                 how);
    };
    for (qsizetype cut = 0; cut <= text.size(); ++cut) {
        SolverLogParser parser;
        const std::size_t used = parser.parse(std::string_view(text.data(), std::size_t(cut)));
        const QByteArray rest = text.mid(qsizetype(used));
        QCOMPARE(parser.parse(std::string_view(rest.data(), std::size_t(rest.size()))),
                 std::size_t(rest.size()));
        check(parser, "cut at " + QByteArray::number(cut));
        if (QTest::currentTestFailed()) return;
    }
    // Lines before it of every length: the markers at every offset of a 32-byte search.
    for (int n = 0; n < 40; ++n) {
        SolverLogParser parser;
        const QByteArray shifted = QByteArray(n, 'x') + lineEnd + text;
        QCOMPARE(parser.parse(std::string_view(shifted.data(), std::size_t(shifted.size()))),
                 std::size_t(shifted.size()));
        check(parser, "after " + QByteArray::number(n) + " bytes");
    }
}

// A log of several blocks (plain and gzip, LF and CR LF), its steps of every
// length, so the blocks end inside every kind of line and marker.
void TestSolverLog::stepsAcrossBlocks_data() {
    QTest::addColumn<bool>("compressed");
    QTest::addColumn<QByteArray>("lineEnd");
    QTest::newRow("plain LF") << false << QByteArray("\n");
    QTest::newRow("plain CR LF") << false << QByteArray("\r\n");
    QTest::newRow("gzip LF") << true << QByteArray("\n");
}

void TestSolverLog::stepsAcrossBlocks() {
    QFETCH(bool, compressed);
    QFETCH(QByteArray, lineEnd);
    constexpr int steps = 9000;
    QByteArray text = kBanner;
    for (int i = 1; i <= steps; ++i) {
        const QByteArray n = QByteArray::number(i);
        text += "Time = " + n + lineEnd + "GAMG:  Solving for p, Initial residual = " + n +
                ", Final residual = 0, No Iterations 1" + lineEnd + QByteArray(i % 101, '-') +
                lineEnd + "smoothSolver:  Solving for Ux, Initial residual = " + n +
                "e-3, Final residual = 0, No Iterations 1" + lineEnd + "ExecutionTime = " + n +
                " s  ClockTime = 0 s" + lineEnd + lineEnd;
    }
    text += "End" + lineEnd;
    QVERIFY(text.size() > 1500000);
    QTemporaryDir tmp;
    const QString path = writeLog(tmp, text, compressed);
    QVERIFY(!path.isEmpty());
    const MonitorData d = readLog(path);
    QCOMPARE(d.rowCount, steps);
    QCOMPARE(d.columnTitles, (std::vector<std::string>{"", "Time (s)", "p", "Ux"}));
    for (int i = 1; i <= steps; ++i) {
        const auto r = std::size_t(i);
        if (d.rawSeries.column(1)[r] != i || d.rawSeries.column(2)[r] != i ||
            d.rawSeries.column(3)[r] != i / 1000.0)
            QFAIL(qPrintable(QString("row %1: %2, %3, %4")
                                 .arg(i)
                                 .arg(d.rawSeries.column(1)[r])
                                 .arg(d.rawSeries.column(2)[r])
                                 .arg(d.rawSeries.column(3)[r])));
    }
}

void TestSolverLog::memoryPlan_data() {
    QTest::addColumn<bool>("compressed");
    QTest::addColumn<qint64>("sparseTail"); // bytes of nothing after the steps (a plain log)
    QTest::addColumn<quint64>("available"); // memory the read may plan with (0: the system's)
    QTest::newRow("plain, little memory") << false << qint64(0) << quint64(64);
    QTest::newRow("gzip, little memory") << true << qint64(0) << quint64(64);
    // Its first steps promise billions more: no room is reserved for them.
    QTest::newRow("plain, a vast tail") << false << (qint64(1) << 40) << quint64(0);
}

// A log whose steps would not fit in the memory there is is refused with a
// message naming it, before room for them is reserved; the data set stays.
void TestSolverLog::memoryPlan() {
    QFETCH(bool, compressed);
    QFETCH(qint64, sparseTail);
    QFETCH(quint64, available);
    QByteArray text = kBanner;
    for (int i = 1; i <= 3000; ++i)
        text += "Time = " + QByteArray::number(i) +
                "\nGAMG:  Solving for p, Initial residual = 0.5, Final residual = 0, No "
                "Iterations 1\n";
    QTemporaryDir tmp;
    const QString path = writeLog(tmp, text, compressed);
    QVERIFY(!path.isEmpty());
    // A sparse file: its size without its bytes on the disk.
    if (!compressed && sparseTail > 0) QVERIFY(QFile::resize(path, text.size() + sparseTail));
    SolverLogSource s({path.toStdString()}, "log.someFoam");
    MonitorData d;
    d.rowCount = 7;
    SeriesSource& source = s;
    const SourceReadResult r = source.read(d, kDot, available);
    QVERIFY(!r.ok);
    QVERIFY2(r.message.find(path.toStdString()) != std::string::npos, r.message.c_str());
    QVERIFY2(r.message.find("MB of memory") != std::string::npos, r.message.c_str());
    QCOMPARE(d.rowCount, 7);
}

QTEST_APPLESS_MAIN(TestSolverLog)
#include "tst_solverlog.moc"
