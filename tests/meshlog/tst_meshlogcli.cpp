// velmora-cli meshlog run as a process in a temporary current folder.
#include "common/core/textfile.h"
#include "meshlog/core/layertable.h"
#include "support/cliprocess.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace velmora;

namespace {

QString fixturePath(const char* name) {
    return QString(VELMORA_FIXTURES) + "/meshlog/" + name;
}

CliRun meshlog(const QString& folder, const QStringList& args) {
    CliCall call;
    call.workingFolder = folder;
    const CliRun run = runCli(QStringList{"meshlog"} + args, call);
    if (!run.finished) qFatal("velmora-cli did not finish");
    return run;
}

} // namespace

class TestMeshlogCli : public QObject {
    Q_OBJECT
  private slots:
    void printsThePanelTextAndWritesTheFile();
    void rejectedInputs_data();
    void rejectedInputs();
};

void TestMeshlogCli::printsThePanelTextAndWritesTheFile() {
    QTemporaryDir dir;
    const QString log = fixturePath("motorBikeCoarse_parallel.log");
    const CliRun run = meshlog(dir.path(), {log, "--most", "4"});
    QCOMPARE(run.code, 0);
    QVERIFY(run.err.isEmpty());

    // What the panel would show for the same paste and the same answer.
    const auto text = readWholeFile(log.toStdString());
    QVERIFY(text.has_value());
    const LayerAnalysis a = analyseMeshLog(
        *text,
        [](const std::string&, const std::string&) { return std::optional<std::string>("4"); }, {},
        Separators{".", ","});
    QCOMPARE(run.out, QByteArray::fromStdString(a.shownText));
    QVERIFY(run.out.contains("*** Weighted Average Layers per Face = 1.32 out of 4 perfect layers "
                             "over 3682 faces\r\n*** Percent of perfect layering = 33.1%\r\n"));

    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"34742v400.txt"});
    QFile file(dir.filePath("34742v400.txt"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), run.out + "\r\n");
}

void TestMeshlogCli::rejectedInputs_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("errStart");
    const QString bike = fixturePath("motorBikeCoarse_parallel_cut_edge_crlf.log");
    QTest::newRow("below the best guess") << QStringList{bike, "--most", "2"} << 1
                                          << "Can't have Most Layers less than my best guess\n";
    QTest::newRow("serial log")
        << QStringList{fixturePath("motorBikeCoarse_serial.log")} << 1
        << "Can not find 'Finalising parallel run' in the Windows Clipboard";
    QTest::newRow("missing file") << QStringList{fixturePath("nothing-here.log")} << 1 << "";
    QTest::newRow("no file") << QStringList{} << 2 << "Usage:";
    QTest::newRow("--most without a value") << QStringList{bike, "--most"} << 2 << "Usage:";
    QTest::newRow("unknown option") << QStringList{bike, "--fast"} << 2 << "Usage:";
    QTest::newRow("two files") << QStringList{bike, bike} << 2 << "Usage:";
}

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

QTEST_GUILESS_MAIN(TestMeshlogCli)
#include "tst_meshlogcli.moc"
