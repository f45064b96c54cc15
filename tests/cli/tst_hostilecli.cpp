// velmora-cli on hostile files: every job ends within a second with its result
// or a clear message, never a crash, a hang, or a text of a non-finite number.
#include "support/cliprocess.h"
#include "support/unprivileged.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <zlib.h>

#include <thread>
#include <unistd.h>

using namespace velmora;

namespace {

// Sanitizer builds run several times slower; the second is for the normal build.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kSecond = 6000;
#else
constexpr int kSecond = 1000;
#endif

const QByteArray kHeader = "Time (s),p,Ux\r\n";

QByteArray rows(int n, const char* p = "1.5", const char* ux = "2.5") {
    QByteArray out;
    for (int i = 1; i <= n; ++i)
        out += QByteArray::number(i) + "," + p + "," + ux + "\r\n";
    return out;
}

// Fixed pseudo-random bytes, so a failure can be repeated.
QByteArray randomBytes(int n) {
    QRandomGenerator g(20261213);
    QByteArray out(n, '\0');
    for (auto& c : out)
        c = static_cast<char>(g.bounded(256));
    return out;
}

// Steps of a solver log, `n` of them, p and Ux as given (texts), closed by End.
QByteArray logSteps(int n, const char* p = "0.5", const char* ux = "0.25") {
    QByteArray out = "Exec   : simpleFoam\nTime   : 12:57:12\n";
    for (int i = 1; i <= n; ++i)
        out += "Time = " + QByteArray::number(i) +
               "\n\nGAMG:  Solving for p, Initial residual = " + p +
               ", Final residual = 0.01, No Iterations 5\nsmoothSolver:  Solving for Ux, Initial "
               "residual = " +
               ux +
               ", Final residual = 0.01, No Iterations 2\nExecutionTime = 1 s  ClockTime = 1 s\n\n";
    return out + "End\n";
}

QByteArray gzipped(const QByteArray& text) {
    z_stream z{};
    deflateInit2(&z, 6, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    QByteArray out(static_cast<qsizetype>(deflateBound(&z, static_cast<uLong>(text.size()))), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    z.avail_in = static_cast<uInt>(text.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(static_cast<qsizetype>(z.total_out));
    deflateEnd(&z);
    return out;
}

// "nan" or "inf" in any case, outside the file's own name.
bool showsNonFinite(QByteArray text, const QString& name) {
    text.replace(name.toUtf8(), "");
    const QByteArray lower = text.toLower();
    return lower.contains("nan") || lower.contains("inf");
}

} // namespace

class TestHostileCli : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() { QVERIFY(dir_.isValid()); }
    void hostileFiles_data();
    void hostileFiles();
    void fileGrowingWhileRead();
    void logShrinkingWhileWatched();
    void fileWithoutReadPermission();
    void nonFiniteOptions_data();
    void nonFiniteOptions();

  private:
    CliRun run(const QStringList& args);
    QString write(const QString& name, const QByteArray& content);
    QTemporaryDir dir_;
};

CliRun TestHostileCli::run(const QStringList& args) {
    CliCall call;
    call.workingFolder = dir_.path(); // histogram summaries and mesh analyses land here
    call.timeoutMs = 30000;
    return runCli(args, call);
}

QString TestHostileCli::write(const QString& name, const QByteArray& content) {
    QFile f(dir_.filePath(name));
    if (!f.open(QIODevice::WriteOnly)) return {};
    f.write(content);
    return f.fileName();
}

void TestHostileCli::hostileFiles_data() {
    QTest::addColumn<QString>("job");
    QTest::addColumn<QByteArray>("content"); // "<dir>": a folder of that name; "<none>": no file
    QTest::addColumn<int>("code");
    QTest::addColumn<QByteArray>("out"); // a text stdout holds
    QTest::addColumn<QByteArray>("err"); // a text stderr holds
    const QByteArray notResult = "is not a forces, force-coefficient or residual file";
    const QByteArray yHeader = "The first line of the file must be 'yPlus,Area'";
    const QByteArray mesh = "Please put the complete end of the meshing Log";

    QTest::newRow("analyze 10 MB data line")
        << "analyze" << kHeader + "1," + QByteArray(10 << 20, '7') + "\r\n" + rows(40) << 0
        << QByteArray("containing 41 iterations") << QByteArray();
    QTest::newRow("analyze 10,000 header fields")
        << "analyze"
        << "Time (s)," + QByteArray("f,").repeated(10000) + "\r\n" + rows(40) << 1 << QByteArray()
        << notResult;
    QByteArray wide = "1," + QByteArray("1.5,").repeated(10000) + "\r\n";
    QTest::newRow("analyze 10,000 data fields")
        << "analyze" << kHeader + wide.repeated(40) << 0 << QByteArray("  p  1.500_0.%at10i")
        << QByteArray();
    QTest::newRow("analyze random bytes")
        << "analyze" << randomBytes(1 << 16) << 1 << QByteArray() << notResult;
    QTest::newRow("analyze NUL bytes in fields")
        << "analyze" << kHeader + QByteArray("1,\0\0,2\r\n", 9) + rows(40) << 0
        << QByteArray("containing 41 iterations") << QByteArray();
    QByteArray utf16("\xff\xfe");
    for (char c : kHeader + rows(40))
        utf16 += QByteArray(1, c) + QByteArray(1, '\0');
    QTest::newRow("analyze UTF-16 with byte-order mark")
        << "analyze" << utf16 << 1 << QByteArray() << notResult;
    QTest::newRow("analyze header only")
        << "analyze" << kHeader << 1 << QByteArray()
        << QByteArray("There are only 0 iterations of data in the file");
    QTest::newRow("analyze empty") << "analyze" << QByteArray() << 1 << QByteArray()
                                   << QByteArray("There are only 0 iterations of data in the file");
    // Sums beyond the range of a double: the figures have no value and say so.
    QTest::newRow("analyze 1e308 and -1e308")
        << "analyze" << kHeader + rows(40, "1e308", "-1e308") << 0
        << QByteArray("  p  undefined_undefined%at10i") << QByteArray();
    QTest::newRow("analyze nan and inf texts")
        << "analyze" << kHeader + rows(20, "nan", "inf") + rows(20, "-Infinity", "NaN") << 0
        << QByteArray("  p  0.000_100000000%at10i") << QByteArray();
    // A folder is read as a case folder: it holds no function-object output.
    QTest::newRow("analyze directory named like a CSV file")
        << "analyze" << QByteArray("<dir>") << 1 << QByteArray()
        << QByteArray("No function-object output");
    QTest::newRow("analyze file gone before reading")
        << "analyze" << QByteArray("<none>") << 1 << QByteArray() << QByteArray("Can not read");

    QTest::newRow("histogram 10 MB header")
        << "histogram"
        << "yPlus" + QByteArray(10 << 20, 'x') + ",Area\r\n1,2\r\n"
        << 1 << QByteArray() << yHeader;
    QTest::newRow("histogram random bytes")
        << "histogram" << randomBytes(1 << 16) << 1 << QByteArray() << yHeader;
    QTest::newRow("histogram UTF-16 with byte-order mark")
        << "histogram" << QByteArray("\xff\xfey\0P\0l\0u\0s\0,\0A\0r\0e\0a\0\r\0\n\0", 26) << 1
        << QByteArray() << yHeader;
    QTest::newRow("histogram NUL bytes")
        << "histogram" << QByteArray("yPlus,Area\r\n1\0,2\r\n\0\0,\0\r\n", 24) << 0
        << QByteArray("RowsT=2\n") << QByteArray();
    QTest::newRow("histogram header only") << "histogram" << QByteArray("yPlus,Area\r\n") << 0
                                           << QByteArray("ypAveLab=undefined\n") << QByteArray();
    QTest::newRow("histogram 1e308 and -1e308")
        << "histogram" << QByteArray("yPlus,Area\r\n1e308,1e308\r\n1e308,1e308\r\n-1e308,1\r\n")
        << 0 << QByteArray("areaTotLab=undefined\n") << QByteArray();
    QTest::newRow("histogram nan and inf texts")
        << "histogram" << QByteArray("yPlus,Area\r\nnan,inf\r\n-Infinity,NaN\r\n1,1\r\n") << 0
        << QByteArray("ypCellAveLab=0.333\n") << QByteArray();
    // A folder is read as an OpenFOAM case: it holds no mesh.
    QTest::newRow("histogram directory named like a CSV file")
        << "histogram" << QByteArray("<dir>") << 1 << QByteArray()
        << QByteArray("is no OpenFOAM case");

    QTest::newRow("meshlog 10 MB line")
        << "meshlog" << QByteArray(10 << 20, 'p') << 1 << QByteArray() << mesh;
    // Solver logs: the job "analyze log" names the file log.hostN, "analyze log gz" log.hostN.gz.
    const QByteArray noLog = "is not a solver log";
    QTest::newRow("log binary noise")
        << "analyze log" << randomBytes(1 << 16) << 1 << QByteArray() << noLog;
    QTest::newRow("log 10 MB line")
        << "analyze log" << logSteps(3) + QByteArray(10 << 20, 'x') + "\n" + logSteps(30) << 0
        << QByteArray("containing 33 iterations.") << QByteArray();
    QTest::newRow("log Time = with no number")
        << "analyze log"
        << "Time = \nGAMG:  Solving for p, Initial residual = 9, Final residual = 1, No "
           "Iterations 1\nTime = s\n" +
               logSteps(30)
        << 0 << QByteArray("containing 30 iterations.") << QByteArray();
    QTest::newRow("log nan and 1e999 residuals")
        << "analyze log" << logSteps(20, "nan", "1e999") + logSteps(20, "-nan", "-1e999") << 0
        << QByteArray("containing 40 iterations.") << QByteArray();
    const QByteArray packed = gzipped(logSteps(200));
    QTest::newRow("log gzip") << "analyze log gz" << packed << 0
                              << QByteArray("containing 200 iterations.") << QByteArray();
    QTest::newRow("log gzip cut short") << "analyze log gz" << packed.left(packed.size() / 2) << 1
                                        << QByteArray() << QByteArray("cut short");
    QTest::newRow("meshlog random bytes")
        << "meshlog" << randomBytes(1 << 16) << 1 << QByteArray() << mesh;
}

void TestHostileCli::hostileFiles() {
    QFETCH(QString, job);
    QFETCH(QByteArray, content);
    QFETCH(int, code);
    QFETCH(QByteArray, out);
    QFETCH(QByteArray, err);

    // A fresh name per case, free of "nan" and "inf".
    static int n = 0;
    QString name = QString("host%1.csv").arg(++n);
    if (job.startsWith("analyze log")) {
        name = QString("log.host%1").arg(n) + (job.endsWith(" gz") ? ".gz" : "");
        job = "analyze";
    }
    const QString path = dir_.filePath(name);
    if (content == "<dir>")
        QVERIFY(QDir(dir_.path()).mkdir(name));
    else if (content != "<none>")
        QVERIFY(!write(name, content).isEmpty());
    QStringList args{job, path};
    if (job == "analyze")
        args << "--ma"
             << "5"
             << "--orsi"
             << "10";
    if (job == "meshlog")
        args << "--most"
             << "3";

    const CliRun r = run(args);
    QVERIFY2(r.finished, "did not end");
    QCOMPARE(r.status, QProcess::NormalExit);
    // The second is of processor time, which other work on the machine does not
    // stretch; the wall clock only guards against a wait that uses none.
    QVERIFY2(r.cpuMs < kSecond, qPrintable(QString("took %1 ms of CPU").arg(r.cpuMs)));
    QVERIFY2(r.ms < 10 * kSecond, qPrintable(QString("took %1 ms").arg(r.ms)));
    QCOMPARE(r.code, code);
    QVERIFY2(r.out.contains(out), r.out.left(400).constData());
    QVERIFY2(r.err.contains(err), r.err.left(400).constData());
    QVERIFY2(!showsNonFinite(r.out, name), r.out.left(400).constData());
    // A message repeats at most a short excerpt of the file's text.
    QVERIFY2(r.err.size() < 2000, qPrintable(QString("%1 bytes of message").arg(r.err.size())));
    if (code != 0) QVERIFY(!r.err.isEmpty());
    if (job == "histogram" && code == 0) {
        // The summary file beside the CSV holds no non-finite text either.
        const QString summary =
            QString::fromUtf8(r.out.mid(r.out.indexOf("summary=") + 8).trimmed());
        QFile f(dir_.filePath(summary));
        QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(summary));
        QVERIFY(!showsNonFinite(f.readAll(), name));
    }
}

void TestHostileCli::fileGrowingWhileRead() {
    // A solver keeps appending rows while the file is analysed: the rows counted
    // are read, later ones are not, and the analysis is whole. The program ends
    // while rows still come, and within a second of processor time (which other
    // work on the machine does not stretch; the wall clock only guards against
    // a wait that uses none).
    const QString path = write("growing.csv", kHeader + rows(40));
    QVERIFY(!path.isEmpty());
    QFile f(path);
    QVERIFY(f.open(QIODevice::Append));
    constexpr int kLastRow = 200000;
    const qint64 cpuBefore = childrenCpuMs();
    QProcess p;
    QElapsedTimer clock;
    clock.start();
    p.start(VELMORA_CLI, {"analyze", path, "--ma", "5", "--orsi", "10"});
    QVERIFY(p.waitForStarted());
    int i = 41;
    while (p.state() != QProcess::NotRunning && i <= kLastRow) {
        f.write(QByteArray::number(i++) + ",1.5,2.5\r\n");
        f.flush();
        p.waitForFinished(0);
    }
    const bool endedWhileGrowing = p.state() == QProcess::NotRunning;
    if (!endedWhileGrowing) QVERIFY(p.waitForFinished(10 * kSecond));
    const qint64 cpu = childrenCpuMs() - cpuBefore;
    QVERIFY2(endedWhileGrowing,
             qPrintable(QString("still running after %1 rows, %2 ms of CPU").arg(i - 1).arg(cpu)));
    QVERIFY2(cpu < kSecond, qPrintable(QString("%1 ms of CPU").arg(cpu)));
    QVERIFY2(clock.elapsed() < 10 * kSecond, qPrintable(QString("%1 ms").arg(clock.elapsed())));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 0);
    const QByteArray out = p.readAllStandardOutput();
    QVERIFY2(out.contains("  p  1.500_0.%at10i"), out.constData());
    QVERIFY(!showsNonFinite(out, "growing.csv"));
}

