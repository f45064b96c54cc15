// The main window's start-up, activation, panels, help buttons and lists, on a
// program folder of the test's own.
#include "support/monitorsession.h"
#include "support/windowsession.h"

#include "app/poiboxes.h"
#include "common/ui/clicklabel.h"
#include "common/ui/filelist.h"
#include "common/ui/folderlist.h"
#include "common/ui/twips.h"
#include "histogram/ui/histogramarea.h"
#include "meshlog/ui/meshlogpanel.h"
#include "monitor/ui/monitoringpanel.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace velmora;

namespace {
// Caption while no panel is shown; the monitoring test expects it back after its panel closes.
const QString kTitle = QStringLiteral(
    "Velmora v2.05a => First line in a y+ csv file must be 'yPlus,Area', followed by data lines "
    "of 2 comma separated values.");

// Pixel height of a twips value at the widget's vertical dpi, so expectations follow the screen
// the test runs on.
int pxY(const QWidget& w, double twips) {
    return twipsToPx(twips, w.logicalDpiY());
}
} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT
  private slots:
    void startFromEmptyFolder();
    void appDirHasOneSeparator_data();
    void appDirHasOneSeparator();
    void frameCaptionShowsSeparators_data();
    void frameCaptionShowsSeparators();
    void everyInventoryControlIsNamed();
    void activationsAndResizes();
    void helpButtons();
    void monitoringPanelAndHelpImage();
    void meshLogPanelShowsAndHides();
    void folderListDrivesFileList();
    void closeSavesBeforeResultsWindowCloses();
};

// A window on an empty folder must set itself up unaided: create OldCSVs, make the folder current,
// ask for the monitoring parameters, fill the POI boxes with six defaults and point both lists at
// the folder.
void TestMainWindow::startFromEmptyFolder() {
    QTemporaryDir dir;
    ScriptedToolkit tk;
    bool monParmsAsked = false;
    AppState state;
    MainWindow window(tk, state, dir.path());
    QObject::connect(&window, &MainWindow::readMonParmsRequested, [&] { monParmsAsked = true; });
    window.show();
    QCoreApplication::processEvents();

    QCOMPARE(window.windowTitle(), kTitle);
    QCOMPARE(state.programTitle, QStringLiteral("Velmora v2.05a"));
    // The program folder is kept in native form with exactly one trailing separator, as the
    // appDirFrom rows below pin down.
    QCOMPARE(state.appDir, QDir::toNativeSeparators(dir.path()) + QDir::separator());
    QVERIFY(QFileInfo(dir.filePath("OldCSVs")).isDir());
    QCOMPARE(QDir::currentPath(), QDir(dir.path()).absolutePath());
    QVERIFY(monParmsAsked);
    QCOMPARE(window.poiBoxes()->texts(), QStringList({"0.1", "1", "8", "20", "30", "300"}));
    QCOMPARE(window.histogramArea()->dir1()->path(), QDir::toNativeSeparators(dir.path()));
    QCOMPARE(window.histogramArea()->file1()->path(), QDir::toNativeSeparators(dir.path()));

    // Moved to Left 2900, Top 0 (twips) at the first activation.
    QCOMPARE(window.pos(), QPoint(twipsToPx(2900, window.logicalDpiX()), 0));
    QCOMPARE(state.firstActivationDone, 1);
    const int dpi = window.logicalDpiY();
    // Both frame sizes are pixel counts turned into twips at the screen's dpi: at 96 dpi, 15 twips
    // a pixel, the caption and frame give 27 × 15 = 405 and the frame alone 4 × 15 = 60.
    QCOMPARE(int(state.captionFrameTwips), int(std::lround((23 + 4) * 1440.0 / dpi)));
    QCOMPARE(int(state.frameTwips), int(std::lround(4 * 1440.0 / dpi)));
    // 12045 twips is 803 px at 96 dpi.
    QCOMPARE(window.height(), pxY(window, 12045));

    // The timer must be found by its object name and be the same one the accessor returns, running
    // every second from start-up.
    QTimer* timer = window.findChild<QTimer*>("CSVlookTimer");
    QVERIFY(timer && timer == window.csvLookTimer());
    QVERIFY(timer->isActive());
    QCOMPARE(timer->interval(), 1000);
    QVERIFY(tk.messages.isEmpty());
}

