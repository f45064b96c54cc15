// The monitoring panel's behaviour: the check before values are applied, the
// APPLY button's change detection, the scale buttons, MonParms.txt in two
// locales, the monitoring switch and the Monitoring label's question.
#include "support/monitorsession.h"

#include "common/ui/clicklabel.h"
#include "common/ui/controls.h"
#include "common/ui/twips.h"
#include "histogram/ui/histogramarea.h"
#include "support/scriptedtoolkit.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

using namespace velmora;

namespace {

const QColor kRed(255, 0, 0);
const QColor kGreen(0, 255, 0);

// Reads the seven edit boxes in the order MonParms.txt stores them: moving average, ORSI window,
// then the five percentage ranges pTB(0) to pTB(4). The data rows and the file comparisons below
// rely on this order.
QStringList boxTexts(MonitoringPanel& p) {
    QStringList out{p.maItsTB()->text(), p.peItsTB()->text()};
    for (int i = 0; i < 5; ++i)
        out << p.pTB(i)->text();
    return out;
}

// Writes the boxes in the same seven-box order as boxTexts. The list must hold at least seven
// entries, because indexes 0 to 6 are read without a check.
void setBoxTexts(MonitoringPanel& p, const QStringList& texts) {
    p.maItsTB()->setText(texts[0]);
    p.peItsTB()->setText(texts[1]);
    for (int i = 0; i < 5; ++i)
        p.pTB(i)->setText(texts[2 + i]);
}

// Builds the exact text expected when a box fails the number check. Because a sign is refused
// here, "-1" is rejected as not a number rather than by a range rule.
QString notANumber(const QString& box, const QString& text) {
    return "The box \"" + box + "\" holds \"" + text +
           "\", which is not a number. Please type a number without a sign.";
}

// APPLY before any result file was read rebuilds an empty data set.
QString noDataYet(int ma) {
    // With 0 iterations read, the count asked for is ma + 1; for example, ma 2 gives "need 3 more
    // iterations". Every successful APPLY in a session that has read no result file is expected to
    // show this message.
    return QStringLiteral("Using a moving average over %1 iterations on 0 iterations does not "
                          "allow results yet, need %2 more iterations of input data.")
        .arg(ma)
        .arg(ma + 1);
}

} // namespace

// Each slot runs against a fresh temporary directory that MonitorSession uses as its folder, so
// MonParms.txt and csv files written by one test never reach another.
class TestMonitorPanel : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void checkBeforeApplying_data();
    void checkBeforeApplying();
    void applyButtonFollowsChanges();
    void scaleButtons_data();
    void scaleButtons();
    void monParmsAtLoad_data();
    void monParmsAtLoad();
    void monParmsWrittenInEitherLocale_data();
    void monParmsWrittenInEitherLocale();
    void monParmsThatCannotBeWritten();
    void switchCaptionsAndColours();
    void monitoringLabelQuestion_data();
    void monitoringLabelQuestion();
    void labelColourIsOnlyShown();

  private:
    // Replaced before every test function and every data row; resetting the pointer deletes the
    // previous directory with all its files.
    QScopedPointer<QTemporaryDir> dir_;
    QString path(const QString& name) const { return dir_->filePath(name); }
};

// Qt Test calls init before each test function and before each data row of a data-driven test, so
// each row starts from an empty directory.
void TestMonitorPanel::init() {
    dir_.reset(new QTemporaryDir);
    QVERIFY(dir_->isValid());
}

