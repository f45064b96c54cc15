// velmora-cli meshlog run as a process in a temporary current folder.
#include "common/core/textfile.h"
#include "meshlog/core/layertable.h"
#include "support/cliprocess.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace velmora;

namespace {

// Joins the fixture name onto the meshlog folder under VELMORA_FIXTURES. The name is not checked
// here, so a missing fixture shows up only when the CLI fails on it.
QString fixturePath(const char* name) {
    return QString(VELMORA_FIXTURES) + "/meshlog/" + name;
}

// Runs "velmora-cli meshlog" with the given folder as the current folder, so any analysis file the
// CLI writes lands there. A run that never finishes aborts the whole test binary through qFatal
// instead of failing one test.
CliRun meshlog(const QString& folder, const QStringList& args) {
    CliCall call;
    call.workingFolder = folder;
    const CliRun run = runCli(QStringList{"meshlog"} + args, call);
    if (!run.finished) qFatal("velmora-cli did not finish");
    return run;
}

// A copy of a fixture log, gzip-compressed by the system's gzip.
bool gzipTo(const QString& from, const QString& to) {
    // gzip -c compresses standard input to standard output, and both are redirected to files here.
    // waitForFinished returns false when the process never started or timed out, so either case,
    // or a non-zero exit, gives false.
    QProcess gzip;
    gzip.setStandardInputFile(from);
    gzip.setStandardOutputFile(to);
    gzip.start("gzip", {"-c"});
    return gzip.waitForFinished() && gzip.exitCode() == 0;
}

// Everything a run shows and writes: exit code, both streams and the files of
// its current folder with their contents.
QString outcome(const CliRun& run, const QString& folder) {
    QString files;
    // Only regular files are listed, in QDir's default name order, so two runs that write the same
    // files give the same string.
    for (const QString& name : QDir(folder).entryList(QDir::Files)) {
        QFile f(QDir(folder).filePath(name));
        // A file that cannot be opened is left out without any error.
        if (f.open(QIODevice::ReadOnly)) files += name + ":" + f.readAll() + "\n";
    }
    // Comparing this one string for two runs compares the exit code, stdout, stderr and the
    // written files at once.
    return QString::number(run.code) + "\n" + run.out + "\n" + run.err + "\n" + files;
}

} // namespace

class TestMeshlogCli : public QObject {
    Q_OBJECT
  private slots:
    void printsThePanelTextAndWritesTheFile();
    void rejectedInputs_data();
    void rejectedInputs();
    void caseGivesWhatItsLogGives_data();
    void caseGivesWhatItsLogGives();
    void caseWithoutLayerTable();
};

void TestMeshlogCli::printsThePanelTextAndWritesTheFile() {
    QTemporaryDir dir;
    const QString log = fixturePath("motorBikeCoarse_parallel.log");
    // "--most 4" gives the answer to the question about the most layers per face, which the panel
    // asks interactively.
    const CliRun run = meshlog(dir.path(), {log, "--most", "4"});
    QCOMPARE(run.code, 0);
    QVERIFY(run.err.isEmpty());

    // What the panel would show for the same paste and the same answer.
    const auto text = readWholeFile(log.toStdString());
    QVERIFY(text.has_value());
    // Runs the same analysis in-process, with a question callback that always answers "4" and the
    // dot and comma separators. The CLI's stdout must equal its shownText byte for byte.
    const LayerAnalysis a = analyseMeshLog(
        *text,
        [](const std::string&, const std::string&) { return std::optional<std::string>("4"); }, {},
        Separators{".", ","});
    QCOMPARE(run.out, QByteArray::fromStdString(a.shownText));
    // Worked figures: 1.32 layers on average out of 4 gives about 0.331, shown as 33.1%. The CLI's
    // output lines end in CR LF.
    QVERIFY(run.out.contains("*** Weighted Average Layers per Face = 1.32 out of 4 perfect layers "
                             "over 3682 faces\r\n*** Percent of perfect layering = 33.1%\r\n"));

    // The name is the mesh identifier: the cell count, "v", then the count of non-space characters
    // that the panel test spells out. It must be the only file written.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"34742v400.txt"});
    QFile file(dir.filePath("34742v400.txt"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The saved file is stdout plus one more CR LF.
    QCOMPARE(file.readAll(), run.out + "\r\n");
}

// Exit code 1 means the arguments parsed but the analysis refused them. Exit code 2 with a usage
// text means a bad command line. errStart is only a prefix, so the empty one for a missing file
// accepts any non-empty stderr.
void TestMeshlogCli::rejectedInputs_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("errStart");
    const QString bike = fixturePath("motorBikeCoarse_parallel_cut_edge_crlf.log");
    // The best guess for this log is above 2, so "--most 2" is refused with the same text the
    // panel shows.
    QTest::newRow("below the best guess") << QStringList{bike, "--most", "2"} << 1
                                          << "Can't have Most Layers less than my best guess\n";
    // A serial log lacks the parallel marker. The message speaks of the Windows Clipboard even
    // though a file was given.
    QTest::newRow("serial log")
        << QStringList{fixturePath("motorBikeCoarse_serial.log")} << 1
        << "Can not find 'Finalising parallel run' in the Windows Clipboard";
    QTest::newRow("missing file") << QStringList{fixturePath("nothing-here.log")} << 1 << "";
    QTest::newRow("no file") << QStringList{} << 2 << "Usage:";
    QTest::newRow("--most without a value") << QStringList{bike, "--most"} << 2 << "Usage:";
    QTest::newRow("unknown option") << QStringList{bike, "--fast"} << 2 << "Usage:";
    QTest::newRow("two files") << QStringList{bike, bike} << 2 << "Usage:";
}

// Every refused run must print nothing on stdout, something on stderr, and leave its current
// folder empty.
void TestMeshlogCli::rejectedInputs() {
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QString, errStart);
    QTemporaryDir dir;
    const CliRun run = meshlog(dir.path(), args);
    QCOMPARE(run.code, exitCode);
    QVERIFY(run.out.isEmpty());
    QVERIFY(!run.err.isEmpty());
    QVERIFY2(run.err.startsWith(errStart.toUtf8()), run.err.constData());
    QVERIFY(QDir(dir.path()).isEmpty()); // nothing written
}

