// velmora-cli on OpenFOAM's function-object output, as processes: analyze of
// .dat files against the result files exported from them, and watch following
// a case while rows are appended (a shrunk file, the stop criterion, --out,
// SIGTERM and SIGINT). --every 0.2 keeps each run to a few seconds.
#include "support/cliprocess.h"
#include "support/testfiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

using namespace velmora;

namespace {

// A result file cut to its header and first `rows` rows.
QByteArray firstCsvRows(const QByteArray& csv, int rows) {
    const QList<QByteArray> lines = csv.split('\n');
    QByteArray out;
    for (int i = 0; i <= rows && i < lines.size(); ++i)
        out += lines[i] + '\n';
    return out;
}

QByteArray withoutFirstLine(const QByteArray& text) {
    return text.mid(text.indexOf('\n') + 1);
}

CliRun analyze(const QStringList& args) {
    return runCli(QStringList{"analyze"} + args);
}

bool waitForFileText(const QString& path, const QByteArray& text, int ms = 15000) {
    QElapsedTimer t;
    t.start();
    while (!fileBytes(path).contains(text) && t.elapsed() < ms)
        QTest::qWait(50);
    return fileBytes(path).contains(text);
}

} // namespace

class TestFoCli : public QObject {
    Q_OBJECT
  private slots:
    void analyzeSameAsResultFile_data();
    void analyzeSameAsResultFile();
    void analyzeCase();
    void refusals_data();
    void refusals();
    void watchFollowsRows();
    void watchUntilBand();
    void watchUntilTheSourcesNamed_data();
    void watchUntilTheSourcesNamed();
    void watchOutFile();
};

void TestFoCli::analyzeSameAsResultFile_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("csv");
    QTest::addColumn<int>("rows"); // rows of the export the source holds; 0: all
    QTest::addColumn<QStringList>("parameters");
    const QStringList sets[] = {
        {"--ma", "50", "--orsi", "500", "--pct", "1", "2", "4", "8", "16"},
        {"--ma", "20", "--orsi", "200", "--pct", "0.1", "0.5", "1", "2", "5"},
        {"--ma", "100", "--orsi", "1000", "--pct", "0.01", "0.1", "1", "10", "50"}};
    const char* names[] = {"defaults", "20 200", "100 1000"};
    const struct {
        const char* source;
        const char* csv;
        const char* name;
    } pairs[] = {
        {"airFoil2D/forces", "airfoil_forces.csv", "forces"},
        {"airFoil2D/forceCoeffs/0/coefficient.dat", "airfoil_coefficients.csv", "coefficients"},
        {"airFoil2D/solverInfo", "airfoil_residuals.csv", "residuals"}};
    for (const auto& p : pairs)
        for (int i = 0; i < 3; ++i)
            QTest::addRow("%s, %s", p.name, names[i])
                << QString("postProcessing/") + p.source << QString("monitor/") + p.csv << 0
                << sets[i];
    QTest::newRow("restart in two folders") << "postProcessing/restart/forces"
                                            << "monitor/airfoil_forces.csv" << 600 << sets[0];
    QTest::newRow("restart with appended name")
        << "postProcessing/restart/solverInfo"
        << "monitor/airfoil_residuals.csv" << 600 << sets[1];
    QTest::newRow("nested layout") << "postProcessing/nested/forces"
                                   << "monitor/nested_forces.csv" << 0 << sets[0];
    QTest::newRow("nested layout, 20 200") << "postProcessing/nested/forces"
                                           << "monitor/nested_forces.csv" << 0 << sets[1];
}

// The results text of the .dat files is that of the exported result file but
// for the line naming the file and its date.
void TestFoCli::analyzeSameAsResultFile() {
    QFETCH(QString, source);
    QFETCH(QString, csv);
    QFETCH(int, rows);
    QFETCH(QStringList, parameters);
    QTemporaryDir tmp;
    QString csvPath = fixturePath(csv);
    if (rows > 0) {
        csvPath = tmp.filePath("cut.csv");
        QVERIFY(writeFile(csvPath, firstCsvRows(fileBytes(fixturePath(csv)), rows)));
    }
    const CliRun fromCsv = analyze(QStringList{csvPath} + parameters);
    QCOMPARE(fromCsv.code, 0);
    const CliRun fromDat = analyze(QStringList{fixturePath(source)} + parameters);
    QCOMPARE(fromDat.err, QByteArray());
    QCOMPARE(fromDat.code, 0);
    QVERIFY(fromDat.out.startsWith("From CSV file: '"));
    QCOMPARE(withoutFirstLine(fromDat.out), withoutFirstLine(fromCsv.out));
    QVERIFY(fromDat.out.count("\r\n") >= 5);
}

