// POI values across runs: POIs-last.txt written at close and restored at the
// next start, its fallbacks, the defaults button and the locale separators.
#include "support/windowsession.h"

#include "app/poiboxes.h"
#include "common/ui/filelist.h"
#include "common/ui/folderlist.h"
#include "histogram/ui/histogramarea.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace velmora;

namespace {

// The question the SetDefaults button asks when POIs-defaults.txt is absent; setDefaultsButton
// compares the one recorded message against this exact text.
const QString kQuestion = QStringLiteral(
    "POIs-defaults.txt file not found in this directory.\nDo you want mw to load Brenviks "
    "Defaults for POIs?");

QStringList poiTexts(const WindowSession& s) {
    return s.window.poiBoxes()->texts();
}

// The built-in POI set with the first value's decimal separator chosen by the caller: builtIn(",")
// gives "0,1", "1", "8", "20", "30", "300", since only the first value has a fraction.
QStringList builtIn(const QString& decimal = QStringLiteral(".")) {
    return {QStringLiteral("0") + decimal + QStringLiteral("1"), "1", "8", "20", "30", "300"};
}

} // namespace

class TestPois : public QObject {
    Q_OBJECT
  private slots:
    void closeWritesAndNextStartRestores();
    void restoreFallbacks_data();
    void restoreFallbacks();
    void commaLocaleRoundTrip();
    void setDefaultsButton_data();
    void setDefaultsButton();
    void unwritableLastFileIsReported();
    void focusSelectsWholeText();
};

// Six texts are typed, some of them not numbers, and the first histogram folder is set; then the
// window is closed. The file written at close holds those texts, the folder and a final "/" line.
// A second session must then show all three restored.
void TestPois::closeWritesAndNextStartRestores() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString cases = dir.filePath("cases");
    QVERIFY(QDir().mkpath(cases));
    // Gives the case folder one file, so the restored file list has a known single entry to
    // compare at the end.
    writeBytes(cases + "/wall.csv", "yPlus,Area\r\n");
    ScriptedToolkit tk;
    {
        // The session lives in its own block, so it is destroyed before POIs-last.txt is read and
        // before the second session starts.
        WindowSession s(tk, dir.path());
        QCOMPARE(poiTexts(s), builtIn());
        const QStringList typed{"0.02", "1,5", "7", "abc", "", "1e3"};
        for (int i = 0; i < 6; ++i)
            s.window.histogramArea()->pVal(i)->setText(typed[i]);
        QVERIFY(s.window.histogramArea()->dir1()->setPath(cases));
        s.close();
    }
    // Eight lines ended by CR LF; texts that are no numbers are kept as typed.
    const QByteArray expected = "0.02\r\n1,5\r\n7\r\nabc\r\n\r\n1e3\r\n" +
                                QDir::toNativeSeparators(cases).toUtf8() + "\r\n/\r\n";
    QCOMPARE(fileBytes(dir.filePath("POIs-last.txt")), expected);

    // The toolkit is shared by both sessions, so the empty message list checked below covers both
    // starts.
    WindowSession again(tk, dir.path());
    QCOMPARE(poiTexts(again), QStringList({"0.02", "1,5", "7", "abc", "", "1e3"}));
    QCOMPARE(again.window.histogramArea()->dir1()->path(), QDir::toNativeSeparators(cases));
    QCOMPARE(again.window.histogramArea()->file1()->fileNames(), QStringList{"wall.csv"});
    QVERIFY(tk.messages.isEmpty());
}

