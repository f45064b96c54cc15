// velmora-cli on several cases at once, as processes: analyze and watch of
// case folders given side by side and of a sweep folder (a folder of cases),
// a case that appears while the sweep is watched, a broken case reported once
// while the others go on, --until-band over every case and --summary.
// --every 0.2 keeps each run to a few seconds.
#include "support/cliprocess.h"
#include "support/testfiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace velmora;

namespace {

int dataRows(const QByteArray& dat) {
    int n = 0;
    for (const QByteArray& line : dat.split('\n'))
        if (!line.isEmpty() && !line.startsWith('#')) ++n;
    return n;
}

QByteArray coefficients() {
    return fileBytes(fixturePath("postProcessing/airFoil2D/forceCoeffs/0/coefficient.dat"));
}

// A case under `root` with forceCoeffs output of the first `rows` rows (all: 0).
bool writeCoeffCase(const QString& root, const QString& name, int rows) {
    const QByteArray c = coefficients();
    return writeFile(root + "/" + name + "/system/controlDict", "application simpleFoam;\n") &&
           writeFile(root + "/" + name + "/postProcessing/forceCoeffs/0/coefficient.dat",
                     rows ? firstRows(c, rows) : c);
}

// A case with forces and solverInfo output of the fixture run.
bool writeForceCase(const QString& root, const QString& name) {
    const QString pp = root + "/" + name + "/postProcessing/";
    const QString fx = fixturePath("postProcessing/airFoil2D/");
    return writeFile(pp + "forces/0/force.dat", fileBytes(fx + "forces/0/force.dat")) &&
           writeFile(pp + "forces/0/moment.dat", fileBytes(fx + "forces/0/moment.dat")) &&
           writeFile(pp + "solverInfo/0/solverInfo.dat",
                     fileBytes(fx + "solverInfo/0/solverInfo.dat"));
}

// A case whose coefficient file has no column line, so it cannot be read.
bool writeBrokenCase(const QString& root, const QString& name) {
    return writeFile(root + "/" + name + "/postProcessing/forceCoeffs/0/coefficient.dat",
                     "# written by something else\n1 2 3\n2 2 3\n");
}

} // namespace

class TestSweepCli : public QObject {
    Q_OBJECT
  private slots:
    void analyzeSeveralCasesAsEachAlone();
    void analyzeSweepFolder();
    void watchSweepTakesUpNewCasesAndSaysBrokenOnce();
    void untilBandWaitsForEveryCase();
    void summaryIntoOutFile();
};

// Each case's sources come after a line naming the case as given and the
// source; each text is the one analyze gives for that source alone.
void TestSweepCli::analyzeSeveralCasesAsEachAlone() {
    QTemporaryDir tmp;
    QVERIFY(writeCoeffCase(tmp.path(), "a", 700));
    QVERIFY(writeForceCase(tmp.path(), "b"));
    const QString a = tmp.filePath("a"), b = tmp.filePath("b");
    const CliRun both = runCli({"analyze", a, b});
    QCOMPARE(both.code, 0);
    QByteArray expected;
    for (const QString& source : {a + "/postProcessing/forceCoeffs", b + "/postProcessing/forces",
                                  b + "/postProcessing/solverInfo"}) {
        const CliRun alone = runCli({"analyze", source});
        QCOMPARE(alone.code, 0);
        expected += "==> " + source.toUtf8() + " <==\r\n" + alone.out;
    }
    QCOMPARE(both.out, expected);
    // One case alone keeps its heading without the case.
    const CliRun one = runCli({"analyze", b});
    QVERIFY(one.out.startsWith("==> postProcessing/forces <==\r\n"));
}

// A sweep folder stands for its cases, named by their subfolders; a broken
// case is reported and the others are printed; a subfolder that is no case
// is passed over.
void TestSweepCli::analyzeSweepFolder() {
    QTemporaryDir tmp;
    const QString sweep = tmp.filePath("sweep");
    QVERIFY(writeCoeffCase(sweep, "aoa04", 0));
    QVERIFY(writeCoeffCase(sweep, "aoa08", 700));
    QVERIFY(writeBrokenCase(sweep, "aoa12"));
    QVERIFY(QDir().mkpath(sweep + "/notes"));
    const CliRun r = runCli({"analyze", sweep});
    QCOMPARE(r.code, 1);
    const QList<QByteArray> headings = [&] {
        QList<QByteArray> h;
        for (const QByteArray& line : r.out.split('\n'))
            if (line.startsWith("==> ")) h << line;
        return h;
    }();
    QCOMPARE(headings, (QList<QByteArray>{"==> aoa04/postProcessing/forceCoeffs <==\r",
                                          "==> aoa08/postProcessing/forceCoeffs <==\r"}));
    QVERIFY(r.out.contains("containing 2000 iterations."));
    QVERIFY(r.out.contains("containing 700 iterations."));
    QVERIFY2(r.err.contains("aoa12"), r.err.constData());
}