// A case folder: every function object under postProcessing, each after the
// line naming it, with the coloured ranges of each.
void TestFoCli::analyzeCase() {
    QTemporaryDir tmp;
    for (const char* f : {"forces/0/force.dat", "forces/0/moment.dat",
                          "forceCoeffs/0/coefficient.dat", "solverInfo/0/solverInfo.dat"})
        QVERIFY(writeFile(tmp.filePath(QString("case/postProcessing/") + f),
                          fileBytes(fixturePath(QString("postProcessing/airFoil2D/") + f))));
    const CliRun r = analyze({tmp.filePath("case"), "--colours"});
    QCOMPARE(r.code, 0);
    const QString out = QString::fromUtf8(r.out);
    const qsizetype c =
        out.indexOf("==> postProcessing/forceCoeffs <==\r\nFrom CSV file: 'forceCoeffs'");
    const qsizetype f = out.indexOf("==> postProcessing/forces <==\r\nFrom CSV file: 'forces'");
    const qsizetype s =
        out.indexOf("==> postProcessing/solverInfo <==\r\nFrom CSV file: 'solverInfo'");
    QVERIFY2(c == 0 && f > c && s > f, qPrintable(out));
    // The coefficient block is the export's text but for its first line; its
    // coloured ranges count from the start of its own header.
    const QString block = out.mid(c, f - c);
    const qsizetype colours = block.indexOf("\ncolour ") + 1;
    QVERIFY(colours > 0);
    const CliRun coeff = analyze({fixturePath("monitor/airfoil_coefficients.csv")});
    const QString text = block.left(colours).section("\r\n", 2);
    QCOMPARE(text, QString::fromUtf8(withoutFirstLine(coeff.out)));
}

void TestFoCli::refusals_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    QTest::newRow("file of no known kind")
        << QStringList{"analyze", "fo/0/probes.dat"} << 1 << "is not function-object output";
    QTest::newRow("no column line")
        << QStringList{"analyze", "fo/0/force.dat"} << 1 << "force.dat has no column line";
    QTest::newRow("folder without output")
        << QStringList{"analyze", "empty"} << 1 << "No function-object output";
    QTest::newRow("too few rows")
        << QStringList{"analyze", "fc", "--ma", "50", "--orsi", "500"} << 1
        << "Using a moving average over 50 iterations on 3 iterations does not allow results yet";
    QTest::newRow("watch of a missing case")
        << QStringList{"watch", "nowhere", "--every", "0.2"} << 1 << "Can not find";
    QTest::newRow("watch without case") << QStringList{"watch", "--every", "1"} << 2 << "Usage";
    QTest::newRow("watch every 0") << QStringList{"watch", "fc", "--every", "0"} << 2 << "Usage";
    QTest::newRow("watch band 5") << QStringList{"watch", "fc", "--until-band", "5"} << 2
                                  << "Usage";
}

void TestFoCli::refusals() {
    QFETCH(QStringList, args);
    QFETCH(int, code);
    QFETCH(QString, message);
    QTemporaryDir tmp;
    QVERIFY(writeFile(tmp.filePath("fo/0/probes.dat"), "# Probe 0\n1 2\n"));
    QVERIFY(writeFile(tmp.filePath("fo/0/force.dat"), "1\t(1 2 3)\n"));
    QVERIFY(QDir().mkpath(tmp.filePath("empty/0")));
    QVERIFY(writeFile(tmp.filePath("fc/0/coefficient.dat"), "# Time Cd Cl\n1 1 2\n2 1 2\n3 1 2\n"));
    for (int i = 1; i < args.size(); ++i)
        if (!args[i].startsWith("-") && !args[i - 1].startsWith("--"))
            args[i] = tmp.filePath(args[i]);
    const CliRun r = runCli(args);
    QCOMPARE(r.code, code);
    QCOMPARE(r.out, QByteArray());
    const QString err = QString::fromUtf8(r.err);
    QVERIFY2(err.contains(message), qPrintable(err));
}