// Each row gives seven box texts and the single message expected. An empty message means the
// values pass and are applied. The "accepted" row sits on both limits: moving average 2, the
// smallest allowed, and ORSI window 16383, the largest.
void TestMonitorPanel::checkBeforeApplying_data() {
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QString>("message");
    const QString ma = "# of Iterations in moving average filter";
    QTest::newRow("accepted") << QStringList{"2", "16383", "1", "2", "4", "8", "16"} << QString();
    // The value 2 appears twice among the ranges, so equal neighbours are refused; the ranges must
    // strictly increase.
    QTest::newRow("ranges repeat")
        << QStringList{"50", "500", "1", "2", "2", "8", "16"}
        << "Please make sure that percentages increase from top to bottom";
    QTest::newRow("moving average of 1")
        << QStringList{"1", "500", "1", "2", "4", "8", "16"}
        << "2 is the minimum value for Moving Average iterations.... Please use a number >= 2 ";
    QTest::newRow("moving average not a number")
        << QStringList{"abc", "500", "1", "2", "4", "8", "16"} << notANumber(ma, "abc");
    // 40000 is a valid number but above 32767, the largest 16-bit signed value, so it gets its own
    // message rather than the not-a-number one.
    QTest::newRow("moving average beyond 16 bits")
        << QStringList{"40000", "500", "1", "2", "4", "8", "16"}
        << "The box \"" + ma + "\" holds more than 32767 iterations. Please use a smaller number.";
    // 16384 is one past the ORSI limit; the moving average box passes here, so only this box is
    // reported.
    QTest::newRow("ORSI window above 16383")
        << QStringList{"50", "16384", "1", "2", "4", "8", "16"}
        << "The box \"# of Iterations for ORSI % calculations\" holds more than 16383 "
           "iterations. Please use a smaller number.";
    QTest::newRow("range with a sign")
        << QStringList{"50", "500", "-1", "2", "4", "8", "16"}
        << notANumber("Smallest percentage range to isolate (%)", "-1");
}

// MonParms.txt is written first so that a rejected APPLY can be shown to leave the file byte for
// byte unchanged.
void TestMonitorPanel::checkBeforeApplying() {
    QFETCH(QStringList, texts);
    QFETCH(QString, message);
    const QByteArray saved = monParms(10, 50);
    QVERIFY(writeFile(path("MonParms.txt"), saved));
    ScriptedToolkit tk;
    MonitorSession s(tk, dir_->path());
    setBoxTexts(s.panel(), texts);
    // The typed texts differ from the loaded 10 and 50, so APPLY is already shown before Enter is
    // pressed.
    QVERIFY(s.panel().applyMONparms()->isVisibleTo(&s.panel()));
    // Enter in a range box acts as APPLY.
    QTest::keyClick(s.panel().pTB(2), Qt::Key_Return);
    s.waitForRead();
    if (message.isEmpty()) {
        QCOMPARE(tk.messageTexts(), QStringList{noDataYet(2)});
        QVERIFY(!s.panel().applyMONparms()->isVisibleTo(&s.panel()));
        // An accepted APPLY rewrites the file as CRLF lines in box order. The eighth line is the
        // minimise-while-monitoring checkbox, 0 unchecked and 1 checked, as the locale and load
        // tests show.
        QCOMPARE(fileBytes(path("MonParms.txt")),
                 QByteArray("2\r\n16383\r\n1\r\n2\r\n4\r\n8\r\n16\r\n0\r\n"));
    } else {
        QCOMPARE(tk.messageTexts(), QStringList{message});
        QVERIFY(s.panel().applyMONparms()->isVisibleTo(&s.panel()));
        QCOMPARE(fileBytes(path("MonParms.txt")), saved);
        // A rejected APPLY opens no results window.
        QCOMPARE(s.holder.window(), nullptr);
    }
    // applyPending is back to 0 in both outcomes, so a failed check leaves no apply waiting.
    QCOMPARE(s.monitoring.cycle().flags().applyPending, std::int16_t(0));
}

