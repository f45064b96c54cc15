// The mesh-log panel's paste: the analysis of the clipboard's text with the
// question and the messages through the toolkit, the text in MeshLogLab, and the
// analysis file in Dir1's folder; the panel shown and hidden in the main window.
#include "common/core/textfile.h"
#include "common/ui/folderlist.h"
#include "histogram/ui/histogramarea.h"
#include "meshlog/core/layertable.h"
#include "meshlog/ui/meshlogcontroller.h"
#include "meshlog/ui/meshlogpanel.h"
#include "support/cliprocess.h"
#include "support/scriptedtoolkit.h"
#include "support/testfiles.h"
#include "support/windowsession.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace velmora;

namespace {

QString meshlogFixture(const QString& name) {
    return QString(VELMORA_FIXTURES) + "/meshlog/" + name;
}

// Aborts the test binary when the fixture cannot be read, rather than pasting an empty text.
QString fixtureText(const QString& name) {
    const auto text = readWholeFile(meshlogFixture(name).toStdString());
    if (!text) qFatal("fixture %s missing", qPrintable(name));
    return QString::fromStdString(*text);
}

// Small logs as pasted on this platform: LF line ends.
const QString kBefore = "Edge intersection testing:\n    Number of edges : 10\n\n";
const QString kHead = "patch faces    layers   overall thickness\n"
                      "                        [m]       [%]\n"
                      "----- -----    ------   ---       ---\n";
// "cells:1234" is where the identifier's first part comes from, as in 1234v30.txt below.
const QString kAfter = "\nDoing final balancing\n---------------------\n\n"
                       "Layer mesh : cells:1234  faces:99  points:10\nEnd\n\n"
                       "Finalising parallel run\n";
QString logWithRows(const QString& rows) {
    return kBefore + kHead + rows + kAfter;
}

// Must match the toolkit prompt exactly, since inputPrompts is compared as a list of strings.
const QString kPrompt = "My best guess at the most numbers of layers per face for any face would "
                        "be this (if it is incorrect, then please enter the correct number)";
const QString kRefusal = "Can't have Most Layers less than my best guess";

// The text box holds LF line ends, while the saved file holds CR LF. This converts the file's form
// into the box's form.
QString shownForm(QString crlfText) {
    return crlfText.replace("\r\n", "\n");
}

// Folders are listed too, so a folder placed in the way of a save counts as content.
QStringList filesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
}

// A panel with its paste wired, saving into a temporary folder that stands for Dir1's.
struct Rig {
    ScriptedToolkit toolkit;
    MeshLogPanel panel;
    QTemporaryDir dir;
    QString folder = QDir::toNativeSeparators(dir.path());
    MeshLogController controller{toolkit, panel, [this] { return folder; }};

    QString shown() const { return panel.meshLogLab()->toPlainText(); }
    // Queued answers are consumed in order, one per question. The click runs the whole paste
    // before it returns, so the results can be checked right after.
    void paste(const QString& clipboard, const QStringList& answers) {
        toolkit.clipboard = clipboard;
        for (const QString& a : answers)
            toolkit.inputAnswers.enqueue(a);
        panel.pasteClipboard()->click();
    }
};

} // namespace

class TestMeshLogPanel : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void realLogSavedAsTheCliSavesIt_data();
    void realLogSavedAsTheCliSavesIt();
    void questionAskedUntilNotBelowBestGuess();
    void stopsShowTheirMessageOnly_data();
    void stopsShowTheirMessageOnly();
    void emptyTableShowsTheExcerptOnly();
    void failedSaveIsNeverReportedAsSaved_data();
    void failedSaveIsNeverReportedAsSaved();
    void panelInTheMainWindow();
    void fromTheCaseTheFolderListShows();

  private:
    // Filled once in initTestCase. Every panel save of that log must equal it byte for byte.
    QByteArray cliFile_; // velmora-cli meshlog on the whole LF log, answer 3
};