// The watch prints a text when the rows change and follows the file: rows
// appended, then the file cut back (read again); SIGTERM ends it with exit 0.
void TestFoCli::watchFollowsRows() {
    QTemporaryDir tmp;
    const QByteArray coeff =
        fileBytes(fixturePath("postProcessing/airFoil2D/forceCoeffs/0/coefficient.dat"));
    const QString file = tmp.filePath("case/postProcessing/forceCoeffs/0/coefficient.dat");
    QVERIFY(writeFile(file, firstRows(coeff, 700)));
    // A second source, grown below to see the looks.
    const QString probe = tmp.filePath("case/postProcessing/probe/0/coefficient.dat");
    QVERIFY(writeFile(probe, firstRows(coeff, 640)));
    QProcess p;
    p.start(VELMORA_CLI, {"watch", tmp.filePath("case"), "--every", "0.2"});
    QVERIFY(p.waitForStarted());
    QByteArray out;
    QVERIFY(waitForOutput(p, out, "containing 640 iterations."));
    QVERIFY(out.startsWith("==> postProcessing/forceCoeffs <==\r\nFrom CSV file: 'forceCoeffs'"));
    QVERIFY(out.contains("containing 700 iterations."));

    QFile f(file);
    QVERIFY(f.open(QIODevice::Append));
    const QByteArray rows1000 = firstRows(coeff, 1000);
    f.write(rows1000.mid(firstRows(coeff, 700).size(), 5000)); // part of the rows, cut in a line
    f.flush();
    // The second source grown twice: the look that shows its second growth
    // began after the one that showed the first had ended, so it read the
    // rows cut in a line.
    for (int rows : {650, 660}) {
        QVERIFY(writeFile(probe, firstRows(coeff, rows)));
        QVERIFY(waitForOutput(p, out, "containing " + QByteArray::number(rows) + " iterations."));
    }
    f.write(rows1000.mid(firstRows(coeff, 700).size() + 5000));
    f.close();
    QVERIFY(waitForOutput(p, out, "containing 1000 iterations."));
    // The last text is what analyze gives for the same files.
    const CliRun now = analyze({tmp.filePath("case/postProcessing/forceCoeffs")});
    QCOMPARE(now.code, 0);
    QVERIFY2(out.endsWith(now.out), out.constData());

    QVERIFY(writeFile(file, firstRows(coeff, 600)));
    QVERIFY(waitForOutput(p, out, "containing 600 iterations."));
    QVERIFY(p.state() == QProcess::Running);
    p.terminate(); // SIGTERM
    QVERIFY(p.waitForFinished(5000));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 0);
}

// --until-band 0 keeps watching while a series is outside the smallest range
// and ends with exit 0 once all are within it.
void TestFoCli::watchUntilBand() {
    QTemporaryDir tmp;
    const QByteArray coeff =
        fileBytes(fixturePath("postProcessing/airFoil2D/forceCoeffs/0/coefficient.dat"));
    const QString file = tmp.filePath("case/postProcessing/forceCoeffs/0/coefficient.dat");
    QVERIFY(writeFile(file, firstRows(coeff, 660))); // within 16 %, not yet within 1 %
    QProcess p;
    p.start(VELMORA_CLI, {"watch", tmp.filePath("case"), "--every", "0.2", "--until-band", "0"});
    QVERIFY(p.waitForStarted());
    QByteArray out;
    QVERIFY(waitForOutput(p, out, "containing 660 iterations."));
    QVERIFY(!p.waitForFinished(1200));
    QVERIFY(writeFile(file, coeff));
    QVERIFY(p.waitForFinished(10000));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 0);
    out += p.readAllStandardOutput();
    // The file is rewritten in place, so a look may catch it part-written;
    // the watch ended on rows beyond the 660 that were not yet stable.
    const qsizetype at = out.lastIndexOf("containing ");
    QVERIFY(at >= 0);
    const qsizetype end = out.indexOf(" iterations.", at);
    const int lastRows = out.mid(at + 11, end - at - 11).toInt();
    QVERIFY2(lastRows > 660 && lastRows <= 2000, out.constData());
}

