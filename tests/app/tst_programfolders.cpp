// Where the program keeps the user's files, decided by its layout: installed
// (<prefix>/bin beside <prefix>/share/velmora/) it uses the user's data folder,
// which the first start creates with OldCSVs and nothing else; any other
// layout keeps everything beside the executable. The installed program's
// folder is never written, whatever its permissions; velmora-cli reads
// MonParms.txt from the same folder as the windows.
#include "support/monitorsession.h"

#include "app/poiboxes.h"
#include "common/ui/filelist.h"
#include "common/ui/folderlist.h"
#include "common/ui/programvalues.h"
#include "histogram/ui/histogramarea.h"
#include "support/cliprocess.h"
#include "support/scriptedtoolkit.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace velmora;

namespace {

QString slash(const QString& folder) {
    return QDir::toNativeSeparators(folder) + QDir::separator();
}

QStringList entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                                  QDir::Name);
}

// An installed layout under `root`: prefix/bin and prefix/share/velmora with
// the ReadMe; the user's data folder under root/xdg.
struct Installed {
    explicit Installed(const QString& root)
        : bin(root + "/prefix/bin"), share(root + "/prefix/share/velmora"),
          data(root + "/xdg/velmora") {
        QDir().mkpath(bin);
        QDir().mkpath(share);
        writeFile(share + "/ReadMe.txt", "ReadMe\r\n");
        qputenv("XDG_DATA_HOME", QFile::encodeName(root + "/xdg"));
    }
    QString bin, share, data;
};

QString cli() {
    return QStringLiteral(VELMORA_CLI);
}

} // namespace

class TestProgramFolders : public QObject {
    Q_OBJECT
  private slots:
    void layouts_data();
    void layouts();
    void installedProgramUsesUserDataFolder();
    void buildFolderKeepsFilesBesideProgram();
    void cliReadsMonParmsFromSameFolder();
};

// By layout only: a folder named bin with share/velmora beside it.
void TestProgramFolders::layouts_data() {
    QTest::addColumn<QStringList>("folders"); // made under a fresh root
    QTest::addColumn<QString>("exe");
    QTest::addColumn<bool>("installed");
    QTest::newRow("build folder") << QStringList{"build"} << "build" << false;
    QTest::newRow("prefix") << QStringList{"usr/bin", "usr/share/velmora"} << "usr/bin" << true;
    QTest::newRow("prefix, trailing separator")
        << QStringList{"opt/v/bin", "opt/v/share/velmora"} << "opt/v/bin/" << true;
    QTest::newRow("bin without share/velmora")
        << QStringList{"usr/bin", "usr/share/other"} << "usr/bin" << false;
    QTest::newRow("share/velmora beside a folder not named bin")
        << QStringList{"usr/libexec", "usr/share/velmora"} << "usr/libexec" << false;
    QTest::newRow("copied folder holding share/velmora")
        << QStringList{"copy/share/velmora"} << "copy" << false;
}

void TestProgramFolders::layouts() {
    QFETCH(QStringList, folders);
    QFETCH(QString, exe);
    QFETCH(bool, installed);
    QTemporaryDir root;
    for (const QString& f : folders)
        QVERIFY(QDir().mkpath(root.filePath(f)));
    const QString user = root.filePath("home/.local/share/velmora");
    const ProgramFolders got = programFoldersFor(root.filePath(exe), user);
    QCOMPARE(got.installed, installed);
    QCOMPARE(isInstalledLayout(root.filePath(exe)), installed);
    const QString exeFolder = QDir::cleanPath(root.filePath(exe));
    if (installed) {
        QCOMPARE(got.appDir, slash(user));
        QCOMPARE(got.docDir, slash(QDir::cleanPath(exeFolder + "/../share/velmora")));
    } else {
        QCOMPARE(got.appDir, slash(exeFolder));
        QCOMPARE(got.docDir, slash(exeFolder));
    }
}

