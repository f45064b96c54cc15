// velmora-cli on solver logs, as processes: analyze of a log (plain and gzip)
// against analyze of the solverInfo.dat of the same run, a case whose logs are
// one more source, logs that are refused, and watch following a log while the
// solver writes it.
#include "support/cliprocess.h"
#include "support/testfiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <zlib.h>

using namespace velmora;

namespace {

QByteArray withoutFirstLine(const QByteArray& text) {
    return text.mid(text.indexOf('\n') + 1);
}

// The text of one source in the output of a case: from its line to the next.
QByteArray block(const QByteArray& out, const QByteArray& label) {
    const qsizetype at = out.indexOf("==> " + label + " <==\r\n");
    if (at < 0) return {};
    const qsizetype from = at + label.size() + 10;
    const qsizetype next = out.indexOf("==> ", from);
    return out.mid(from, next < 0 ? -1 : next - from);
}

// The table lines of a results text, sorted: the fields after p, Ux, Uy come
// in the order of first solve in a log, in file order in solverInfo.dat.
QList<QByteArray> sortedLines(const QByteArray& text) {
    QList<QByteArray> lines = withoutFirstLine(text).split('\n');
    std::sort(lines.begin(), lines.end());
    return lines;
}

} // namespace

class TestLogCli : public QObject {
    Q_OBJECT
  private slots:
    void analyzeLogSameAsSolverInfo_data();
    void analyzeLogSameAsSolverInfo();
    void analyzeCaseWithLogs();
    void refusedLogs_data();
    void refusedLogs();
    void watchFollowsLog();
};

void TestLogCli::analyzeLogSameAsSolverInfo_data() {
    QTest::addColumn<bool>("compressed");
    QTest::newRow("gzip") << true;
    QTest::newRow("plain") << false;
}

// The text of analyze is that of the solverInfo.dat line for line, but for
// the first line, which names the file.
void TestLogCli::analyzeLogSameAsSolverInfo() {
    QFETCH(bool, compressed);
    QTemporaryDir tmp;
    QString log = fixturePath("postProcessing/airFoil2D/log.simpleFoam.gz");
    if (!compressed) {
        const QString plain = tmp.filePath("log.simpleFoam");
        QVERIFY(writeFile(plain, gunzipFile(log)));
        log = plain;
    }
    const CliRun fromLog = runCli({"analyze", log});
    QCOMPARE(fromLog.code, 0);
    QVERIFY(fromLog.out.startsWith("From CSV file: 'log.simpleFoam' dated: "));
    const CliRun fromInfo = runCli({"analyze", fixturePath("postProcessing/airFoil2D/solverInfo")});
    QCOMPARE(fromInfo.code, 0);
    QCOMPARE(withoutFirstLine(fromLog.out), withoutFirstLine(fromInfo.out));
    QVERIFY(fromLog.out.contains("\r\n  nuTilda "));
}

// A transient case: its logs (a run and its restart, merged) are a source
// beside its solverInfo output, and the two give the same table.
void TestLogCli::analyzeCaseWithLogs() {
    const CliRun r = runCli({"analyze", fixturePath("transient/cavity")});
    QCOMPARE(r.code, 0);
    // Named after the log of the latest run, the restart.
    const QByteArray logs = block(r.out, "log.pisoFoam.restart");
    const QByteArray info = block(r.out, "postProcessing/solverInfo");
    QVERIFY2(logs.startsWith("From CSV file: 'log.pisoFoam.restart' dated: "),
             r.out.left(300).constData());
    QVERIFY(logs.contains(" containing 400 iterations."));
    QVERIFY(info.contains(" containing 400 iterations."));
    QCOMPARE(sortedLines(logs), sortedLines(info));
}

void TestLogCli::refusedLogs_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message");
    QTest::newRow("a meshing log") << "log.checkMesh" << QByteArray("Time = 0\nMesh OK.\nEnd\n")
                                   << "log.checkMesh is not a solver log";
    const QByteArray gz = [] {
        QFile f(fixturePath("postProcessing/airFoil2D/log.simpleFoam.gz"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    QTest::newRow("a gzip log cut short") << "log.simpleFoam.gz" << gz.left(gz.size() / 2)
                                          << "log.simpleFoam.gz: the compressed file is cut short";
}

void TestLogCli::refusedLogs() {
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    QTemporaryDir tmp;
    QVERIFY(writeFile(tmp.filePath(name), content));
    const CliRun r = runCli({"analyze", tmp.filePath(name)});
    QCOMPARE(r.code, 1);
    QCOMPARE(r.out, QByteArray());
    QVERIFY2(QString::fromUtf8(r.err).contains(message), r.err.constData());
}

// watch CASE follows the solver's log: the text of the steps written so far,
// then of the steps appended, ending as analyze of the whole log.
void TestLogCli::watchFollowsLog() {
    QTemporaryDir tmp;
    const QByteArray whole = gunzipFile(fixturePath("postProcessing/airFoil2D/log.simpleFoam.gz"));
    const qsizetype step801 = whole.indexOf("\nTime = 801\n") + 1;
    QVERIFY(step801 > 0);
    const QString log = tmp.filePath("case/log.simpleFoam");
    QVERIFY(writeFile(tmp.filePath("case/system/controlDict"), "application simpleFoam;\n"));
    QVERIFY(writeFile(log, whole.left(step801 + 20)));
    QProcess p;
    p.start(VELMORA_CLI, {"watch", tmp.filePath("case"), "--every", "0.2"});
    QVERIFY(p.waitForStarted());
    QByteArray out;
    QVERIFY(waitForOutput(p, out, "containing 800 iterations."));
    QVERIFY(out.startsWith("==> log.simpleFoam <==\r\nFrom CSV file: 'log.simpleFoam'"));
    QFile f(log);
    QVERIFY(f.open(QIODevice::Append));
    f.write(whole.mid(step801 + 20));
    f.close();
    QVERIFY(waitForOutput(p, out, "containing 2000 iterations."));
    const CliRun now = runCli({"analyze", log});
    QCOMPARE(now.code, 0);
    QVERIFY(out.endsWith(now.out));
    p.terminate();
    QVERIFY(p.waitForFinished(5000));
    QCOMPARE(p.exitCode(), 0);
}

QTEST_MAIN(TestLogCli)
#include "tst_logcli.moc"