// Runs the CLI on the whole LF log with "--most 3" in a temporary folder. It keeps the written
// file as the expected save, which starts with CR LF and then the identifier line.
void TestMeshLogPanel::initTestCase() {
    QTemporaryDir dir;
    CliCall call;
    call.workingFolder = dir.path();
    const CliRun run =
        runCli({"meshlog", meshlogFixture("motorBikeCoarse_parallel.log"), "--most", "3"}, call);
    QCOMPARE(run.code, 0);
    QFile f(dir.filePath("34742v400.txt"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    cliFile_ = f.readAll();
    QVERIFY(cliFile_.startsWith("\r\n*** Brenviks Unique Mesh Identifier = 34742v400  ("));
}

void TestMeshLogPanel::realLogSavedAsTheCliSavesIt_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("comma");
    QTest::newRow("whole log, LF") << "motorBikeCoarse_parallel.log" << false;
    QTest::newRow("cut from the last edge test, CR LF")
        << "motorBikeCoarse_parallel_cut_edge_crlf.log" << false;
    QTest::newRow("whole log, comma locale") << "motorBikeCoarse_parallel.log" << true;
}

void TestMeshLogPanel::realLogSavedAsTheCliSavesIt() {
    QFETCH(QString, file);
    QFETCH(bool, comma);
    Rig rig;
    if (comma) rig.toolkit.useCommaLocale();
    rig.paste(fixtureText(file), {"3"});

    // Exactly one question, whose default of 3 is the best guess for this log. The answer of 3 is
    // accepted.
    QCOMPARE(rig.toolkit.inputPrompts, QStringList{kPrompt});
    QCOMPARE(rig.toolkit.inputDefaults, QStringList{"3"});
    QCOMPARE(rig.toolkit.messageTexts(),
             QStringList{"Saved this Analysis and Mesh Log excerpt as 34742v400.txt\r\n\r\n"
                         "In folder: " +
                         rig.folder});
    // The saved message offers only an OK button.
    QCOMPARE(int(rig.toolkit.messages.front().buttons), int(Toolkit::Buttons::Ok));
    QCOMPARE(filesIn(rig.folder), QStringList{"34742v400.txt"});
    const QByteArray saved = fileBytes(QDir(rig.folder).filePath("34742v400.txt"));

    QByteArray expected = cliFile_;
    // With the comma locale, only the weighted average and the percentage use the comma. The rest
    // of the file equals the CLI's.
    if (comma) {
        // Only the two figures written with the locale's separator differ.
        expected.replace("Face = 1.32 out of", "Face = 1,32 out of");
        expected.replace("layering = 44.2%", "layering = 44,2%");
        QVERIFY(saved.contains("Face = 1,32 out of 3 perfect layers over 3682 faces\r\n"));
    }
    QCOMPARE(saved, expected);
    // The text box shows the file without its final line break.
    QCOMPARE(rig.shown(), shownForm(QString::fromUtf8(saved.chopped(2))));
    QVERIFY(rig.panel.meshLogLab()->isReadOnly());
    QVERIFY(rig.controller.lastAnalysis().state == LayerAnalysisState::Complete);
}

// Rows of 100 faces at 4.5 layers and 100 faces at 3.5 give a best guess of 5. The answers "4", ""
// and "many" are each refused and asked again, and "6" is accepted. The weighted average is
// (450+350)/200 = 4.00, and 4/6 = 66.7%.
void TestMeshLogPanel::questionAskedUntilNotBelowBestGuess() {
    Rig rig;
    // Largest layers 4.5: best guess 5. Below it, Cancel and a word are refused.
    rig.paste(logWithRows("a 100 4.5 0.1 50 \nb 100 3.5 0.1 50 \n"), {"4", "", "many", "6"});
    QCOMPARE(rig.toolkit.inputPrompts, QStringList(4, kPrompt));
    QCOMPARE(rig.toolkit.inputDefaults, QStringList(4, "5"));
    QCOMPARE(rig.toolkit.messageTexts(),
             (QStringList{kRefusal, kRefusal, kRefusal,
                          "Saved this Analysis and Mesh Log excerpt as 1234v30.txt\r\n\r\n"
                          "In folder: " +
                              rig.folder}));
    const QByteArray saved = fileBytes(QDir(rig.folder).filePath("1234v30.txt"));
    QVERIFY2(saved.startsWith("\r\n*** Brenviks Unique Mesh Identifier = 1234v30  (1234 is the "
                              "number of cells in the mesh and 30 is the number of non-space "
                              "characters in the first 1000 characters of the layer table)\r\n"
                              "*** Weighted Average Layers per Face = 4.00 out of 6 perfect "
                              "layers over 200 faces\r\n*** Percent of perfect layering = "
                              "66.7%\r\n\r\npatch faces"),
             saved.left(400).constData());
    QVERIFY(saved.endsWith("Finalising parallel run\r\n\r\n"));
    // The excerpt starts at the table header, so the text before it is not saved.
    QVERIFY(!saved.contains("Edge intersection testing"));
    QCOMPARE(rig.shown(), shownForm(QString::fromUtf8(saved.chopped(2))));
}

void TestMeshLogPanel::stopsShowTheirMessageOnly_data() {
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<QString>("message");
    // shownBeforeQuestion says the box shows the analysis's text from before the question.
    // Otherwise the box keeps its earlier text.
    QTest::addColumn<bool>("shownBeforeQuestion");
    QTest::newRow("serial log")
        << fixtureText("motorBikeCoarse_serial.log") << QStringList{}
        << "Can not find 'Finalising parallel run' in the Windows Clipboard which is what I need "
           "to see so that I can believe that the full Meshing Log layer table is in ths "
           "clipboard text.\r\n\r\nPlease put the complete end of the meshing Log from 'Edge "
           "intersection testing:' to the end of the LAYERED meshing log in the Windows "
           "Clipboard and try again..."
        << false;
    QTest::newRow("nothing pasted")
        << QString() << QStringList{} << "Can not find 'patch     ' in the Windows Clipboard"
        << false;
    QTest::newRow("unreadable row") << logWithRows("a 1000 five 0.1 50 \n") << QStringList{}
                                    << "Can not read row 1 of the layer table" << false;
    // Rows totalling 0 faces leave no average to take.
    QTest::newRow("face total 0") << logWithRows("a 0 3 0.1 50 \nb 0 2 0.1 50 \n") << QStringList{}
                                  << "The faces of the layer table add up to 0" << false;
    // Best guess 0: Cancel reads as 0 and is accepted, but gives no percentage.
    QTest::newRow("0 accepted as most layers")
        << logWithRows("a 100 0 0 0 \n") << QStringList{""}
        << "With 0 as the most layers per face there is no percentage" << true;
}

// The earlier box text and the existing 1234v1.txt reveal any write or clear. The question count
// must equal the answers given, so the first four rows ask nothing.
void TestMeshLogPanel::stopsShowTheirMessageOnly() {
    QFETCH(QString, clipboard);
    QFETCH(QStringList, answers);
    QFETCH(QString, message);
    QFETCH(bool, shownBeforeQuestion);
    Rig rig;
    const QString earlier = "the previous analysis";
    rig.panel.meshLogLab()->setPlainText(earlier);
    QVERIFY(QFile::copy(meshlogFixture("motorBikeCoarse_parallel.log"),
                        QDir(rig.folder).filePath("1234v1.txt")));

    rig.paste(clipboard, answers);
    QCOMPARE(rig.toolkit.inputPrompts.size(), answers.size());
    QCOMPARE(rig.toolkit.messages.size(), 1);
    QVERIFY2(rig.toolkit.messageTexts().front().startsWith(message),
             qPrintable(rig.toolkit.messageTexts().front()));
    QVERIFY(rig.controller.lastAnalysis().state == LayerAnalysisState::Stopped);
    // Nothing saved, nothing else touched.
    QCOMPARE(filesIn(rig.folder), QStringList{"1234v1.txt"});
    if (shownBeforeQuestion)
        QCOMPARE(rig.shown(), shownForm(QString::fromStdString(
                                  rig.controller.lastAnalysis().shownBeforeQuestion)));
    else
        QCOMPARE(rig.shown(), earlier);
}

// A header with no rows before the tail: the box shows the header and tail without the text before
// them. There is no question, no message and no file.
void TestMeshLogPanel::emptyTableShowsTheExcerptOnly() {
    Rig rig;
    const QString tail =
        "Doing final balancing\nLayer mesh : cells:7\nEnd\nFinalising parallel run\n";
    rig.paste(kBefore + kHead + tail, {});
    QCOMPARE(rig.shown(), kHead + tail);
    QVERIFY(rig.toolkit.messages.isEmpty());
    QVERIFY(rig.toolkit.inputPrompts.isEmpty());
    QVERIFY(filesIn(rig.folder).isEmpty());
}

void TestMeshLogPanel::failedSaveIsNeverReportedAsSaved_data() {
    QTest::addColumn<QString>("obstacle");
    QTest::newRow("Dir1's folder removed meanwhile") << "gone";
    QTest::newRow("a folder in the way of the file") << "in the way";
}

// "gone" points the controller's folder at a subfolder that does not exist. "in the way" creates a
// folder named 1234v28.txt, so writing the file fails. Either way the single message must say the
// save failed.
void TestMeshLogPanel::failedSaveIsNeverReportedAsSaved() {
    QFETCH(QString, obstacle);
    Rig rig;
    if (obstacle == "gone") {
        rig.folder = QDir::toNativeSeparators(QDir(rig.dir.path()).filePath("gone"));
    } else {
        QVERIFY(QDir(rig.dir.path()).mkdir("1234v28.txt"));
    }
    // 1000 faces at 5 layers and 3000 faces at 4 give (5000+12000)/4000 = 4.25, and 4.25/5 = 85%,
    // as checked below.
    rig.paste(logWithRows("a 1000 5 0.1 50 \nb 3000 4 0.1 50 \n"), {"5"});

    QVERIFY(rig.controller.lastAnalysis().state == LayerAnalysisState::Complete);
    QCOMPARE(rig.toolkit.messages.size(), 1);
    const QString shown = rig.toolkit.messageTexts().front();
    QVERIFY2(shown.startsWith("Could not save this Analysis and Mesh Log excerpt as "),
             qPrintable(shown));
    QVERIFY(shown.contains("1234v28.txt"));
    QVERIFY(!shown.contains("Saved"));
    // No regular file exists at that path. In the second row the folder of that name is still
    // there.
    QVERIFY(!QFileInfo(QDir(rig.folder).filePath("1234v28.txt")).isFile());
    // The finished analysis is still on screen.
    QVERIFY(rig.shown().contains("*** Percent of perfect layering = 85%\n"));
}

void TestMeshLogPanel::panelInTheMainWindow() {
    QTemporaryDir programFolder;
    QTemporaryDir dir1;
    ScriptedToolkit tk;
    WindowSession s(tk, programFolder.path());
    // Dir1's folder is where the panel saves.
    QVERIFY(s.window.histogramArea()->dir1()->setPath(dir1.path()));
    MeshLogPanel* panel = s.window.meshLogPanel();
    // Widgets are found by object name, as are the buttons below.
    QPlainTextEdit* lab = s.find<QPlainTextEdit>("MeshLogLab");
    QVERIFY(!panel->isVisible());

    s.find<QPushButton>("MeshLog")->click();
    QVERIFY(panel->isVisible());
    tk.clipboard = fixtureText("motorBikeCoarse_parallel_cut_edge_crlf.log");
    tk.inputAnswers << "3";
    s.find<QPushButton>("PasteClipboard(3)")->click();
    QCOMPARE(tk.messageTexts(),
             QStringList{"Saved this Analysis and Mesh Log excerpt as 34742v400.txt\r\n\r\n"
                         "In folder: " +
                         QDir::toNativeSeparators(dir1.path())});
    QCOMPARE(fileBytes(QDir(dir1.path()).filePath("34742v400.txt")), cliFile_);
    const QString shown = lab->toPlainText();
    QCOMPARE(shown, shownForm(QString::fromUtf8(cliFile_.chopped(2))));

    // The user cannot type into the text box.
    lab->setFocus();
    QTest::keyClicks(lab, "typed");
    QTest::keyClick(lab, Qt::Key_Delete);
    QCOMPARE(lab->toPlainText(), shown);

    // Hiding and showing again change nothing else.
    s.find<QPushButton>("CloseMeshLog(0)")->click();
    QVERIFY(!panel->isVisible());
    s.find<QPushButton>("MeshLog")->click();
    QVERIFY(panel->isVisible());
    QCOMPARE(lab->toPlainText(), shown);
    // Closing and reopening the panel shows no further message.
    QCOMPARE(tk.messages.size(), 1);
}

// "From the case" shows while the folder list shows a case, under the log box
// so the described controls keep their places, and analyses the case's own
// snappyHexMesh log as a paste of it: the same text, question and file.
void TestMeshLogPanel::fromTheCaseTheFolderListShows() {
    // A system/controlDict is written only into caseDir, so plain is a folder that is not a case.
    // The button must show only for caseDir.
    QTemporaryDir programFolder, plain, caseDir;
    QVERIFY(QDir(caseDir.path()).mkpath("system"));
    QVERIFY(writeFile(caseDir.filePath("system/controlDict"), "FoamFile {}\n"));
    ScriptedToolkit tk;
    WindowSession s(tk, programFolder.path());
    MeshLogPanel* panel = s.window.meshLogPanel();
    QPushButton* fromCase = s.find<QPushButton>("FromCase");
    s.find<QPushButton>("MeshLog")->click();
    // Geometry is recorded before the button appears, so showing it can be checked to move nothing
    // else.
    const QRect paste = panel->pasteClipboard()->geometry();
    const QRect label = panel->label14()->geometry();
    const QPoint logAt = panel->meshLogLab()->pos();

    QVERIFY(s.window.histogramArea()->dir1()->setPath(plain.path()));
    QVERIFY(!fromCase->isVisible());
    QVERIFY(s.window.histogramArea()->dir1()->setPath(caseDir.path()));
    QVERIFY(fromCase->isVisible());
    QCOMPARE(fromCase->text(), QStringLiteral("From the case"));
    QCOMPARE(panel->pasteClipboard()->geometry(), paste);
    QCOMPARE(panel->label14()->geometry(), label);
    QCOMPARE(panel->meshLogLab()->pos(), logAt);
    QVERIFY(!fromCase->geometry().intersects(panel->meshLogLab()->geometry()));
    QVERIFY(panel->rect().contains(fromCase->geometry()));

    // A case without a meshing log: said, nothing shown or written.
    fromCase->click();
    QCOMPARE(tk.messages.size(), 1);
    QVERIFY(tk.messages.last().text.contains("holds no snappyHexMesh log"));
    QVERIFY(panel->meshLogLab()->toPlainText().isEmpty());

    QVERIFY(QFile::copy(meshlogFixture("motorBikeCoarse_parallel.log"),
                        caseDir.filePath("log.snappyHexMesh")));
    tk.inputAnswers << "3";
    fromCase->click();
    QCOMPARE(tk.inputDefaults, QStringList{"3"});
    // Dir1 is the case here, so the file is saved beside the log, with the CLI's bytes.
    QCOMPARE(fileBytes(caseDir.filePath("34742v400.txt")), cliFile_);
    QCOMPARE(panel->meshLogLab()->toPlainText(), shownForm(QString::fromUtf8(cliFile_.chopped(2))));
    // The screenshot is saved only when VELMORA_GRAB_DIR is set.
    const QString grabs = qEnvironmentVariable("VELMORA_GRAB_DIR");
    if (!grabs.isEmpty()) s.window.grab().save(QDir(grabs).filePath("meshlog-from-case.png"));
}

QTEST_MAIN(TestMeshLogPanel)
#include "tst_meshlogpanel.moc"