// Installed: the data folder is created with OldCSVs only; the lists, the
// current folder, the watched folder and MonParms.txt are there; help opens
// from share/velmora; closing writes POIs-last.txt there and nothing beside
// the program; the next start restores it.
void TestProgramFolders::installedProgramUsesUserDataFolder() {
    QTemporaryDir root;
    const Installed in(root.path());
    ScriptedToolkit tk;
    {
        MonitorSession s(tk, in.bin);
        QCOMPARE(entries(in.data), QStringList{"OldCSVs"});
        QCOMPARE(s.state.appDir, slash(in.data));
        QCOMPARE(s.window.histogramArea()->dir1()->path(), in.data);
        QCOMPARE(s.window.histogramArea()->file1()->path(), in.data);
        QCOMPARE(QDir::currentPath(), in.data);
        auto* shown = s.window.findChild<QLabel*>("watchedFolderLab");
        QVERIFY(shown && shown->isVisibleTo(&s.panel()));
        QVERIFY2(shown->text().contains(QDir::toNativeSeparators(in.data)),
                 qPrintable(shown->text()));

        s.window.histogramArea()->viewReadMe()->click();
        QCOMPARE(tk.openedTexts, QStringList{QDir::toNativeSeparators(in.share + "/ReadMe.txt")});
        s.window.histogramArea()->howTo(0)->click();
        QCOMPARE(tk.openedDocuments.last(), QDir::toNativeSeparators(in.share + "/MakingCSVs.jpg"));

        // The watched folder is the data folder: a result file dropped there is
        // analysed and archived into its OldCSVs.
        QVERIFY(writeFile(in.data + "/forces.csv", resultFile("Time (s),FO Cd,FO Cl", 2, 1200)));
        s.switchOn();
        s.tick();
        QVERIFY(s.resultsText().contains("containing 1200 iterations."));
        QCOMPARE(entries(in.data + "/OldCSVs"), QStringList{"forces.csv"});

        s.window.histogramArea()->pVal(0)->setText("0.05");
        s.window.close();
    }
    QVERIFY(QFile::exists(in.data + "/POIs-last.txt"));
    QCOMPARE(entries(in.bin), QStringList());
    QCOMPARE(entries(in.share), QStringList{"ReadMe.txt"});

    QVERIFY(writeFile(in.data + "/MonParms.txt", monParms(20, 300)));
    MonitorSession again(tk, in.bin);
    QCOMPARE(again.window.histogramArea()->pVal(0)->text(), QStringLiteral("0.05"));
    QCOMPARE(again.panel().maItsTB()->text(), QStringLiteral("20"));
    QCOMPARE(again.panel().peItsTB()->text(), QStringLiteral("300"));
}

// A build or copied folder, writable: everything stays beside the program as
// described, the data folder is not touched and the panel shows no path.
void TestProgramFolders::buildFolderKeepsFilesBesideProgram() {
    QTemporaryDir root;
    const QString build = root.filePath("build");
    QVERIFY(QDir().mkpath(build));
    qputenv("XDG_DATA_HOME", QFile::encodeName(root.filePath("xdg")));
    ScriptedToolkit tk;
    {
        MonitorSession s(tk, build);
        QCOMPARE(s.state.appDir, slash(build));
        QCOMPARE(s.state.docDir, slash(build));
        QCOMPARE(s.window.histogramArea()->dir1()->path(), build);
        auto* shown = s.window.findChild<QLabel*>("watchedFolderLab");
        QVERIFY(shown && !shown->isVisibleTo(&s.panel()));
        s.window.close();
    }
    QCOMPARE(entries(build), (QStringList{"OldCSVs", "POIs-last.txt"}));
    QVERIFY(!QFileInfo::exists(root.filePath("xdg")));
}

// velmora-cli copied into an installed layout reads MonParms.txt from the
// user's data folder, and from beside itself in any other layout: its text is
// the one the same parameters give on the command line.
void TestProgramFolders::cliReadsMonParmsFromSameFolder() {
    QTemporaryDir root;
    const Installed in(root.path());
    const QString build = root.filePath("build");
    QVERIFY(QDir().mkpath(build) && QDir().mkpath(in.data));
    QVERIFY(QFile::copy(cli(), in.bin + "/velmora-cli"));
    QVERIFY(QFile::copy(cli(), build + "/velmora-cli"));
    QVERIFY(writeFile(in.data + "/MonParms.txt", monParms(20, 300)));
    QVERIFY(writeFile(build + "/MonParms.txt", monParms(30, 200)));
    const QString csv = QString(VELMORA_FIXTURES) + "/monitor/airfoil_coefficients.csv";

    const auto run = [&csv](const QString& program, const QStringList& args) {
        CliCall call;
        call.program = program;
        const CliRun run = runCli(QStringList{"analyze", csv} + args, call);
        return run.code == 0 ? run.out : QByteArray("failed");
    };
    const QStringList pct{"--pct", "1", "2", "4", "8", "16"};
    const QByteArray installed = run(in.bin + "/velmora-cli", {});
    QCOMPARE(installed, run(cli(), QStringList{"--ma", "20", "--orsi", "300"} + pct));
    const QByteArray besides = run(build + "/velmora-cli", {});
    QCOMPARE(besides, run(cli(), QStringList{"--ma", "30", "--orsi", "200"} + pct));
    QVERIFY(installed != besides);
    QCOMPARE(entries(in.bin), QStringList{"velmora-cli"});
}

QTEST_MAIN(TestProgramFolders)
#include "tst_programfolders.moc"