void TestPois::restoreFallbacks_data() {
    QTest::addColumn<QByteArray>("lastFile");     // empty: no file; %DIR% is an existing folder
    QTest::addColumn<QByteArray>("defaultsFile"); // empty: no file
    QTest::addColumn<QStringList>("pois");
    QTest::addColumn<bool>("dirIsProgramFolder");

    // Six POI lines with no folder or "/" line. The rows below show that such a file is rejected
    // as a whole: its values are never used and the folder falls back to the program folder.
    const QByteArray six = "0.5\r\n2\r\n9\r\n21\r\n31\r\n301\r\n";
    // LF line ends and a seventh line; only the first six lines become POIs.
    const QByteArray defaults = "0.3\n3\n6\n10\n40\n400\nextra line\n";
    const QStringList fromDefaults{"0.3", "3", "6", "10", "40", "400"};
    const QStringList fromLast{"0.5", "2", "9", "21", "31", "301"};

    // Only this row keeps the last file's values, with bare CR line ends and %DIR% naming an
    // existing folder.
    QTest::newRow("last file good, CR-only line ends")
        << QByteArray("0.5\r2\r9\r21\r31\r301\r%DIR%\r/\r") << defaults << fromLast << false;
    QTest::newRow("last file of six lines, defaults file")
        << six << defaults << fromDefaults << true;
    QTest::newRow("last file of six lines, no defaults")
        << six << QByteArray() << builtIn() << true;
    QTest::newRow("folder vanished, defaults file") << six + "%GONE%\r\n/\r\n"
                                                    << defaults << fromDefaults << true;
    QTest::newRow("folder vanished, no defaults") << six + "%GONE%\r\n/\r\n"
                                                  << QByteArray() << builtIn() << true;
    // The folder exists, but the eighth line is not "/", and that alone is enough to fall back to
    // the defaults.
    QTest::newRow("drive absent") << six + "%DIR%\r\nq: [DATA]\r\n"
                                  << defaults << fromDefaults << true;
    QTest::newRow("no last file, defaults file")
        << QByteArray() << defaults << fromDefaults << true;
    // A defaults file of fewer than six lines is ignored, and the built-in set is used.
    QTest::newRow("no last file, defaults of five lines")
        << QByteArray() << QByteArray("1\n2\n3\n4\n5\n") << builtIn() << true;
    QTest::newRow("no files") << QByteArray() << QByteArray() << builtIn() << true;
}

void TestPois::restoreFallbacks() {
    QFETCH(QByteArray, lastFile);
    QFETCH(QByteArray, defaultsFile);
    QFETCH(QStringList, pois);
    QFETCH(bool, dirIsProgramFolder);
    QTemporaryDir dir;
    const QString other = dir.filePath("other");
    QVERIFY(QDir().mkpath(other));
    // %DIR% becomes the "other" folder, which was created; %GONE% becomes a path that is never
    // created.
    lastFile.replace("%DIR%", QDir::toNativeSeparators(other).toUtf8());
    lastFile.replace("%GONE%", QDir::toNativeSeparators(dir.filePath("gone")).toUtf8());
    // An empty column means the file is not written at all.
    if (!lastFile.isEmpty()) writeBytes(dir.filePath("POIs-last.txt"), lastFile);
    if (!defaultsFile.isEmpty()) writeBytes(dir.filePath("POIs-defaults.txt"), defaultsFile);

    ScriptedToolkit tk;
    WindowSession s(tk, dir.path());
    QCOMPARE(poiTexts(s), pois);
    const QString shown = s.window.histogramArea()->dir1()->path();
    // The folder shown is "other" only when the last file was accepted; every fallback shows the
    // program folder.
    QCOMPARE(shown, QDir::toNativeSeparators(dirIsProgramFolder ? dir.path() : other));
    // Falling back never shows a message.
    QVERIFY(tk.messages.isEmpty());
}

void TestPois::commaLocaleRoundTrip() {
    QTemporaryDir dir;
    ScriptedToolkit tk;
    tk.useCommaLocale();
    {
        WindowSession s(tk, dir.path());
        QCOMPARE(poiTexts(s), builtIn(","));
        s.close();
    }
    // The boxes show a comma, but the file is written with a point.
    QVERIFY(fileBytes(dir.filePath("POIs-last.txt")).startsWith("0.1\r\n1\r\n"));

    writeBytes(dir.filePath("POIs-last.txt"), "0.01\r\n1.5\r\n8\r\n20\r\n30\r\n300\r\n" +
                                                  QDir::toNativeSeparators(dir.path()).toUtf8() +
                                                  "\r\n/\r\n");
    {
        WindowSession s(tk, dir.path());
        QCOMPARE(poiTexts(s), QStringList({"0,01", "1,5", "8", "20", "30", "300"}));
        // With the comma locale the text "8,25,5" is saved as "8.25,5": only the first comma
        // becomes a point.
        s.window.histogramArea()->pVal(2)->setText("8,25,5");
        s.close();
    }
    QVERIFY(fileBytes(dir.filePath("POIs-last.txt")).startsWith("0.01\r\n1.5\r\n8.25,5\r\n20\r\n"));
}