// The file is not readable to the program, also when the tests run as root
// (the program then runs as the user nobody).
void TestHostileCli::fileWithoutReadPermission() {
    UnprivilegedRun program;
    QVERIFY(program.prepare(VELMORA_CLI));
    QFile locked(QDir(program.folder()).filePath("locked.csv"));
    QVERIFY(locked.open(QIODevice::WriteOnly));
    QVERIFY(locked.write(kHeader + rows(40)) > 0);
    locked.close();
    QVERIFY(QFile::setPermissions(locked.fileName(), QFileDevice::WriteOwner));
    const QString path = locked.fileName();

    // The histogram would write its summary into the working folder.
    const auto runAs = [&](const QStringList& args) { return program.run(args, 30000); };
    const CliRun r = runAs({"analyze", path, "--ma", "5", "--orsi", "10"});
    QVERIFY(r.finished);
    QCOMPARE(r.status, QProcess::NormalExit);
    QVERIFY2(r.code == 1, r.err.constData());
    QVERIFY2(r.err.startsWith("Can not read " + path.toUtf8()), r.err.constData());
    QCOMPARE(r.out, QByteArray());
    const CliRun h = runAs({"histogram", path});
    QVERIFY(h.finished);
    QCOMPARE(h.code, 1);
    QVERIFY2(h.err.contains("locked.csv"), h.err.constData());
}

