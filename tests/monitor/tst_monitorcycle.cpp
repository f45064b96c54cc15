// The monitoring cycle through the windows: result files dropped into a
// program folder of the test's own are read, analysed, shown and archived;
// files that end early, the guard, APPLY, and the faults of archiving.
#include "support/monitorsession.h"

#include "monitor/core/analysispipeline.h"
#include "monitor/core/resultfile.h"
#include "monitor/ui/panelvalues.h"
#include "results/ui/lineshape.h"
#include "results/ui/resultsplot.h"
#include "results/ui/resultswindow.h"
#include "support/cliprocess.h"
#include "support/scriptedtoolkit.h"
#include "support/unprivileged.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

#include <unistd.h>

using namespace velmora;

namespace {

const QByteArray kForcesHeader =
    "Time (s),POx (N),POy (N),POz (N),VFx (N),VFy (N),VFz (N),TFx (N),TFy (N),TFz (N),PMx (N m)";
const QByteArray kCoeffHeader = "Time (s),FO Cd,FO Cl,FO CmPitch,FO Cs";
const QByteArray kResidHeader = "Time (s),Ux,Uy,p";

struct AnalyzeRun {
    int code = -1;
    QString text;            // the results text
    QStringList colourLines; // "colour START LENGTH R,G,B[ white]"
};

// velmora-cli analyze with the parameters the tests' MonParms.txt holds.
AnalyzeRun analyzeCli(const QString& file, int ma = 10, int orsi = 50) {
    const CliRun run =
        runCli({"analyze", file, "--ma", QString::number(ma), "--orsi", QString::number(orsi),
                "--pct", "1", "2", "4", "8", "16", "--colours"});
    AnalyzeRun r;
    r.code = run.code;
    const QString out = QString::fromUtf8(run.out);
    const qsizetype split = out.indexOf(QStringLiteral("\r\n\r\n"));
    if (split < 0) return r;
    r.text = out.left(split + 4);
    r.colourLines = out.mid(split + 4).split('\n', Qt::SkipEmptyParts);
    return r;
}

// Forwards to a scripted toolkit and runs a hook inside every message box, as
// if a timer fired while the box is open.
class HookedToolkit final : public Toolkit {
  public:
    ScriptedToolkit inner;
    std::function<void()> whileBoxIsOpen;

    Answer messageBox(const QString& text, Buttons buttons) override {
        if (whileBoxIsOpen) whileBoxIsOpen();
        return inner.messageBox(text, buttons);
    }
    QString inputBox(const QString& p, const QString& d) override { return inner.inputBox(p, d); }
    QString clipboardText() override { return inner.clipboardText(); }
    void beep() override { inner.beep(); }
    int openDocument(const QString& path) override { return inner.openDocument(path); }
    bool openTextInEditor(const QString& path) override { return inner.openTextInEditor(path); }
    QString saveFileName(const QString& c, const QString& p, const QString& f) override {
        return inner.saveFileName(c, p, f);
    }
    QString chooseFolder(const QString& c, const QString& s) override {
        return inner.chooseFolder(c, s);
    }
    QString decimalSeparator() override { return inner.decimalSeparator(); }
    QString thousandsSeparator() override { return inner.thousandsSeparator(); }
    QString fileDateText(const QString& path) override { return inner.fileDateText(path); }
    int captionHeightPx() override { return inner.captionHeightPx(); }
    int horizontalBorderPx() override { return inner.horizontalBorderPx(); }
    int verticalBorderPx() override { return inner.verticalBorderPx(); }
};

// The date of a results text's header: the windows take it from the toolkit,
// which the tests pin to the date the command line printed for the same file.
QString headerDate(const QString& text) {
    const int from = text.indexOf(QStringLiteral(" dated: ")) + 8;
    const int to = text.indexOf(QStringLiteral(" containing "), from);
    return from < 8 || to < 0 ? QString() : text.mid(from, to - from);
}

QString shortMessage(int rows, int orsi) {
    return QStringLiteral("There are only %1 iterations of data in the file and we are looking for "
                          "%2 iteration stable results so I skipped this file")
        .arg(rows)
        .arg(orsi);
}

QString maMessage(int rows, int more) {
    return QStringLiteral("Using a moving average over 10 iterations on %1 iterations does not "
                          "allow results yet, need %2 more iterations of input data.")
        .arg(rows)
        .arg(more);
}

} // namespace