void TestMainWindow::appDirHasOneSeparator_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("appDir");
    const QString sep = QDir::separator();
    // A root already ends in a separator, so none is added; a plain folder gets one, and a
    // trailing separator is not doubled.
    QTest::newRow("root") << QDir::rootPath() << QDir::toNativeSeparators(QDir::rootPath());
    QTest::newRow("folder") << "/opt/velmora" << QDir::toNativeSeparators("/opt/velmora") + sep;
    QTest::newRow("trailing separator")
        << "/opt/velmora/" << QDir::toNativeSeparators("/opt/velmora") + sep;
}

void TestMainWindow::appDirHasOneSeparator() {
    QFETCH(QString, folder);
    QFETCH(QString, appDir);
    QCOMPARE(appDirFrom(folder), appDir);
}

void TestMainWindow::frameCaptionShowsSeparators_data() {
    QTest::addColumn<bool>("comma");
    QTest::addColumn<QString>("caption");
    // The caption is "Velmora " followed by two characters whose order swaps when the toolkit uses
    // a comma locale.
    QTest::newRow("full stop locale") << false << "Velmora ,.";
    QTest::newRow("comma locale") << true << "Velmora .,";
}

void TestMainWindow::frameCaptionShowsSeparators() {
    QFETCH(bool, comma);
    QFETCH(QString, caption);
    QTemporaryDir dir;
    ScriptedToolkit tk;
    if (comma) tk.useCommaLocale();
    WindowSession s(tk, dir.path());
    QCOMPARE(s.find<QGroupBox>("Frame1(0)")->title(), caption);
}

// Each of the 92 names must match exactly one descendant of the window: a duplicate fails just as
// a missing one does, with the count found in the message.
void TestMainWindow::everyInventoryControlIsNamed() {
    QTemporaryDir dir;
    ScriptedToolkit tk;
    WindowSession s(tk, dir.path());
    QStringList names{"MonitoringFrame",
                      "MAitsTB",
                      "PEitsTB",
                      "BeginItTB",
                      "BeginMonitoring",
                      "CloseMonFrame",
                      "ApplyMONparms",
                      "minWhileMon",
                      "Larger10x",
                      "Smaller10x",
                      "ShowHelpimage",
                      "MonPic",
                      "Label9",
                      "Label12",
                      "Label13",
                      "MonitorLabel1",
                      "MeshLogFrame",
                      "MeshLogLab",
                      "PasteClipboard(3)",
                      "CloseMeshLog(0)",
                      "Label14",
                      "Label2",
                      "Label5",
                      "File1",
                      "Drive1",
                      "Dir1",
                      "FilenameLab(0)",
                      "FilenameLab(1)",
                      "Label3",
                      "RowsT",
                      "Label1",
                      "areaTotLab",
                      "Label4",
                      "ypAveLab",
                      "Label8",
                      "ypCellAveLab",
                      "Label6",
                      "ypMaxLab",
                      "Label10",
                      "ypMinLab",
                      "ViewReadMe",
                      "HowTo(0)",
                      "HowTo(1)",
                      "SetDefaults",
                      "MeshLog",
                      "Monitoring",
                      "Frame1(0)",
                      "pb",
                      "pbt",
                      "CSVlookTimer"};
    // Indexed controls are named with the index in brackets, counting from 0.
    for (int i = 0; i < 6; ++i)
        names << QString("pTB(%1)").arg(i) << QString("pVal(%1)").arg(i);
    for (int i = 0; i < 5; ++i)
        names << QString("Label11(%1)").arg(i);
    for (int i = 0; i < 9; ++i)
        names << QString("pLab(%1)").arg(i);
    for (int i = 0; i < 8; ++i)
        names << QString("numClab(%1)").arg(i) << QString("perSlab(%1)").arg(i);
    for (const QString& name : names) {
        const auto found = s.window.findChildren<QObject*>(name);
        QVERIFY2(found.size() == 1, qPrintable(name + " found " + QString::number(found.size())));
    }
}