void TestHostileCli::nonFiniteOptions_data() {
    QTest::addColumn<QStringList>("args"); // "FILE": a result file, "CASE": a case folder
    QTest::addColumn<int>("code");
    QTest::addColumn<QByteArray>("err"); // how stderr starts
    const QByteArray usage = "Usage: velmora-cli watch";
    // The watch's own numbers: anything but a finite number in range is wrong usage.
    for (const char* k : {"nan", "-nan", "NaN", "inf", "-inf", "1e999", "2.5", "-1", "+1", " 1"})
        QTest::newRow(qPrintable(QString("--until-band '%1'").arg(k)))
            << QStringList{"watch", "CASE", "--until-band", k} << 2 << usage;
    for (const char* s : {"nan", "-nan", "inf", "-inf", "1e999", "0", "-0.5", "86401"})
        QTest::newRow(qPrintable(QString("--every '%1'").arg(s)))
            << QStringList{"watch", "CASE", "--every", s} << 2 << usage;
    for (const char* r : {"nan", "inf", "-inf", "1e999", "0", "-1e-6", "small"})
        QTest::newRow(qPrintable(QString("--residuals-below '%1'").arg(r)))
            << QStringList{"watch", "CASE", "--residuals-below", r} << 2 << usage;
    for (const char* on : {"", ",", "forces1,", ",log", "forces1,,log"})
        QTest::newRow(qPrintable(QString("--on '%1'").arg(on)))
            << QStringList{"watch", "CASE", "--until-band", "0", "--on", on} << 2 << usage;
    QTest::newRow("--stop without a criterion")
        << QStringList{"watch", "CASE", "--stop"} << 2 << usage;
    QTest::newRow("--on without a range")
        << QStringList{"watch", "CASE", "--on", "forces1", "--residuals-below", "1e-5"} << 2
        << usage;

    // The parameters go through the panel's check and its messages.
    const QByteArray maBox = "The box \"# of Iterations in moving average filter\" holds \"";
    const QByteArray orsiBox = "The box \"# of Iterations for ORSI % calculations\" holds \"";
    for (const char* job : {"analyze", "watch"}) {
        const QString file = QString(job) == "watch" ? "CASE" : "FILE";
        for (const char* v : {"nan", "inf", "-inf"}) {
            QTest::newRow(qPrintable(QString("%1 --ma %2").arg(job, v)))
                << QStringList{job, file, "--ma", v} << 1 << maBox + v;
            QTest::newRow(qPrintable(QString("%1 --orsi %2").arg(job, v)))
                << QStringList{job, file, "--orsi", v} << 1 << orsiBox + v;
            QTest::newRow(qPrintable(QString("%1 --pct ... %2").arg(job, v)))
                << QStringList{job, file, "--pct", "1", "2", "4", "8", v} << 1
                << QByteArray("The box \"Largest percentage range to isolate (%)\" holds \"") + v;
        }
        QTest::newRow(qPrintable(QString("%1 --ma 1e999").arg(job)))
            << QStringList{job, file, "--ma", "1e999"} << 1 << maBox + "1e999";
        QTest::newRow(qPrintable(QString("%1 --orsi 1e999").arg(job)))
            << QStringList{job, file, "--orsi", "1e999"} << 1 << orsiBox + "1e999";
        QTest::newRow(qPrintable(QString("%1 --ma 1e300").arg(job)))
            << QStringList{job, file, "--ma", "1e300"} << 1 << QByteArray("The box \"# of Iter");
    }
    for (const char* v : {"nan", "inf", "1e999"})
        QTest::newRow(qPrintable(QString("histogram --poi %1").arg(v)))
            << QStringList{"histogram", "YPLUS", "--poi", v, "1", "2", "3", "4", "5"} << 1
            << QByteArray("POI 1 does not read as a number ('") + v;
    // The most layers is read leniently, as the question box reads it: a word
    // that is no number is 0, below the best guess.
    for (const char* v : {"nan", "inf", "1e999", "-1e999"})
        QTest::newRow(qPrintable(QString("meshlog --most %1").arg(v)))
            << QStringList{"meshlog", "MESHLOG", "--most", v} << 1
            << QByteArray("Can't have Most Layers less than my best guess");
    QTest::newRow("meshlog --most 1e300")
        << QStringList{"meshlog", "MESHLOG", "--most", "1e300"} << 1
        << QByteArray("The most layers per face typed (1e300) is too large");
}