class TestMonitorCycle : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void readAnalyseShowArchive_data();
    void readAnalyseShowArchive();
    void sameNameArchivedWithSuffixes();
    void headerDateFromTheToolkit();
    void filesThatEndEarly_data();
    void filesThatEndEarly();
    void unappliedRangeBoxIsTooLittleData();
    void emptyFolderLeavesDataAlone();
    void tickDuringMessageBoxReturnsAtOnce();
    void timerTicksConsumeFiles();
    void applyRebuildsFromMemoryAndTouchesNoFile();
    void applyRunsWhileTheEventLoopGoesOn();
    void refusedApplyKeepsWhatIsShown();
    void applyButtonAfterEditsDuringApply_data();
    void applyButtonAfterEditsDuringApply();
    void followingDuringApplyKeepsTheData();
    void archiveFailureKeepsFileAndTellsOnce();
    void unreadableFileWaitsSilently();
    void burstOfFilesOnePerTick();
    void readRunsWhileTheEventLoopGoesOn();
    void otherSeriesWindowsFollowTheResults();
    void seriesChosenBeforeItsWindowsIsDrawnWithThem();
    void applyDuringReadAppliesToTheNewFile();
    void followingDuringReadLeavesTheFile();
    void switchedOffDuringReadFinishesTheFile();
    void folderLookedAtAgainAfterFollowedApply();
    void programEndsDuringRead();
    void closingMainWindowClosesResults();

  private:
    QScopedPointer<QTemporaryDir> dir_;
    QString path(const QString& name) const { return dir_->filePath(name); }
    QString archived(const QString& name) const { return dir_->filePath("OldCSVs/" + name); }
    // Monitoring on, and a forces file of 400 rows read, analysed and shown.
    void showForces(MonitorSession& s);
    // The windows and bands of every analysed column of the data set shown
    // are those of a whole analysis of the file at `path` with the boxes.
    void sameWindowsAsWholeAnalysis(MonitorSession& s, ScriptedToolkit& tk,
                                    const std::string& path);
};

void TestMonitorCycle::init() {
    dir_.reset(new QTemporaryDir);
    QVERIFY(dir_->isValid());
    QVERIFY(writeFile(path("MonParms.txt"), monParms(10, 50)));
}

void TestMonitorCycle::showForces(MonitorSession& s) {
    s.switchOn();
    QVERIFY(writeFile(path("f.csv"), resultFile(kForcesHeader, 10, 400, 5)));
    s.tick();
}

void TestMonitorCycle::readAnalyseShowArchive_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("firstTitle");
    QTest::addColumn<int>("tableLines");
    QTest::addColumn<bool>("coloured"); // some band was reached
    QTest::newRow("forces") << resultFile(kForcesHeader, 10, 400) << "TFx (N)" << 4 << true;
    QTest::newRow("coefficients") << resultFile(kCoeffHeader, 4, 300, 7) << "FO Cd" << 2 << true;
    QTest::newRow("residuals, fewer rows than the ORSI window needs")
        << resultFile(kResidHeader, 3, 45, 3) << "Ux" << 3 << false;
}

void TestMonitorCycle::readAnalyseShowArchive() {
    QFETCH(QByteArray, content);
    QFETCH(QString, firstTitle);
    QFETCH(int, tableLines);
    QFETCH(bool, coloured);
    ScriptedToolkit tk;
    MonitorSession s(tk, dir_->path());
    s.switchOn();
    QVERIFY(writeFile(path("run.csv"), content));
    const AnalyzeRun cli = analyzeCli(path("run.csv"));
    QCOMPARE(cli.code, 0);
    tk.fileDate = headerDate(cli.text);

    s.tick();
    QCOMPARE(tk.messageTexts(), QStringList());
    QVERIFY(s.holder.window());
    QVERIFY(s.holder.window()->isVisible());
    QCOMPARE(s.resultsText(), cli.text);
    QCOMPARE(s.resultsText().count(QStringLiteral("\r\n")), 2 + tableLines + 1);

    // The first table line's title was selected and chosen: the series choice
    // left an empty selection before the title and coloured the title field.
    RichTextBox* box = s.rTB();
    QCOMPARE(box->selectionStart(), s.data.headerLength + 1);
    QCOMPARE(box->selectionLength(), 0);
    QCOMPARE(s.holder.selection().highlightStart, s.data.headerLength + 1);
    box->setSelectionStart(s.data.headerLength + 2);
    QCOMPARE(box->selectionBackground(), QColor(255, 255, 0));
    QCOMPARE(s.resultsText().mid(s.data.headerLength + 2, firstTitle.size()), firstTitle);

    // Every coloured range as the command line lists it, and nothing beyond.
    QCOMPARE(!cli.colourLines.isEmpty(), coloured);
    for (const QString& line : cli.colourLines) {
        const QStringList f = line.split(' ');
        QCOMPARE(f.value(0), QStringLiteral("colour"));
        const int start = f.value(1).toInt();
        const int length = f.value(2).toInt();
        const QStringList rgb = f.value(3).split(',');
        const QColor colour(rgb.value(0).toInt(), rgb.value(1).toInt(), rgb.value(2).toInt());
        box->setSelectionStart(start);
        box->setSelectionLength(length);
        QCOMPARE(box->selectionBackground(), colour);
        QCOMPARE(box->selectionTextColour() == QColor(Qt::white), f.size() == 5);
        box->setSelectionStart(start + length);
        box->setSelectionLength(1);
        QCOMPARE(box->selectionBackground(), RichTextBox::boxBackground());
    }

    // Archived byte for byte, gone from the program folder.
    QVERIFY(!QFileInfo::exists(path("run.csv")));
    QCOMPARE(fileBytes(archived("run.csv")), content);
    QCOMPARE(s.monitoring.cycle().flags().monitoringOn, std::int16_t(-1));
}