// The watch of a sweep: cases present at the start, a case created later, a
// broken case said once over many looks while the others go on.
void TestSweepCli::watchSweepTakesUpNewCasesAndSaysBrokenOnce() {
    QTemporaryDir tmp;
    const QString sweep = tmp.filePath("sweep");
    QVERIFY(writeCoeffCase(sweep, "c1", 600));
    QVERIFY(writeBrokenCase(sweep, "c2"));
    QProcess p;
    p.start(VELMORA_CLI, {"watch", sweep, "--every", "0.2"});
    QVERIFY(p.waitForStarted());
    QByteArray out;
    QVERIFY(waitForOutput(p, out, "containing 600 iterations."));
    QVERIFY(out.startsWith("==> c1/postProcessing/forceCoeffs <==\r\n"));

    QVERIFY(writeCoeffCase(sweep, "c3", 650));
    QVERIFY(waitForOutput(p, out, "containing 650 iterations."));
    QVERIFY(out.contains("==> c3/postProcessing/forceCoeffs <==\r\n"));
    // More looks at the broken case: each text of c1 grown comes from a look
    // that started after the rows were written.
    for (int rows : {800, 850, 900, 950}) {
        QVERIFY(writeCoeffCase(sweep, "c1", rows));
        QVERIFY(waitForOutput(p, out, "containing " + QByteArray::number(rows) + " iterations."));
    }
    p.terminate();
    QVERIFY(p.waitForFinished(5000));
    QCOMPARE(p.exitCode(), 0);
    const QByteArray err = p.readAllStandardError();
    // One line, naming the case and source, over all the looks.
    QCOMPARE(err.count('\n'), 1);
    QVERIFY2(err.startsWith("c2/postProcessing/forceCoeffs: "), err.constData());
}

// --until-band over all cases: a case not started yet, and then one still
// outside the smallest range, keep it going; it ends once all are within.
void TestSweepCli::untilBandWaitsForEveryCase() {
    QTemporaryDir tmp;
    QVERIFY(writeCoeffCase(tmp.path(), "done", 0)); // within the smallest range at its end
    QVERIFY(writeFile(tmp.filePath("later/system/controlDict"), "application simpleFoam;\n"));
    QProcess p;
    p.start(VELMORA_CLI, {"watch", tmp.filePath("done"), tmp.filePath("later"), "--every", "0.2",
                          "--until-band", "0"});
    QVERIFY(p.waitForStarted());
    QByteArray out;
    QVERIFY(waitForOutput(p, out, "containing 2000 iterations."));
    QVERIFY(!p.waitForFinished(1200));                 // "later" has no output yet
    QVERIFY(writeCoeffCase(tmp.path(), "later", 660)); // within 16 %, not yet within 1 %
    QVERIFY(waitForOutput(p, out, "containing 660 iterations."));
    QVERIFY(!p.waitForFinished(1200));
    QVERIFY(writeCoeffCase(tmp.path(), "later", 0));
    QVERIFY(p.waitForFinished(10000));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 0);
}

// --summary with --out: the file holds one line per case and source (case,
// source, iterations, worst band at the last iteration), sorted, and is
// replaced after each look that changed something.
void TestSweepCli::summaryIntoOutFile() {
    QTemporaryDir tmp;
    const QString sweep = tmp.filePath("sweep");
    QVERIFY(writeCoeffCase(sweep, "b", 0));
    QVERIFY(writeForceCase(sweep, "a"));
    QVERIFY(writeFile(sweep + "/c/system/controlDict", "application simpleFoam;\n"));
    const QString outFile = tmp.filePath("summary.txt");
    QProcess p;
    p.start(VELMORA_CLI, {"watch", sweep, "--every", "0.2", "--summary", "--out", outFile});
    QVERIFY(p.waitForStarted());
    const int coeffRows = dataRows(coefficients());
    const int forceRows =
        dataRows(fileBytes(fixturePath("postProcessing/airFoil2D/forces/0/force.dat")));
    const int residualRows =
        dataRows(fileBytes(fixturePath("postProcessing/airFoil2D/solverInfo/0/solverInfo.dat")));
    QElapsedTimer t;
    t.start();
    while (!fileBytes(outFile).contains("b\t") && t.elapsed() < 20000)
        QTest::qWait(50);
    QList<QByteArray> lines = fileBytes(outFile).split('\n');
    QCOMPARE(lines.size(), 5); // four lines and the empty rest
    QVERIFY(lines[0].startsWith("a\tforces\t" + QByteArray::number(forceRows) + "\t"));
    QVERIFY(lines[1].startsWith("a\tsolverInfo\t" + QByteArray::number(residualRows) + "\t"));
    QCOMPARE(lines[2], "b\tforceCoeffs\t" + QByteArray::number(coeffRows) + "\t0\t-");
    QCOMPARE(lines[3], QByteArray("c\t-\t0\t-\t-"));
    // The band, then the run's state: these cases have no solver log.
    for (int i = 0; i < 2; ++i)
        QVERIFY2(lines[i].split('\t').size() == 5 &&
                     QByteArray("012345").contains(lines[i].split('\t')[3]) &&
                     lines[i].endsWith("\t-"),
                 lines[i].constData());

    QVERIFY(writeCoeffCase(sweep, "c", 660));
    t.restart();
    while (!fileBytes(outFile).contains("c\tforceCoeffs") && t.elapsed() < 20000)
        QTest::qWait(50);
    lines = fileBytes(outFile).split('\n');
    QCOMPARE(lines.size(), 5);
    QVERIFY2(lines[3].startsWith("c\tforceCoeffs\t660\t"), lines[3].constData());
    const QByteArray band = lines[3].split('\t').value(3);
    QVERIFY2(band.size() == 1 && band[0] >= '1' && band[0] <= '4',
             lines[3].constData()); // within 16 %, not 1 %
    p.terminate();
    QVERIFY(p.waitForFinished(5000));
    QCOMPARE(p.exitCode(), 0);
    QCOMPARE(p.readAllStandardOutput(), QByteArray());
}

QTEST_GUILESS_MAIN(TestSweepCli)
#include "tst_sweepcli.moc"