// Numbers given on the command line that are not finite, or beyond every
// range, never reach a conversion to an integer: the watch's own options are
// wrong usage, the others are refused with the message the windows give.
void TestHostileCli::nonFiniteOptions() {
    QFETCH(QStringList, args);
    QFETCH(int, code);
    QFETCH(QByteArray, err);
    const QString fixtures = VELMORA_FIXTURES;
    const QString caseFolder = dir_.filePath("optcase");
    QVERIFY(QDir().mkpath(caseFolder + "/postProcessing/fc/0"));
    QVERIFY(
        !write("optcase/postProcessing/fc/0/coefficient.dat", "# Time Cd Cl\n1 1 2\n2 1 2\n3 1 2\n")
             .isEmpty());
    QVERIFY(!write("options.csv", kHeader + rows(40)).isEmpty());
    args.replaceInStrings(QRegularExpression("^CASE$"), caseFolder);
    args.replaceInStrings(QRegularExpression("^FILE$"), dir_.filePath("options.csv"));
    args.replaceInStrings(QRegularExpression("^YPLUS$"), fixtures + "/yplus/yplus_motorBike.csv");
    args.replaceInStrings(QRegularExpression("^MESHLOG$"),
                          fixtures + "/meshlog/motorBikeCoarse_parallel.log");
    const CliRun r = run(args);
    QVERIFY2(r.finished, "did not end");
    QCOMPARE(r.status, QProcess::NormalExit);
    QCOMPARE(r.code, code);
    QCOMPARE(r.out, QByteArray());
    QVERIFY2(r.err.startsWith(err), r.err.left(400).constData());
}