void TestMonitorCycle::sameNameArchivedWithSuffixes() {
    ScriptedToolkit tk;
    MonitorSession s(tk, dir_->path());
    s.switchOn();
    QList<QByteArray> contents;
    for (unsigned i = 1; i <= 3; ++i) {
        contents << resultFile(kCoeffHeader, 4, 80, i);
        QVERIFY(writeFile(path("coeffs.csv"), contents.last()));
        s.tick();
    }
    QCOMPARE(tk.messageTexts(), QStringList());
    QCOMPARE(csvFilesIn(dir_->path()), QStringList());
    QCOMPARE(csvFilesIn(dir_->filePath("OldCSVs")),
             (QStringList{"coeffs-2.csv", "coeffs-3.csv", "coeffs.csv"}));
    QCOMPARE(fileBytes(archived("coeffs.csv")), contents[0]);
    QCOMPARE(fileBytes(archived("coeffs-2.csv")), contents[1]);
    QCOMPARE(fileBytes(archived("coeffs-3.csv")), contents[2]);
    QVERIFY(s.resultsText().startsWith("From CSV file: 'coeffs' dated: "));
}

// The header's date is the toolkit's text for the file, whatever the locale.
void TestMonitorCycle::headerDateFromTheToolkit() {
    ScriptedToolkit tk;
    tk.fileDate = QStringLiteral("13.12.2026 18:45");
    MonitorSession s(tk, dir_->path());
    s.switchOn();
    QVERIFY(writeFile(path("coeffs.csv"), resultFile(kCoeffHeader, 4, 80)));
    s.tick();
    QCOMPARE(tk.messageTexts(), QStringList());
    QVERIFY2(s.resultsText().startsWith(
                 "From CSV file: 'coeffs' dated: 13.12.2026 18:45 containing 80 iterations.\r\n"),
             qPrintable(s.resultsText().left(120)));
    QCOMPARE(tk.datedFiles.size(), 1);
    QVERIFY(tk.datedFiles[0].endsWith("coeffs.csv"));
}

void TestMonitorCycle::filesThatEndEarly_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<bool>("resultsKept");
    QTest::newRow("empty") << QByteArray() << QStringList{shortMessage(0, 50)} << true;
    QTest::newRow("header only") << QByteArray("Time (s),Ux,p\r\n")
                                 << QStringList{maMessage(0, 11), shortMessage(0, 50)} << true;
    QTest::newRow("shorter than the moving average")
        << resultFile(kResidHeader, 3, 5) << QStringList{maMessage(5, 6), shortMessage(5, 50)}
        << true;
    QTest::newRow("y+ file") << QByteArray("yPlus,Area\r\n1.5,0.002\r\n2.5,0.001\r\n")
                             << QStringList() << true;
    QTest::newRow("forces without analysed columns")
        << resultFile("Time (s),POx,POy,POz,VFx,VFy,VFz", 6, 80) << QStringList() << false;
}

void TestMonitorCycle::filesThatEndEarly() {
    QFETCH(QByteArray, content);
    QFETCH(QStringList, messages);
    QFETCH(bool, resultsKept);
    ScriptedToolkit tk;
    MonitorSession s(tk, dir_->path());
    s.switchOn();
    // An earlier file has been shown.
    QVERIFY(writeFile(path("earlier.csv"), resultFile(kCoeffHeader, 4, 120)));
    s.tick();
    const QString shown = s.resultsText();
    QVERIFY(shown.startsWith("From CSV file: 'earlier'"));

    QVERIFY(writeFile(path("late.csv"), content));
    s.tick();
    QCOMPARE(tk.messageTexts(), messages);
    QCOMPARE(fileBytes(archived("late.csv")), content);
    QVERIFY(!QFileInfo::exists(path("late.csv")));
    if (resultsKept) {
        QCOMPARE(s.resultsText(), shown);
    } else {
        // The header is shown, the table has no line: only its closing line end.
        QVERIFY(s.resultsText().startsWith("From CSV file: 'late'"));
        QCOMPARE(s.resultsText().size(), s.data.headerLength + 2);
    }
}

void TestMonitorCycle::unappliedRangeBoxIsTooLittleData() {
    ScriptedToolkit tk;
    MonitorSession s(tk, dir_->path());
    s.switchOn();
    QVERIFY(writeFile(path("earlier.csv"), resultFile(kCoeffHeader, 4, 120)));
    s.tick();
    const QString shown = s.resultsText();
    QVERIFY(shown.startsWith("From CSV file: 'earlier'"));

    // Typed but never applied; the new file is shorter than the ORSI window of
    // the earlier one, which must not be held against it.
    s.panel().pTB(1)->setText("abc");
    const QByteArray content = resultFile(kCoeffHeader, 4, 40);
    QVERIFY(writeFile(path("late.csv"), content));
    s.tick();
    QCOMPARE(tk.messageTexts(),
             QStringList{"The box \"Next largest range to isolate (%), box 2 of 5\" holds \"abc\", "
                         "which is not a number. Please type a number without a sign."});
    QCOMPARE(s.resultsText(), shown);
    QCOMPARE(fileBytes(archived("late.csv")), content);
    QVERIFY(!QFileInfo::exists(path("late.csv")));
    QCOMPARE(s.panel().pTB(1)->text(), QStringLiteral("abc"));
}