void TestMonitorPanel::applyButtonFollowsChanges() {
    QVERIFY(writeFile(path("MonParms.txt"), monParms(10, 50)));
    ScriptedToolkit tk;
    {
        // Before any header the applied copies are 0: every edit shows APPLY.
        MonitorSession s(tk, dir_->path());
        QVERIFY(!s.panel().applyMONparms()->isVisibleTo(&s.panel()));
        // "050" is the number loaded, yet APPLY appears, because the comparison is against the
        // applied copies, which are still 0.
        s.panel().peItsTB()->setText("050"); // the same number as loaded
        QVERIFY(s.panel().applyMONparms()->isVisibleTo(&s.panel()));
    }
    MonitorSession s(tk, dir_->path());
    s.switchOn();
    // After tick reads this file's header, the applied copies equal the boxes (10 and 50), so
    // APPLY is hidden.
    QVERIFY(writeFile(path("a.csv"), resultFile("Time (s),FO Cd,FO Cl", 2, 80)));
    s.tick();
    QVERIFY(!s.panel().applyMONparms()->isVisibleTo(&s.panel()));
    QLineEdit* ma = s.panel().maItsTB();
    // The comparison is by value, so leading zeros do not count as a change.
    ma->setText("010"); // the same number
    QVERIFY(!s.panel().applyMONparms()->isVisibleTo(&s.panel()));
    ma->setText("10.4"); // APPLY would apply 10, the window in use
    QVERIFY(!s.panel().applyMONparms()->isVisibleTo(&s.panel()));
    ma->setText("010");
    // As the hidden APPLY shows, "2.0" equals the second range in use.
    s.panel().pTB(1)->setText("2.0");
    QVERIFY(!s.panel().applyMONparms()->isVisibleTo(&s.panel()));
    // The check compares values but leaves the typed text as it is.
    QCOMPARE(ma->text(), QStringLiteral("010"));
    ma->setText("1");
    QVERIFY(s.panel().applyMONparms()->isVisibleTo(&s.panel()));
    ma->setText("10"); // once shown it stays until an APPLY succeeds
    QVERIFY(s.panel().applyMONparms()->isVisibleTo(&s.panel()));
    ma->setText("1");
    // Keypad Enter applies like Return; the check refuses 1, and APPLY stays visible.
    QTest::keyClick(ma, Qt::Key_Enter);
    QCOMPARE(tk.messageTexts(),
             QStringList{"2 is the minimum value for Moving Average iterations.... Please use a "
                         "number >= 2 "});
    QVERIFY(s.panel().applyMONparms()->isVisibleTo(&s.panel()));
}

void TestMonitorPanel::scaleButtons_data() {
    QTest::addColumn<bool>("comma");
    QTest::newRow("full stop") << false;
    QTest::newRow("comma") << true;
}

void TestMonitorPanel::scaleButtons() {
    QFETCH(bool, comma);
    ScriptedToolkit tk;
    if (comma) tk.useCommaLocale();
    const QString d = tk.decimal;
    MonitorSession s(tk, dir_->path()); // no MonParms.txt: the defaults
    QCOMPARE(boxTexts(s.panel()),
             (QStringList{"50", "500", "1", "1" + d + "8", "3" + d + "2", "5" + d + "7", "10"}));
    // ×10 multiplies each range and applies at once: 1.8 becomes 18 and 10 becomes 100. The file's
    // last line is 1 because the defaults leave minimise checked.
    s.panel().larger10x()->click();
    s.waitForRead();
    QCOMPARE(tk.messageTexts(), QStringList{noDataYet(50)});
    QCOMPARE(boxTexts(s.panel()).mid(2), (QStringList{"10", "18", "32", "57", "100"}));
    QCOMPARE(fileBytes(path("MonParms.txt")),
             QByteArray("50\r\n500\r\n10\r\n18\r\n32\r\n57\r\n100\r\n1\r\n"));
    // Applied at once: the legend of the results window follows.
    QVERIFY(s.holder.window());
    // dotDesc(4) labels the fifth range, now 100.
    QCOMPARE(s.holder.window()->findChild<QLabel*>("dotDesc(4)")->text(),
             QStringLiteral("1st 100% stable iteration"));
    QVERIFY(!s.panel().applyMONparms()->isVisibleTo(&s.panel()));

    s.panel().smaller10x()->click();
    // The two ÷10 clicks compound: 10 → 1 → 0.1 and 18 → 1.8 → 0.18.
    s.panel().smaller10x()->click(); // while the first runs: it follows it
    s.waitForRead();
    QCOMPARE(boxTexts(s.panel()).mid(2),
             (QStringList{"0" + d + "1", "0" + d + "18", "0" + d + "32", "0" + d + "57", "1"}));
    QCOMPARE(fileBytes(path("MonParms.txt")),
             QByteArray("50\r\n500\r\n0.1\r\n0.18\r\n0.32\r\n0.57\r\n1\r\n1\r\n"));
    QCOMPARE(s.holder.window()->findChild<QLabel*>("dotDesc(1)")->text(),
             "1st 0" + d + "18% stable iteration");
}