// A followed log cut to part of a line, then written anew shorter: the watch
// reads it again from the start each time and goes on; no crash, no stale rows.
void TestHostileCli::logShrinkingWhileWatched() {
    QVERIFY(QDir(dir_.path()).mkpath("shrink/system"));
    QVERIFY(!write("shrink/system/controlDict", "application simpleFoam;\n").isEmpty());
    QVERIFY(!write("shrink/log.simpleFoam", logSteps(60)).isEmpty());
    // A second case, grown to see the looks: its text comes from a look that
    // read it after it grew.
    QVERIFY(QDir(dir_.path()).mkpath("probe/postProcessing/fc/0"));
    const auto coefficients = [](int n) {
        QByteArray out = "# Time Cd Cl\n";
        for (int i = 1; i <= n; ++i)
            out += QByteArray::number(i) + " 1.5 2.5\n";
        return out;
    };
    QVERIFY(!write("probe/postProcessing/fc/0/coefficient.dat", coefficients(25)).isEmpty());
    QProcess p;
    p.start(VELMORA_CLI, {"watch", dir_.filePath("shrink"), dir_.filePath("probe"), "--every",
                          "0.1", "--ma", "5", "--orsi", "10"});
    QVERIFY(p.waitForStarted());
    QByteArray out;
    QVERIFY(waitForOutput(p, out, "containing 60 iterations."));
    QVERIFY(waitForOutput(p, out, "containing 25 iterations."));
    QVERIFY(!write("shrink/log.simpleFoam", "Time = 1\nGAMG:  Solving for p, Ini").isEmpty());
    // The probe grown twice: the look that shows its second growth began after
    // the one that showed the first had ended, so after the cut.
    for (int steps : {26, 27}) {
        QVERIFY(!write("probe/postProcessing/fc/0/coefficient.dat", coefficients(steps)).isEmpty());
        QVERIFY(waitForOutput(p, out, "containing " + QByteArray::number(steps) + " iterations."));
    }
    QVERIFY(!write("shrink/log.simpleFoam", logSteps(40, "0.125")).isEmpty());
    QVERIFY(waitForOutput(p, out, "containing 40 iterations."));
    QVERIFY(p.state() == QProcess::Running);
    p.terminate();
    QVERIFY(p.waitForFinished(5000));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 0);
    QVERIFY(!out.toLower().contains("nan") && !out.toLower().contains("inf"));
}

QTEST_GUILESS_MAIN(TestHostileCli)
#include "tst_hostilecli.moc"