void TestMonitorCycle::emptyFolderLeavesDataAlone() {
    ScriptedToolkit tk;
    MonitorSession s(tk, dir_->path());
    s.switchOn();
    QVERIFY(writeFile(path("a.csv"), resultFile(kCoeffHeader, 4, 120)));
    s.tick();
    const auto rows = s.data.rowCount;
    const auto header = s.data.headerText;
    s.tick();
    QCOMPARE(s.data.csvFileName, std::string());
    QCOMPARE(s.data.rowCount, rows);
    QCOMPARE(s.data.headerText, header);
    QCOMPARE(s.monitoring.cycle().flags().cycleBusy, std::int16_t(0));
}

void TestMonitorCycle::tickDuringMessageBoxReturnsAtOnce() {
    HookedToolkit tk;
    MonitorSession s(tk, dir_->path());
    s.switchOn();
    QVERIFY(writeFile(path("a.csv"), QByteArray()));
    QVERIFY(writeFile(path("b.csv"), resultFile(kCoeffHeader, 4, 120)));
    int nested = 0;
    tk.whileBoxIsOpen = [&] {
        ++nested;
        QCOMPARE(s.monitoring.cycle().flags().cycleBusy, std::int16_t(1));
        s.tick(); // a timer tick while the box waits for the user
        QVERIFY(QFileInfo::exists(path("b.csv")));
        QCOMPARE(s.monitoring.cycle().flags().cycleBusy, std::int16_t(1));
    };
    s.tick();
    QCOMPARE(nested, 1);
    QCOMPARE(tk.inner.messageTexts(), QStringList{shortMessage(0, 0)});
    QCOMPARE(s.monitoring.cycle().flags().cycleBusy, std::int16_t(0));
    QCOMPARE(csvFilesIn(dir_->path()), QStringList{"b.csv"});
    tk.whileBoxIsOpen = nullptr;
    s.tick();
    QCOMPARE(csvFilesIn(dir_->path()), QStringList());
    QVERIFY(s.resultsText().startsWith("From CSV file: 'b'"));
}

void TestMonitorCycle::timerTicksConsumeFiles() {
    ScriptedToolkit tk;
    MonitorSession s(tk, dir_->path(), false);
    QVERIFY(s.window.csvLookTimer()->isActive());
    QCOMPARE(s.window.csvLookTimer()->interval(), 1000);
    QVERIFY(writeFile(path("a.csv"), resultFile(kCoeffHeader, 4, 120)));
    // A tick of the timer after the file came.
    QSignalSpy ticks(s.window.csvLookTimer(), &QTimer::timeout);
    QTRY_VERIFY_WITH_TIMEOUT(ticks.count() >= 1, 20000);
    QVERIFY(QFileInfo::exists(path("a.csv"))); // monitoring is off
    s.switchOn();
    QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(path("a.csv")), 20000);
    QVERIFY(QFileInfo::exists(archived("a.csv")));
    QVERIFY(s.holder.window() && s.holder.window()->isVisible());
}

void TestMonitorCycle::applyRebuildsFromMemoryAndTouchesNoFile() {
    ScriptedToolkit tk;
    MonitorSession s(tk, dir_->path());
    s.switchOn();
    const QByteArray content = resultFile(kForcesHeader, 10, 400, 5);
    QVERIFY(writeFile(path("f.csv"), content));
    s.tick();
    QVERIFY(s.resultsText().startsWith("From CSV file: 'f'"));

    // A new file waits in the folder; APPLY must neither read nor move it.
    const QByteArray waiting = resultFile(kCoeffHeader, 4, 100);
    QVERIFY(writeFile(path("g.csv"), waiting));
    const QDateTime archiveTime = QFileInfo(archived("f.csv")).lastModified();
    s.panel().maItsTB()->setText("20");
    s.panel().peItsTB()->setText("100");
    QVERIFY(s.panel().applyMONparms()->isVisibleTo(&s.panel()));
    s.apply();

    QCOMPARE(tk.messageTexts(), QStringList());
    QVERIFY(!s.panel().applyMONparms()->isVisibleTo(&s.panel()));
    const AnalyzeRun cli = analyzeCli(archived("f.csv"), 20, 100);
    QCOMPARE(cli.code, 0);
    QCOMPARE(s.resultsText(), QString(cli.text).replace(headerDate(cli.text), tk.fileDate));
    QCOMPARE(fileBytes(path("g.csv")), waiting);
    QCOMPARE(csvFilesIn(dir_->filePath("OldCSVs")), QStringList{"f.csv"});
    QCOMPARE(QFileInfo(archived("f.csv")).lastModified(), archiveTime);
    QCOMPARE(s.monitoring.cycle().flags().applyPending, std::int16_t(0));
    QCOMPARE(fileBytes(path("MonParms.txt")),
             QByteArray("20\r\n100\r\n1\r\n2\r\n4\r\n8\r\n16\r\n0\r\n"));
}