void TestPois::setDefaultsButton_data() {
    QTest::addColumn<QByteArray>("defaultsFile"); // empty: no file
    QTest::addColumn<int>("answer");              // Yes/No for the question, -1: no question
    QTest::addColumn<QStringList>("pois");
    QTest::addColumn<int>("beeps");

    const QStringList edited{"0.5", "2", "3", "4", "5", "6"};
    QTest::newRow("good file beeps each time")
        << QByteArray("0.3\r\n3\r\n6\r\n10\r\n40\r\n400\r\n") << -1
        << QStringList({"0.3", "3", "6", "10", "40", "400"}) << 2;
    // A defaults file that is too short neither beeps nor asks; the built-in set replaces the
    // edited values.
    QTest::newRow("short file gives the built-in set silently")
        << QByteArray("0.3\r\n3\r\n") << -1 << builtIn() << 0;
    QTest::newRow("missing file, Yes")
        << QByteArray() << int(Toolkit::Answer::Yes) << builtIn() << 0;
    // Answering No leaves the edited values as they were.
    QTest::newRow("missing file, No") << QByteArray() << int(Toolkit::Answer::No) << edited << 0;
}

void TestPois::setDefaultsButton() {
    QFETCH(QByteArray, defaultsFile);
    QFETCH(int, answer);
    QFETCH(QStringList, pois);
    QFETCH(int, beeps);
    QTemporaryDir dir;
    ScriptedToolkit tk;
    // The session starts before the defaults file exists, so only the button press can read it.
    WindowSession s(tk, dir.path());
    if (!defaultsFile.isEmpty()) writeBytes(dir.filePath("POIs-defaults.txt"), defaultsFile);
    const QStringList edited{"0.5", "2", "3", "4", "5", "6"};
    for (int i = 0; i < 6; ++i)
        s.window.histogramArea()->pVal(i)->setText(edited[i]);

    // Rows without a question press the button twice, so the beep count shows one beep per press.
    // Rows with a question press it once, with one answer queued for that press.
    const int presses = answer < 0 ? 2 : 1;
    for (int i = 0; i < presses; ++i) {
        if (answer >= 0) tk.yesNoAnswers.enqueue(Toolkit::Answer(answer));
        s.find<QPushButton>("SetDefaults")->click();
    }
    QCOMPARE(poiTexts(s), pois);
    QCOMPARE(tk.beeps, beeps);
    if (answer < 0) {
        QVERIFY(tk.messages.isEmpty());
    } else {
        QCOMPARE(tk.messages.size(), 1);
        QCOMPARE(tk.messages[0].text, kQuestion);
        QCOMPARE(tk.messages[0].buttons, Toolkit::Buttons::YesNo);
    }
}

void TestPois::unwritableLastFileIsReported() {
    QTemporaryDir dir;
    // A folder in the way cannot be replaced by a file, even with every permission.
    QVERIFY(QDir().mkpath(dir.filePath("POIs-last.txt")));
    ScriptedToolkit tk;
    WindowSession s(tk, dir.path());
    bool resultsClosed = false;
    // Connected before closing, so the signal sent during close is caught.
    QObject::connect(&s.window, &MainWindow::closingResultsWindow, [&] { resultsClosed = true; });
    s.close();
    QCOMPARE(tk.messages.size(), 1);
    // The path is built as appDir plus the name, which relies on appDir ending with a separator.
    QVERIFY2(tk.messages[0].text.contains(s.state.appDir + "POIs-last.txt"),
             qPrintable(tk.messages[0].text));
    // The write failure is reported, but the window still closes and the results window is still
    // told to close.
    QVERIFY(!s.window.isVisible());
    QVERIFY(resultsClosed);
}

void TestPois::focusSelectsWholeText() {
    QTemporaryDir dir;
    ScriptedToolkit tk;
    WindowSession s(tk, dir.path());
    QLineEdit* box = s.window.histogramArea()->pVal(4);
    box->setText("30.5");
    // The selection is cleared first, so any selection found afterwards comes from the focus-in
    // event.
    box->deselect();
    QFocusEvent focusIn(QEvent::FocusIn, Qt::MouseFocusReason);
    QCoreApplication::sendEvent(box, &focusIn);
    // QTRY_COMPARE waits, because the whole-text selection may be applied after the event returns.
    QTRY_COMPARE(box->selectedText(), QStringLiteral("30.5"));
    QCOMPARE(box->selectionStart(), 0);
}

QTEST_MAIN(TestPois)
#include "tst_pois.moc"