void TestFoCli::watchUntilTheSourcesNamed_data() {
    QTest::addColumn<QStringList>("criterion");
    QTest::addColumn<bool>("ends");
    // The coefficients are within range 0 at 2000; the residuals fall by
    // decades (no range), and their largest initial one at 1500 is p's 9.5874e-07.
    QTest::newRow("every source") << QStringList{"--until-band", "0"} << false;
    QTest::newRow("the coefficients")
        << QStringList{"--until-band", "0", "--on", "forceCoeffs"} << true;
    QTest::newRow("the residuals, named")
        << QStringList{"--until-band", "4", "--on", "solverInfo"} << false;
    QTest::newRow("residuals below 1e-6") << QStringList{"--residuals-below", "1e-6"} << true;
    QTest::newRow("residuals below 9e-7") << QStringList{"--residuals-below", "9e-7"} << false;
    QTest::newRow("both") << QStringList{"--until-band",      "0",   "--on", "forceCoeffs",
                                         "--residuals-below", "1e-6"}
                          << true;
}

// --on counts only the sources it names, --residuals-below the initial
// residuals; the watch ends with exit 0 once the criterion holds.
void TestFoCli::watchUntilTheSourcesNamed() {
    QFETCH(QStringList, criterion);
    QFETCH(bool, ends);
    QTemporaryDir tmp;
    QVERIFY(writeFile(tmp.filePath("case/postProcessing/forceCoeffs/0/coefficient.dat"),
                      fixtureBytes("postProcessing/airFoil2D/forceCoeffs/0/coefficient.dat")));
    const QByteArray resid = fixtureBytes("postProcessing/airFoil2D/solverInfo/0/solverInfo.dat");
    QVERIFY(writeFile(tmp.filePath("case/postProcessing/solverInfo/0/solverInfo.dat"),
                      firstRows(resid, 1500)));
    QProcess p;
    p.start(VELMORA_CLI, QStringList{"watch", tmp.filePath("case"), "--every", "0.2"} + criterion);
    QVERIFY(p.waitForStarted());
    if (ends) {
        QVERIFY(p.waitForFinished(10000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
        return;
    }
    // Both sources analysed, and a few looks after.
    QByteArray out;
    QVERIFY(waitForOutput(p, out, "containing 1500 iterations."));
    QVERIFY(out.contains("containing 2000 iterations."));
    QVERIFY(!p.waitForFinished(1200));
    p.terminate();
    QVERIFY(p.waitForFinished(5000));
}

// --out: the file holds the texts of every source and is replaced whole at each
// change (nothing else left beside it); nothing on standard output; SIGINT
// ends the watch with exit 0.
void TestFoCli::watchOutFile() {
    QTemporaryDir tmp;
    const QByteArray force = fileBytes(fixturePath("postProcessing/airFoil2D/forces/0/force.dat"));
    const QByteArray moment =
        fileBytes(fixturePath("postProcessing/airFoil2D/forces/0/moment.dat"));
    const QString pp = tmp.filePath("case/postProcessing/forces/0/");
    QVERIFY(writeFile(pp + "force.dat", firstRows(force, 600)));
    QVERIFY(writeFile(pp + "moment.dat", firstRows(moment, 600)));
    const QString outFile = tmp.filePath("results/now.txt");
    QVERIFY(QDir().mkpath(tmp.filePath("results")));
    QProcess p;
    p.start(VELMORA_CLI, {"watch", tmp.filePath("case"), "--every", "0.2", "--out", outFile});
    QVERIFY(p.waitForStarted());
    QVERIFY(waitForFileText(outFile, "containing 600 iterations."));
    QVERIFY(writeFile(pp + "force.dat", firstRows(force, 700)));
    QVERIFY(writeFile(pp + "moment.dat", firstRows(moment, 700)));
    QVERIFY(waitForFileText(outFile, "containing 700 iterations."));
    const QByteArray text = fileBytes(outFile);
    QVERIFY(text.startsWith("==> postProcessing/forces <==\r\nFrom CSV file: 'forces'"));
    QCOMPARE(text.count("From CSV file"), 1);
    QCOMPARE(QDir(tmp.filePath("results")).entryList(QDir::Files), QStringList{"now.txt"});
    ::kill(static_cast<pid_t>(p.processId()), SIGINT);
    QVERIFY(p.waitForFinished(5000));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 0);
    QCOMPARE(p.readAllStandardOutput(), QByteArray());
}

QTEST_GUILESS_MAIN(TestFoCli)
#include "tst_focli.moc"