void TestMonitorCycle::applyRunsWhileTheEventLoopGoesOn() {
    ScriptedToolkit tk;
    MonitorSession s(tk, dir_->path());
    MonitorCycle& cycle = s.monitoring.cycle();
    showForces(s);
    const QString first = s.resultsText();
    // Each APPLY's series is drawn again once its text is there.
    QStringList textAtReplot;
    QObject::connect(&s.monitoring, &MonitoringController::replotWanted,
                     [&] { textAtReplot << s.resultsText(); });

    s.panel().maItsTB()->setText("20");
    s.panel().peItsTB()->setText("100");
    s.panel().applyMONparms()->click();
    // Back before the analysis: what is shown, and the data set behind it, as they were.
    QVERIFY(cycle.applying());
    QCOMPARE(s.resultsText(), first);
    QCOMPARE(s.data.maIters, std::int16_t(10));
    QCOMPARE(textAtReplot, QStringList());
    // A tick meanwhile takes no file.
    QVERIFY(writeFile(path("g.csv"), resultFile(kCoeffHeader, 4, 300, 3)));
    cycle.run();
    QVERIFY(!cycle.reading());
    // A second APPLY meanwhile runs after the first, on what the first gave.
    s.panel().maItsTB()->setText("30");
    s.panel().applyMONparms()->click();
    s.waitForRead();

    QCOMPARE(tk.messageTexts(), QStringList());
    QCOMPARE(textAtReplot.size(), 2);
    for (const int ma : {20, 30}) {
        const AnalyzeRun cli = analyzeCli(archived("f.csv"), ma, 100);
        QCOMPARE(cli.code, 0);
        QCOMPARE(textAtReplot.value(ma / 10 - 2),
                 QString(cli.text).replace(headerDate(cli.text), tk.fileDate));
    }
    QCOMPARE(s.resultsText(), textAtReplot.last());
    QCOMPARE(s.data.maIters, std::int16_t(30));
    QVERIFY(!s.panel().applyMONparms()->isVisibleTo(&s.panel()));
    QCOMPARE(s.holder.selection().selectedColumn, std::int16_t(8));
    QCOMPARE(cycle.flags().cycleBusy, std::int16_t(0));
    QCOMPARE(csvFilesIn(dir_->path()), QStringList{"g.csv"});
    s.tick();
    QVERIFY(s.resultsText().startsWith("From CSV file: 'g'"));
}

void TestMonitorCycle::applyButtonAfterEditsDuringApply_data() {
    QTest::addColumn<QString>("typed"); // into the moving-average box while APPLY runs
    QTest::addColumn<bool>("shown");
    QTest::newRow("the value being applied") << "20" << false;
    QTest::newRow("another value") << "25" << true;
}

void TestMonitorCycle::applyButtonAfterEditsDuringApply() {
    // Edits while APPLY's analysis runs are judged against the window in use;
    // once it is shown, the button says whether the boxes differ from it.
    QFETCH(QString, typed);
    QFETCH(bool, shown);
    ScriptedToolkit tk;
    MonitorSession s(tk, dir_->path());
    showForces(s);
    s.panel().maItsTB()->setText("20");
    s.panel().applyMONparms()->click();
    QVERIFY(s.monitoring.cycle().applying());
    s.panel().maItsTB()->setText("25");
    s.panel().maItsTB()->setText(typed);
    QVERIFY(s.panel().applyMONparms()->isVisibleTo(&s.panel()));
    s.waitForRead();
    QCOMPARE(s.data.maIters, std::int16_t(20));
    QCOMPARE(s.panel().applyMONparms()->isVisibleTo(&s.panel()), shown);
}

void TestMonitorCycle::refusedApplyKeepsWhatIsShown() {
    // A moving average longer than the file: the message, and the results and
    // trend of the last analysis stay as they were.
    ScriptedToolkit tk;
    MonitorSession s(tk, dir_->path());
    showForces(s);
    const QString shown = s.resultsText();
    const double trend = s.data.maSeries.at(8, 300);
    QVERIFY(trend != 0);
    QSignalSpy replot(&s.monitoring, &MonitoringController::replotWanted);
    s.panel().maItsTB()->setText("500");
    s.apply();
    QCOMPARE(tk.messageTexts(),
             QStringList{"Using a moving average over 500 iterations on 400 iterations does not "
                         "allow results yet, need 101 more iterations of input data."});
    QCOMPARE(s.resultsText(), shown);
    QCOMPARE(s.data.maSeries.at(8, 300), trend);
    // The window in use stays; the one asked for counts as applied.
    QCOMPARE(s.data.maIters, std::int16_t(10));
    QCOMPARE(s.data.appliedMaIters, std::int16_t(500));
    QCOMPARE(replot.size(), 1);
}

void TestMonitorCycle::followingDuringApplyKeepsTheData() {
    // A case followed before APPLY's analysis is back: it is dropped.
    ScriptedToolkit tk;
    MonitorSession s(tk, dir_->path());
    showForces(s);
    const QString shown = s.resultsText();
    QSignalSpy replot(&s.monitoring, &MonitoringController::replotWanted);
    s.panel().maItsTB()->setText("20");
    s.panel().applyMONparms()->click();
    s.monitoring.setFollowing(true);
    s.waitForRead();
    QCOMPARE(s.resultsText(), shown);
    QCOMPARE(s.data.maIters, std::int16_t(10));
    QCOMPARE(replot.size(), 0);
    QCOMPARE(s.monitoring.cycle().flags().cycleBusy, std::int16_t(0));
    QCOMPARE(tk.messageTexts(), QStringList());
}