// Every row runs in both locales. A missing file gives the built-in defaults with minimise
// checked. A file with only two LF-ended lines keeps those two values and gives ranges 1, 2, 4, 8,
// 16, which differ from the built-in defaults, with minimise unchecked.
void TestMonitorPanel::monParmsAtLoad_data() {
    QTest::addColumn<bool>("comma");
    QTest::addColumn<QByteArray>("file");   // empty: no MonParms.txt
    QTest::addColumn<QStringList>("texts"); // "," stands for the locale's separator
    QTest::addColumn<bool>("minimise");
    for (const bool comma : {false, true}) {
        const char* locale = comma ? "comma" : "full stop";
        QTest::addRow("%s, missing", locale)
            << comma << QByteArray() << QStringList{"50", "500", "1", "1,8", "3,2", "5,7", "10"}
            << true;
        QTest::addRow("%s, eight lines", locale)
            << comma << QByteArray("20\r\n100\r\n0.5\r\n1.5\r\n2\r\n3\r\n4\r\n0\r\n")
            << QStringList{"20", "100", "0,5", "1,5", "2", "3", "4"} << false;
        QTest::addRow("%s, LF and two lines", locale)
            << comma << QByteArray("30\n250\n")
            << QStringList{"30", "250", "1", "2", "4", "8", "16"} << false;
    }
}

void TestMonitorPanel::monParmsAtLoad() {
    QFETCH(bool, comma);
    QFETCH(QByteArray, file);
    QFETCH(QStringList, texts);
    QFETCH(bool, minimise);
    ScriptedToolkit tk;
    if (comma) tk.useCommaLocale();
    if (!file.isEmpty()) QVERIFY(writeFile(path("MonParms.txt"), file));
    MonitorSession s(tk, dir_->path());
    // The data stores "," as a placeholder, so it is swapped for the locale's separator before
    // comparing, even though the file itself holds full stops.
    for (QString& t : texts)
        t.replace(",", tk.decimal);
    QCOMPARE(boxTexts(s.panel()), texts);
    QCOMPARE(s.panel().minWhileMon()->isChecked(), minimise);
    QVERIFY(!s.panel().applyMONparms()->isVisibleTo(&s.panel()));
    QCOMPARE(tk.messageTexts(), QStringList());
    // Reading never writes.
    QCOMPARE(QFileInfo::exists(path("MonParms.txt")), !file.isEmpty());
}

void TestMonitorPanel::monParmsWrittenInEitherLocale_data() {
    QTest::addColumn<bool>("comma");
    QTest::newRow("full stop") << false;
    QTest::newRow("comma") << true;
}

void TestMonitorPanel::monParmsWrittenInEitherLocale() {
    QFETCH(bool, comma);
    ScriptedToolkit tk;
    if (comma) tk.useCommaLocale();
    const QString d = tk.decimal;
    MonitorSession s(tk, dir_->path());
    // "4" + d + "0" is written as "4.0": the separator becomes a full stop, but the trailing zero
    // typed is kept.
    setBoxTexts(s.panel(), {"25", "300", "0" + d + "5", "1" + d + "25", "2", "4" + d + "0", "9"});
    s.panel().minWhileMon()->setChecked(false);
    s.apply();
    QCOMPARE(tk.messageTexts(), QStringList{noDataYet(25)});
    QCOMPARE(fileBytes(path("MonParms.txt")),
             QByteArray("25\r\n300\r\n0.5\r\n1.25\r\n2\r\n4.0\r\n9\r\n0\r\n"));

    // The next run reads back what was written.
    s.window.close();
    ScriptedToolkit tk2;
    if (comma) tk2.useCommaLocale();
    MonitorSession again(tk2, dir_->path());
    // The reread boxes equal what the first session shows, in either locale.
    QCOMPARE(boxTexts(again.panel()), boxTexts(s.panel()));
    QVERIFY(!again.panel().minWhileMon()->isChecked());
}