void TestMainWindow::activationsAndResizes() {
    QTemporaryDir dir;
    ScriptedToolkit tk;
    WindowSession s(tk, dir.path());
    // Remember the client height at every run of the activation steps.
    QList<int> heightAtRun{0};
    // Pads the list up to the current activation count with the present height, so heightAtRun[n]
    // is the height seen when run n was first recorded; index 0 is a placeholder.
    auto record = [&] {
        while (heightAtRun.size() <= s.state.activationCount)
            heightAtRun << s.window.height();
    };
    record();
    // Twelve resizes of 10 px each, from 500 px up, each followed by event processing, must leave
    // exactly ten activation runs.
    for (int h = 500; h < 500 + 12 * 10; h += 10) {
        s.window.resize(s.window.width(), h);
        QCoreApplication::processEvents();
        record();
    }
    QCOMPARE(int(s.state.activationCount), 10);
    const double twipsPerPx = 1440.0 / s.window.logicalDpiY();
    // The full height is the client height at run 2 in twips plus both frame sizes: at 96 dpi, 500
    // px gives 7500 + 405 + 60 = 7965.
    QCOMPARE(double(s.state.mainFullHeight),
             heightAtRun[2] * twipsPerPx + s.state.captionFrameTwips + s.state.frameTwips);
    QCOMPARE(s.state.firstActivationDone, 1);

    // The mesh-log panel covers the client area; its text box keeps equal margins.
    MeshLogPanel* panel = s.window.meshLogPanel();
    QCOMPARE(panel->geometry(), s.window.rect());
    // Left and right margins of the log box are equal, and its bottom margin is 120 twips (8 px at
    // 96 dpi).
    const QRect log = panel->meshLogLab()->geometry();
    QCOMPARE(panel->width() - log.right() - 1, log.left());
    QCOMPARE(panel->height() - log.bottom() - 1, twipsToPx(120, s.window.logicalDpiY()));
    QCOMPARE(s.window.monitoringPanel()->pos(), QPoint(0, 0));
}

void TestMainWindow::helpButtons() {
    QTemporaryDir dir;
    ScriptedToolkit tk;
    WindowSession s(tk, dir.path());
    const QString appDir = s.state.appDir;
    // Only the video exists, so the picture's open fails, giving one message with the full path,
    // while the video and the ReadMe are handed to the toolkit.
    writeBytes(dir.filePath("MakingCSVs.mp4"), "video");

    s.find<QPushButton>("HowTo(0)")->click();
    s.find<QPushButton>("HowTo(1)")->click();
    s.find<QPushButton>("ViewReadMe")->click();
    QCOMPARE(tk.openedDocuments,
             QStringList({appDir + "MakingCSVs.jpg", appDir + "MakingCSVs.mp4"}));
    QCOMPARE(tk.messageTexts(),
             QStringList{"Can not find the file: '" + appDir + "MakingCSVs.jpg'"});
    QCOMPARE(tk.openedTexts, QStringList{appDir + "ReadMe.txt"});

    // Other failure codes show nothing.
    tk.openDocumentResult = 31;
    s.find<QPushButton>("HowTo(0)")->click();
    QCOMPARE(tk.messages.size(), 1);
}

// The program as wired: a click on the Monitoring label while monitoring is off
// shows the panel, which the help picture's box makes taller or shorter.
void TestMainWindow::monitoringPanelAndHelpImage() {
    QTemporaryDir dir;
    ScriptedToolkit tk;
    MonitorSession s(tk, dir.path());
    MonitoringPanel* panel = s.window.monitoringPanel();
    ClickLabel* label = s.window.findChild<ClickLabel*>(QStringLiteral("Monitoring"));
    const int fullHeight = s.window.height();
    QVERIFY(!panel->isVisible());

    // The window passes the click on; monitoring, which holds the state, decides.
    QSignalSpy clicked(&s.window, &MainWindow::monitoringClicked);
    QTest::mouseClick(label, Qt::LeftButton);
    QCOMPARE(clicked.size(), 1);
    QVERIFY(panel->isVisible());
    QCOMPARE(tk.messageTexts(), QStringList());
    QCOMPARE(s.window.windowTitle(), QStringLiteral("Velmora v2.05a"));
    // The panel is 3600 twips high, and the window takes the panel's height while it shows.
    QCOMPARE(panel->heightTwips(), 3600.0);
    QCOMPARE(s.window.height(), panel->height());

    // Ticking and unticking gives the same two heights every time.
    QCheckBox* help = s.window.findChild<QCheckBox*>(QStringLiteral("ShowHelpimage"));
    // Two rounds prove that toggling the help picture does not accumulate: ticked adds 3975 twips
    // (7575 in all), unticked returns to 3600.
    for (int round = 0; round < 2; ++round) {
        help->click();
        QCOMPARE(panel->heightTwips(), 3600.0 + 3975.0);
        QCOMPARE(panel->height(), pxY(s.window, 7575));
        QCOMPARE(s.window.height(), panel->height());
        help->click();
        QCOMPARE(panel->heightTwips(), 3600.0);
        QCOMPARE(s.window.height(), pxY(s.window, 3600));
    }

    // Closing the panel restores both the long caption and the height the window had before.
    s.window.findChild<QPushButton*>(QStringLiteral("CloseMonFrame"))->click();
    QVERIFY(!panel->isVisible());
    QCOMPARE(s.window.windowTitle(), kTitle);
    QCOMPARE(s.window.height(), fullHeight);
}