// meshlog CASE prints, writes and exits as meshlog FILE does for the log the
// case holds: plain or gzip, serial (refused alike) or parallel; of several
// logs the newest with a table, of several tables in one log the last.
void TestMeshlogCli::caseGivesWhatItsLogGives_data() {
    QTest::addColumn<QStringList>("logs");     // fixture names, oldest first; ".gz": compressed
    QTest::addColumn<QString>("expectedFrom"); // the fixture meshlog FILE is run on
    QTest::newRow("parallel") << QStringList{"motorBikeCoarse_parallel.log"}
                              << "motorBikeCoarse_parallel.log";
    QTest::newRow("parallel, gzip")
        << QStringList{"motorBikeCoarse_parallel.log.gz"} << "motorBikeCoarse_parallel.log";
    QTest::newRow("face zone") << QStringList{"addLayersToFaceZone_parallel.log"}
                               << "addLayersToFaceZone_parallel.log";
    QTest::newRow("serial") << QStringList{"motorBikeCoarse_serial.log"}
                            << "motorBikeCoarse_serial.log";
    QTest::newRow("serial, gzip") << QStringList{"motorBikeCoarse_serial.log.gz"}
                                  << "motorBikeCoarse_serial.log";
    QTest::newRow("the newest of two")
        << QStringList{"addLayersToFaceZone_parallel.log", "motorBikeCoarse_parallel.log"}
        << "motorBikeCoarse_parallel.log";
    QTest::newRow("the last table of a log")
        << QStringList{"addLayersToFaceZone_parallel.log+motorBikeCoarse_parallel.log"}
        << "motorBikeCoarse_parallel.log";
}

// Fills a case folder with log.snappyHexMeshN files (N is the index). It then runs meshlog on the
// case and meshlog on the expected fixture from two separate empty current folders, and compares
// everything each run shows and writes.
void TestMeshlogCli::caseGivesWhatItsLogGives() {
    QFETCH(QStringList, logs);
    QFETCH(QString, expectedFrom);
    QTemporaryDir caseDir, fromCase, fromFile;
    for (int i = 0; i < logs.size(); ++i) {
        QString name = logs[i];
        const bool gz = name.endsWith(".gz");
        // The fixture name loses ".gz", but the target keeps it, so the case holds a compressed
        // log.
        if (gz) name.chop(3);
        const QString target =
            caseDir.filePath("log.snappyHexMesh" + QString::number(i) + (gz ? ".gz" : ""));
        if (gz) {
            QVERIFY(gzipTo(fixturePath(name.toUtf8()), target));
        } else {
            QByteArray joined; // "a+b": one log holding both, one after the other
            for (const QString& part : name.split('+')) {
                QFile f(fixturePath(part.toUtf8()));
                QVERIFY(f.open(QIODevice::ReadOnly));
                joined += f.readAll();
            }
            QFile out(target);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(joined);
        }
        // Older logs first, a second apart, whatever the file system's clock.
        QFile f(target);
        QVERIFY(f.open(QIODevice::ReadWrite));
        // The file must be open to set its time. Offsets of i-10 seconds give two logs now-10 s
        // and now-9 s, which is independent of write order and timestamp granularity.
        QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(i - 10),
                              QFileDevice::FileModificationTime));
    }
    const CliRun byCase = meshlog(fromCase.path(), {caseDir.path()});
    const CliRun byFile = meshlog(fromFile.path(), {fixturePath(expectedFrom.toUtf8())});
    // Guards against two runs that both print nothing and would compare equal trivially.
    QVERIFY(!byCase.out.isEmpty() || !byCase.err.isEmpty());
    QCOMPARE(outcome(byCase, fromCase.path()), outcome(byFile, fromFile.path()));
    // Only the log files remain in the case, so the CLI wrote nothing there.
    QCOMPARE(QDir(caseDir.path()).entryList(QDir::Files).size(), logs.size()); // case untouched
}

// First an empty case folder, then one whose log has the parallel marker but no layer table. Both
// exit with 1.
void TestMeshlogCli::caseWithoutLayerTable() {
    QTemporaryDir caseDir, cwd;
    CliRun run = meshlog(cwd.path(), {caseDir.path()});
    QCOMPARE(run.code, 1);
    QVERIFY2(run.err.contains("holds no snappyHexMesh log"), run.err.constData());

    // A log without the table of layers obtained (a meshing run without layers).
    QFile log(QDir(caseDir.path()).filePath("log.snappyHexMesh"));
    QVERIFY(log.open(QIODevice::WriteOnly));
    // "Finalising parallel run" is present so that the serial refusal does not fire first.
    log.write("Create time\nFinalising parallel run\nEnd\n");
    log.close();
    run = meshlog(cwd.path(), {caseDir.path()});
    QCOMPARE(run.code, 1);
    QVERIFY2(run.err.contains("holds a layer table"), run.err.constData());
    QVERIFY(run.out.isEmpty());
    QVERIFY(QDir(cwd.path()).isEmpty());
}

QTEST_GUILESS_MAIN(TestMeshlogCli)
#include "tst_meshlogcli.moc"