void TestMonitorPanel::monParmsThatCannotBeWritten() {
    // A folder in the file's place: nothing can be written under that name.
    QVERIFY(QDir(dir_->path()).mkdir("MonParms.txt"));
    ScriptedToolkit tk;
    MonitorSession s(tk, dir_->path());
    QCOMPARE(boxTexts(s.panel()).first(), QStringLiteral("50")); // the defaults, silently
    QCOMPARE(tk.messageTexts(), QStringList());
    s.panel().maItsTB()->setText("30");
    s.apply();
    // Two messages appear: the write failure comes first, then the no-data message, so a failed
    // save does not stop the apply.
    QCOMPARE(tk.messages.size(), 2);
    QCOMPARE(tk.messages[1].text, noDataYet(30));
    const QString told = tk.messages[0].text;
    // The message names state.appDir followed directly by the file name. The reason in parentheses
    // is not checked word for word.
    QVERIFY2(told.startsWith("Can not write the file: '" + s.state.appDir +
                             "MonParms.txt'\n"
                             "The monitoring parameters were not saved ("),
             qPrintable(told));
    QVERIFY(QFileInfo(path("MonParms.txt")).isDir());
    // The values are applied all the same.
    QVERIFY(!s.panel().applyMONparms()->isVisibleTo(&s.panel()));
}

// The initial caption and colours are checked first. Two rounds then show that the switch can be
// turned on and off repeatedly: the flag is -1 while on and 0 while off.
void TestMonitorPanel::switchCaptionsAndColours() {
    ScriptedToolkit tk;
    MonitorSession s(tk, dir_->path());
    QPushButton* button = s.panel().beginMonitoring();
    QLabel* label = s.window.histogramArea()->monitoring();
    QLabel* on = s.panel().monitorLabel1();
    QCOMPARE(button->text(), QStringLiteral("Begin Monitoring"));
    // The button and the Monitoring label in the histogram area share the colour: red while off,
    // green while on.
    QCOMPARE(backgroundColour(button), kRed);
    QCOMPARE(backgroundColour(label), kRed);
    QVERIFY(!on->isVisibleTo(&s.panel()));

    for (int round = 0; round < 2; ++round) {
        button->click();
        QCOMPARE(s.monitoring.cycle().flags().monitoringOn, std::int16_t(-1));
        QCOMPARE(button->text(), QStringLiteral("Turn OFF monitoring"));
        QCOMPARE(backgroundColour(button), kGreen);
        QCOMPARE(backgroundColour(label), kGreen);
        QVERIFY(on->isVisibleTo(&s.panel()));
        QCOMPARE(on->text(), QStringLiteral("Monitoring is ON"));

        button->click();
        QCOMPARE(s.monitoring.cycle().flags().monitoringOn, std::int16_t(0));
        QCOMPARE(button->text(), QStringLiteral("Begin monitoring"));
        QCOMPARE(backgroundColour(button), kRed);
        QCOMPARE(backgroundColour(label), kRed);
        QVERIFY(!on->isVisibleTo(&s.panel()));
    }
    QCOMPARE(tk.messageTexts(), QStringList());
}

void TestMonitorPanel::monitoringLabelQuestion_data() {
    QTest::addColumn<bool>("yes");
    QTest::newRow("Yes: monitoring off") << true;
    QTest::newRow("No: the panel") << false;
}

