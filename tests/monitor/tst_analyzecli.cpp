// velmora-cli analyze on small result files: the results text as the results
// window holds it, the coloured ranges, and the refusals.
#include "support/cliprocess.h"

#include <QDateTime>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace velmora;

// Each test runs the analyze command through runCli and checks the exit code, standard output and
// standard error that come back in the CliRun.
class TestAnalyzeCli : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void stableForcesFile();
    void refusals_data();
    void refusals();

  private:
    CliRun run(const QStringList& args);
    QString write(const QString& name, const QByteArray& content);
    // Holds the result files written once in initTestCase; every test resolves its file names
    // against this folder, so those files must exist before any test runs.
    QTemporaryDir dir_;
};

// Prefixes the subcommand, so each test and data row lists only the arguments after it.
CliRun TestAnalyzeCli::run(const QStringList& args) {
    return runCli(QStringList{"analyze"} + args);
}

// Returns an empty string when the file cannot be opened, which initTestCase checks with isEmpty;
// the number of bytes written is not checked.
QString TestAnalyzeCli::write(const QString& name, const QByteArray& content) {
    QFile f(dir_.filePath(name));
    if (!f.open(QIODevice::WriteOnly)) return {};
    f.write(content);
    return f.fileName();
}

void TestAnalyzeCli::initTestCase() {
    QVERIFY(dir_.isValid());
    // A forces file whose analysed columns 8 and 9 stay constant: every spread
    // is 0, so band 0 is first met one iteration after the ORSI window.
    QByteArray forces("Time (s),POx,POy,POz,VFx,VFy,VFz,TFx,TFy\r\n");
    // Thirty rows numbered 1 to 30 in the first column, so the expected text reports 30 iterations
    // and the last cell reads at30i.
    for (int r = 1; r <= 30; ++r)
        forces += QByteArray::number(r) + ",-2.554825e+03,1,2,3,4,5,2.000000e+00,5.000000e-01\r\n";
    QVERIFY(!write("forces.csv", forces).isEmpty());
    // A zero-byte file, which the "empty file" row expects to be reported as 0 iterations.
    QVERIFY(!write("empty.csv", "").isEmpty());
    // Its header is not the forces header, which the "y+ file" row expects to be refused as not a
    // forces file.
    QVERIFY(!write("yplus.csv", "yPlus,Area\r\n1,2\r\n").isEmpty());
}

void TestAnalyzeCli::stableForcesFile() {
    const QString file = dir_.filePath("forces.csv");
    const CliRun r =
        run({file, "--ma", "2", "--orsi", "10", "--pct", "1", "2", "4", "8", "16", "--colours"});
    QCOMPARE(r.code, 0);
    QCOMPARE(r.err, QByteArray());
    // The date is built the same way the expected text shows it: the file's modification time in
    // the system locale's short format, so the comparison holds under any locale.
    const QString date =
        QLocale::system().toString(QFileInfo(file).lastModified(), QLocale::ShortFormat);
    const QString text =
        "From CSV file: 'forces' dated: " + date +
        " containing 30 iterations.\r\n"
        "Showing % stable values over 10 iterations using a moving average over 2 iterations.\r\n"
        "  TFx 2.000_0.%at10i         2.000_0.%at11i 2.000_0.%at30i \r\n"
        "  TFy 0.500_0.%at10i         0.500_0.%at11i 0.500_0.%at30i \r\n"
        "\r\n";
    // startsWith, because the colour lines follow the text on standard output.
    const QString out = QString::fromUtf8(r.out);
    QVERIFY2(out.startsWith(text), qPrintable(out));
    // One coloured range per reached band cell: band 0 in green.
    const int first = int(text.indexOf("2.000_0.%at11i"));
    const int second = int(text.indexOf("0.500_0.%at11i"));
    // The comparison is exact, so these two lines are the only ranges: the at10i and at30i cells
    // get no colour.
    QCOMPARE(out.mid(text.size()),
             QString("colour %1 14 0,192,0\ncolour %2 14 0,192,0\n").arg(first).arg(second));
}

void TestAnalyzeCli::refusals_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    // Usage errors exit with 2 and files that are refused exit with 1; messages without a final
    // newline are matched only as a part of standard error.
    QTest::newRow("no file") << QStringList{"--ma", "2"} << 2 << "Usage";
    QTest::newRow("unknown option") << QStringList{"forces.csv", "--fast"} << 2 << "Usage";
    QTest::newRow("four percentages")
        << QStringList{"forces.csv", "--pct", "1", "2", "3", "4"} << 2 << "Usage";
    QTest::newRow("window of 1")
        << QStringList{"forces.csv", "--ma", "1"} << 1
        << "2 is the minimum value for Moving Average iterations.... Please use a number >= 2 \n";
    // Both refusals are expected together and in this order: one for the moving average window and
    // one for the ORSI window.
    QTest::newRow("too few rows")
        << QStringList{"forces.csv", "--ma", "50", "--orsi", "500"} << 1
        << "Using a moving average over 50 iterations on 30 iterations does not allow results yet, "
           "need 21 more iterations of input data.\n"
           "There are only 30 iterations of data in the file and we are looking for 500 iteration "
           "stable results so I skipped this file\n";
    QTest::newRow("empty file")
        << QStringList{"empty.csv", "--orsi", "500"} << 1
        << "There are only 0 iterations of data in the file and we are looking for 500 iteration "
           "stable results so I skipped this file\n";
    QTest::newRow("y+ file") << QStringList{"yplus.csv"} << 1 << "is not a forces";
    QTest::newRow("missing file") << QStringList{"missing.csv"} << 1 << "Can not read";
}

void TestAnalyzeCli::refusals() {
    QFETCH(QStringList, args);
    QFETCH(int, code);
    QFETCH(QString, message);
    // QFETCH gives a local copy, so only this run sees the names resolved into the temporary
    // folder; "missing.csv" becomes a path that does not exist.
    for (auto& a : args)
        if (a.endsWith(".csv")) a = dir_.filePath(a);
    const CliRun r = run(args);
    QCOMPARE(r.code, code);
    // A refusal writes nothing to standard output.
    QCOMPARE(r.out, QByteArray());
    const QString err = QString::fromUtf8(r.err);
    // A final newline marks a row whose message must match standard error whole.
    if (message.endsWith('\n'))
        QCOMPARE(err, message);
    else
        QVERIFY2(err.contains(message), qPrintable(err));
}

QTEST_GUILESS_MAIN(TestAnalyzeCli)
#include "tst_analyzecli.moc"