void TestMonitorCycle::archiveFailureKeepsFileAndTellsOnce() {
    // OldCSVs is a plain file, so nothing can be created inside it (this holds
    // for root too, unlike a folder without write permission).
    QVERIFY(writeFile(path("OldCSVs"), "not a folder"));
    ScriptedToolkit tk;
    MonitorSession s(tk, dir_->path());
    s.switchOn();
    const QByteArray a = resultFile(kCoeffHeader, 4, 120, 1);
    QVERIFY(writeFile(path("a.csv"), a));
    s.tick();
    QVERIFY(s.resultsText().startsWith("From CSV file: 'a'"));
    QCOMPARE(tk.messages.size(), 1);
    const QString told = tk.messages[0].text;
    QVERIFY2(told.startsWith("Can not move the file '" + QDir::toNativeSeparators(path("a.csv")) +
                             "' to the folder '"),
             qPrintable(told));
    QVERIFY(told.endsWith("The file stays where it is and monitoring goes on."));
    QCOMPARE(fileBytes(path("a.csv")), a);

    // Later ticks neither read it again nor repeat the message.
    s.tick();
    s.tick();
    QCOMPARE(tk.messages.size(), 1);
    QCOMPARE(fileBytes(path("a.csv")), a);

    // Monitoring goes on with the next file, which is told about by its own name.
    const QByteArray b = resultFile(kCoeffHeader, 4, 130, 2);
    QVERIFY(writeFile(path("b.csv"), b));
    s.tick();
    QVERIFY(s.resultsText().startsWith("From CSV file: 'b'"));
    QCOMPARE(tk.messages.size(), 2);
    QVERIFY(tk.messages[1].text.contains(QDir::toNativeSeparators(path("b.csv"))));
    QCOMPARE(fileBytes(path("b.csv")), b);
    QCOMPARE(s.monitoring.cycle().flags().monitoringOn, std::int16_t(-1));
    QCOMPARE(fileBytes(path("OldCSVs")), QByteArray("not a folder"));

    // Once the archive is usable again, a changed file is read and archived.
    QVERIFY(QFile::remove(path("OldCSVs")));
    QVERIFY(QDir(dir_->path()).mkdir("OldCSVs"));
    const QByteArray a2 = resultFile(kCoeffHeader, 4, 140, 3);
    QVERIFY(writeFile(path("a.csv"), a2));
    s.tick();
    QCOMPARE(tk.messages.size(), 2);
    QCOMPARE(fileBytes(archived("a.csv")), a2);
    QCOMPARE(csvFilesIn(dir_->path()), QStringList{"b.csv"});
}