// With monitoring on and the panel hidden, a click on the label asks a Yes/No question. The answer
// is queued before the click so the scripted toolkit can return it.
void TestMonitorPanel::monitoringLabelQuestion() {
    QFETCH(bool, yes);
    ScriptedToolkit tk;
    MonitorSession s(tk, dir_->path());
    ClickLabel* label = s.window.histogramArea()->monitoring();
    s.switchOn(); // the panel is not shown for this
    QVERIFY(!s.panel().isVisible());
    const int fullHeight = s.window.height();

    tk.yesNoAnswers.enqueue(yes ? Toolkit::Answer::Yes : Toolkit::Answer::No);
    QTest::mouseClick(label, Qt::LeftButton);
    QCOMPARE(tk.messages.size(), 1);
    QCOMPARE(tk.messages[0].buttons, Toolkit::Buttons::YesNo);
    // The question ends with the folder as an absolute path in native separators, after a CRLF.
    QCOMPARE(tk.messages[0].text,
             "Do you want to turn off monitoring for new csv files in the directory of this "
             "execuable? \r\n" +
                 QDir::toNativeSeparators(QDir(dir_->path()).absolutePath()));
    if (yes) {
        QCOMPARE(s.monitoring.cycle().flags().monitoringOn, std::int16_t(0));
        QCOMPARE(backgroundColour(label), kRed);
        QCOMPARE(s.panel().beginMonitoring()->text(), QStringLiteral("Begin monitoring"));
        QVERIFY(!s.panel().isVisible());
        // Answering Yes turns monitoring off and changes neither the panel's visibility nor the
        // window height.
        QCOMPARE(s.window.height(), fullHeight);
        return;
    }
    QCOMPARE(s.monitoring.cycle().flags().monitoringOn, std::int16_t(-1));
    QVERIFY(s.panel().isVisible());
    QCOMPARE(s.window.windowTitle(), QStringLiteral("Velmora v2.05a"));
    // Answering No shows the panel and shrinks the window to its height. That height is the
    // panel's height plus the caption-frame and frame twips, converted at the window's logical
    // DPI, minus the toolkit's caption and two horizontal borders in pixels.
    QCOMPARE(s.window.height(), s.panel().height());
    QCOMPARE(s.window.height(),
             twipsToPx(s.panel().heightTwips() + s.state.captionFrameTwips + s.state.frameTwips,
                       s.window.logicalDpiY()) -
                 (tk.captionPx + 2 * tk.hBorderPx));

    // Closing the panel hides it, restores the full height and puts the title back with " => First
    // line" appended.
    s.panel().closeMonFrame()->click();
    QVERIFY(!s.panel().isVisible());
    QVERIFY(s.window.windowTitle().startsWith("Velmora v2.05a => First line"));
    QCOMPARE(s.window.height(), fullHeight);
}

// What a click on the Monitoring label does follows the switch, never the
// label's colour: a label repainted by hand (as a theme change could) does not
// turn monitoring on or off.
void TestMonitorPanel::labelColourIsOnlyShown() {
    ScriptedToolkit tk;
    MonitorSession s(tk, dir_->path());
    ClickLabel* label = s.window.histogramArea()->monitoring();
    // On, painted red: the click asks whether to turn monitoring off.
    s.switchOn();
    // The label is painted red while monitoring is on, the reverse of the colour the switch sets.
    setBackground(label, kRed);
    tk.yesNoAnswers.enqueue(Toolkit::Answer::Yes);
    QTest::mouseClick(label, Qt::LeftButton);
    QCOMPARE(tk.messages.size(), 1);
    QCOMPARE(tk.messages[0].buttons, Toolkit::Buttons::YesNo);
    QCOMPARE(s.monitoring.cycle().flags().monitoringOn, std::int16_t(0));
    // Turning off keeps the label red, as the switch sets it.
    QCOMPARE(backgroundColour(label), kRed);
    QVERIFY(!s.panel().isVisible());

    // Off, painted green: the click shows the panel and asks nothing.
    setBackground(label, kGreen);
    QTest::mouseClick(label, Qt::LeftButton);
    // The count stays at 1, so no new question was asked.
    QCOMPARE(tk.messages.size(), 1);
    QVERIFY(s.panel().isVisible());
    QCOMPARE(s.monitoring.cycle().flags().monitoringOn, std::int16_t(0));
}

// QTEST_MAIN creates the application and runs every private slot. The moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestMonitorPanel)
#include "tst_monitorpanel.moc"