void TestMainWindow::meshLogPanelShowsAndHides() {
    QTemporaryDir dir;
    ScriptedToolkit tk;
    WindowSession s(tk, dir.path());
    MeshLogPanel* panel = s.window.meshLogPanel();
    QVERIFY(!panel->isVisible());
    s.find<QPushButton>("MeshLog")->click();
    QVERIFY(panel->isVisible());
    QCOMPARE(panel->geometry(), s.window.rect());
    // The log is shown read-only and unwrapped.
    QVERIFY(panel->meshLogLab()->isReadOnly());
    QCOMPARE(panel->meshLogLab()->lineWrapMode(), QPlainTextEdit::NoWrap);
    s.find<QPushButton>("CloseMeshLog(0)")->click();
    QVERIFY(!panel->isVisible());
}

void TestMainWindow::folderListDrivesFileList() {
    QTemporaryDir dir;
    const QString sub = dir.filePath("run1");
    QVERIFY(QDir().mkpath(sub + "/deeper"));
    writeBytes(sub + "/b.csv", "");
    writeBytes(sub + "/a.csv", "");
    writeBytes(sub + "/notes.txt", "");
    writeBytes(dir.filePath("top.csv"), "");
    ScriptedToolkit tk;
    WindowSession s(tk, dir.path());
    FolderList* dir1 = s.window.histogramArea()->dir1();
    FileList* file1 = s.window.histogramArea()->file1();
    // The file list shows only .csv files of the current folder: neither subfolders nor notes.txt
    // appear.
    QCOMPARE(file1->fileNames(), QStringList{"top.csv"});

    // Activating a subfolder entry changes the folder and the file list follows.
    const auto subItems = dir1->findItems("run1", Qt::MatchEndsWith);
    QCOMPARE(subItems.size(), 1);
    emit dir1->itemActivated(subItems[0]);
    QCOMPARE(dir1->path(), QDir::toNativeSeparators(sub));
    // After a subfolder is activated the list follows, in name order, and the folder list shows
    // that subfolder's own subfolder.
    QCOMPARE(file1->fileNames(), QStringList({"a.csv", "b.csv"}));
    QVERIFY(!dir1->findItems("deeper", Qt::MatchEndsWith).isEmpty());
    // A folder that does not exist is refused, and the path stays where it was.
    QVERIFY(!dir1->setPath(dir.filePath("missing")));
    QCOMPARE(dir1->path(), QDir::toNativeSeparators(sub));

    QSignalSpy clicked(file1, &FileList::fileClicked);
    // A click on the second entry reports the file's bare name, not a path.
    emit file1->itemClicked(file1->item(1));
    QCOMPARE(clicked.size(), 1);
    QCOMPARE(clicked[0][0].toString(), QStringLiteral("b.csv"));
}

void TestMainWindow::closeSavesBeforeResultsWindowCloses() {
    QTemporaryDir dir;
    ScriptedToolkit tk;
    WindowSession s(tk, dir.path());
    bool savedFirst = false;
    QSignalSpy ending(&s.window, &MainWindow::programEnding);
    QObject::connect(&s.window, &MainWindow::closingResultsWindow,
                     [&] { savedFirst = QFileInfo::exists(dir.filePath("POIs-last.txt")); });
    s.close();
    QVERIFY(savedFirst);
    QCOMPARE(ending.size(), 1);
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