void TestMonitorCycle::unreadableFileWaitsSilently() {
    if (geteuid() == 0) {
        // Root reads every file: this case runs in a process of its own, as
        // the unprivileged user nobody.
        UnprivilegedRun test;
        QVERIFY(test.prepare(QCoreApplication::applicationFilePath()));
        const QString name = QString::fromLatin1(QTest::currentTestFunction());
        const CliRun r = test.run({name});
        QVERIFY2(r.code == 0, (r.out + r.err).constData());
        QVERIFY2(r.out.contains("PASS   : TestMonitorCycle::" + name.toUtf8() + "()"),
                 r.out.constData());
        return;
    }
    ScriptedToolkit tk;
    MonitorSession s(tk, dir_->path());
    s.switchOn();
    QVERIFY(writeFile(path("a.csv"), resultFile(kCoeffHeader, 4, 120)));
    QVERIFY(writeFile(path("b.csv"), resultFile(kCoeffHeader, 4, 120)));
    QVERIFY(QFile::setPermissions(path("a.csv"), QFileDevice::WriteOwner));
    s.tick();
    QCOMPARE(tk.messageTexts(), QStringList());
    QCOMPARE(csvFilesIn(dir_->path()), QStringList{"a.csv"});
    QVERIFY(s.resultsText().startsWith("From CSV file: 'b'"));
    QVERIFY(QFile::setPermissions(path("a.csv"), QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    s.tick();
    QCOMPARE(csvFilesIn(dir_->path()), QStringList());
    QVERIFY(s.resultsText().startsWith("From CSV file: 'a'"));
}

void TestMonitorCycle::burstOfFilesOnePerTick() {
    ScriptedToolkit tk;
    MonitorSession s(tk, dir_->path());
    s.switchOn();
    QStringList names;
    for (int i = 0; i < 200; ++i) {
        names << QStringLiteral("burst%1.csv").arg(i, 3, 10, QLatin1Char('0'));
        QVERIFY(writeFile(path(names.last()), resultFile(kCoeffHeader, 2, 60, unsigned(i))));
    }
    for (int i = 0; i < 200; ++i) {
        s.tick();
        QCOMPARE(csvFilesIn(dir_->path()).size(), 199 - i);
        QVERIFY(!QFileInfo::exists(path(names[i])));
    }
    s.tick();
    QCOMPARE(csvFilesIn(dir_->filePath("OldCSVs")), names);
    QCOMPARE(fileBytes(archived(names[123])), resultFile(kCoeffHeader, 2, 60, 123u));
    QCOMPARE(tk.messageTexts(), QStringList());
}

// A shown file, and a second one taken by a look whose read has not come back.
struct ReadUnderWay {
    explicit ReadUnderWay(Toolkit& tk, const QString& folder, const QString& taken)
        : s(tk, folder), shown(&s.monitoring.cycle(), &MonitorCycle::fileShown) {
        s.switchOn();
        QVERIFY(writeFile(folder + "/a.csv", resultFile(kCoeffHeader, 4, 300, 1)));
        s.tick();
        QVERIFY(s.resultsText().startsWith("From CSV file: 'a'"));
        QVERIFY(writeFile(taken, resultFile(kForcesHeader, 10, 400, 2)));
        s.monitoring.cycle().run();
    }
    MonitorSession s;
    QSignalSpy shown;
};

void TestMonitorCycle::readRunsWhileTheEventLoopGoesOn() {
    ScriptedToolkit tk;
    ReadUnderWay w(tk, dir_->path(), path("b.csv"));
    MonitorSession& s = w.s;
    MonitorCycle& cycle = s.monitoring.cycle();
    // Back from the look before the read: nothing of b shown, b not moved.
    QVERIFY(s.resultsText().startsWith("From CSV file: 'a'"));
    QCOMPARE(csvFilesIn(dir_->path()), QStringList{"b.csv"});
    QVERIFY(cycle.reading());
    // Ticks meanwhile start no second read of it.
    cycle.run();
    cycle.run();
    s.waitForRead();
    QCoreApplication::processEvents();
    QCOMPARE(w.shown.size(), 2);
    QCOMPARE(csvFilesIn(dir_->path()), QStringList());
    QCOMPARE(csvFilesIn(dir_->filePath("OldCSVs")), (QStringList{"a.csv", "b.csv"}));
    const AnalyzeRun cli = analyzeCli(archived("b.csv"));
    QCOMPARE(s.resultsText(), QString(cli.text).replace(headerDate(cli.text), tk.fileDate));
    QCOMPARE(s.holder.selection().highlightStart, s.data.headerLength + 1);
    QCOMPARE(cycle.flags().cycleBusy, std::int16_t(0));
    QCOMPARE(tk.messageTexts(), QStringList());
}

// The windows of single iterations of the series after the first follow the
// results on the reading thread: once they are in, the data set is that of a
// whole analysis on one thread, and what is drawn is drawn again.
void TestMonitorCycle::otherSeriesWindowsFollowTheResults() {
    ScriptedToolkit tk;
    MonitorSession s(tk, dir_->path());
    QSignalSpy kept(&s.monitoring.cycle(), &MonitorCycle::windowsKept);
    showForces(s);
    QTRY_COMPARE(kept.count(), 1);
    QVERIFY(s.holder.plot().state().drawn);
    const std::string archivedPath = QFile::encodeName(archived("f.csv")).toStdString();
    sameWindowsAsWholeAnalysis(s, tk, archivedPath);

    // APPLY draws the series drawn at once, and the others' windows follow.
    s.panel().maItsTB()->setText("7");
    s.apply();
    QTRY_COMPARE(kept.count(), 2);
    QCOMPARE(s.data.appliedMaIters, std::int16_t(7));
    sameWindowsAsWholeAnalysis(s, tk, archivedPath);
}

// A series chosen between a file's results and the windows that follow them
// is drawn only with its windows: not in band 0's colours with a spread of 0.
void TestMonitorCycle::seriesChosenBeforeItsWindowsIsDrawnWithThem() {
    ScriptedToolkit tk;
    MonitorSession s(tk, dir_->path());
    QSignalSpy kept(&s.monitoring.cycle(), &MonitorCycle::windowsKept);
    ResultsPlot& plot = s.holder.plot();
    constexpr std::int16_t tfy = 9; // TFy: its windows follow the first series'
    constexpr std::int32_t at = 300;
    struct Seen {
        bool drawn = false;
        QString readout;
        QColor lines;
    };
    const auto seen = [&] {
        const PlotControls& c = s.holder.window()->plotControls();
        return Seen{plot.state().lastPlotColumn == tfy, c.rBoxVals->text(), c.Lline->colour()};
    };
    Seen early;
    // Right after the first series is drawn, before the event loop runs again.
    connect(&s.monitoring.cycle(), &MonitorCycle::fileShown, this, [&] {
        QCOMPARE(kept.count(), 0);
        plot.replotSeries({tfy, at, 0, 0});
        early = seen();
    });
    showForces(s);
    QTRY_COMPARE(kept.count(), 1);
    const Seen late = seen();
    QVERIFY(late.drawn); // the choice was not lost
    QVERIFY(late.readout.contains(QStringLiteral("% range (")));
    // The same view drawn afresh now that every series' windows are there.
    plot.replotSeries({tfy, at, 0, 0});
    const Seen whole = seen();
    QCOMPARE(late.readout, whole.readout);
    QCOMPARE(late.lines, whole.lines);
    if (early.drawn) {
        QCOMPARE(early.readout, whole.readout);
        QCOMPARE(early.lines, whole.lines);
    }
}

void TestMonitorCycle::sameWindowsAsWholeAnalysis(MonitorSession& s, ScriptedToolkit& tk,
                                                  const std::string& path) {
    MonitorData whole;
    const Separators sep = tk.separators();
    QCOMPARE(readResultFile(whole, path, sep).status, IngestStatus::ok);
    QVERIFY(analyseDataSet(whole, panelBoxTexts(s.panel()), sep).analysed());
    int compared = 0;
    for (int c = 1; c <= whole.columnCount; ++c) {
        if (!isAnalysedColumn(whole.csvKind, c, whole.columnCount)) continue;
        QVERIFY(s.data.windowMinBack.column(c) == whole.windowMinBack.column(c));
        QVERIFY(s.data.windowMaxBack.column(c) == whole.windowMaxBack.column(c));
        QVERIFY(s.data.bandIndex.column(c) == whole.bandIndex.column(c));
        ++compared;
    }
    QVERIFY(compared > 1);
}

void TestMonitorCycle::applyDuringReadAppliesToTheNewFile() {
    ScriptedToolkit tk;
    ReadUnderWay w(tk, dir_->path(), path("b.csv"));
    MonitorSession& s = w.s;
    s.panel().maItsTB()->setText("20");
    s.panel().peItsTB()->setText("100");
    s.panel().applyMONparms()->click();
    QVERIFY(s.monitoring.cycle().reading());
    s.waitForRead();
    // b is shown, then analysed again with the values applied meanwhile.
    const AnalyzeRun cli = analyzeCli(archived("b.csv"), 20, 100);
    QCOMPARE(cli.code, 0);
    QCOMPARE(s.resultsText(), QString(cli.text).replace(headerDate(cli.text), tk.fileDate));
    QCOMPARE(s.monitoring.cycle().flags().applyPending, std::int16_t(0));
    QCOMPARE(fileBytes(path("MonParms.txt")),
             QByteArray("20\r\n100\r\n1\r\n2\r\n4\r\n8\r\n16\r\n0\r\n"));
    QCOMPARE(tk.messageTexts(), QStringList());
}

void TestMonitorCycle::followingDuringReadLeavesTheFile() {
    ScriptedToolkit tk;
    ReadUnderWay w(tk, dir_->path(), path("b.csv"));
    MonitorSession& s = w.s;
    const QString before = s.resultsText();
    s.monitoring.setFollowing(true);
    s.waitForRead();
    QCoreApplication::processEvents();
    // Nothing of the folder is taken while a case is followed.
    QCOMPARE(w.shown.size(), 1);
    QCOMPARE(s.resultsText(), before);
    QCOMPARE(csvFilesIn(dir_->path()), QStringList{"b.csv"});
    QVERIFY(s.data.csvFileName != "b.csv");
    s.monitoring.setFollowing(false);
    s.tick();
    QCOMPARE(w.shown.size(), 2);
    QVERIFY(s.resultsText().startsWith("From CSV file: 'b'"));
    QCOMPARE(csvFilesIn(dir_->path()), QStringList());
}

void TestMonitorCycle::switchedOffDuringReadFinishesTheFile() {
    ScriptedToolkit tk;
    ReadUnderWay w(tk, dir_->path(), path("b.csv"));
    MonitorSession& s = w.s;
    s.panel().beginMonitoring()->click(); // off
    QCOMPARE(s.monitoring.cycle().flags().monitoringOn, std::int16_t(0));
    s.waitForRead();
    // The file taken before is shown and archived; no later look takes one.
    QVERIFY(s.resultsText().startsWith("From CSV file: 'b'"));
    QCOMPARE(csvFilesIn(dir_->path()), QStringList());
    QVERIFY(writeFile(path("c.csv"), resultFile(kCoeffHeader, 4, 300, 3)));
    s.tick();
    QCOMPARE(csvFilesIn(dir_->path()), QStringList{"c.csv"});
    QCOMPARE(w.shown.size(), 2);
}

void TestMonitorCycle::folderLookedAtAgainAfterFollowedApply() {
    // APPLY while a case is followed goes to the case; once following stops,
    // each tick looks at the folder again rather than applying again.
    ScriptedToolkit tk;
    MonitorSession s(tk, dir_->path());
    s.switchOn();
    s.monitoring.setFollowing(true);
    s.panel().applyMONparms()->click();
    s.monitoring.setFollowing(false);
    QVERIFY(writeFile(path("a.csv"), resultFile(kCoeffHeader, 4, 300, 1)));
    s.tick();
    QCOMPARE(csvFilesIn(dir_->path()), QStringList());
    QVERIFY(s.resultsText().startsWith("From CSV file: 'a'"));
}

void TestMonitorCycle::programEndsDuringRead() {
    // The read under way is waited for and dropped: the file stays for the
    // next start, and nothing of it was shown.
    ScriptedToolkit tk;
    {
        ReadUnderWay w(tk, dir_->path(), path("b.csv"));
        QVERIFY(w.s.monitoring.cycle().reading());
    }
    QCOMPARE(csvFilesIn(dir_->path()), QStringList{"b.csv"});
    QCOMPARE(csvFilesIn(dir_->filePath("OldCSVs")), QStringList{"a.csv"});
    QCOMPARE(tk.messageTexts(), QStringList());
}

QTEST_MAIN(TestMonitorCycle)
// The program's wiring closes the results window at shutdown; a session that
// built its own wiring once left it open.
void TestMonitorCycle::closingMainWindowClosesResults() {
    ScriptedToolkit tk;
    MonitorSession s(tk, dir_->path());
    s.switchOn();
    QVERIFY(writeFile(path("run.csv"), resultFile(kCoeffHeader, 4, 120)));
    s.tick();
    QVERIFY(s.holder.window() && s.holder.window()->isVisible());
    s.window.close();
    QCoreApplication::processEvents();
    QVERIFY(!s.window.isVisible());
    QCOMPARE(s.holder.window(), nullptr);
}

#include "tst_monitorcycle.moc"
