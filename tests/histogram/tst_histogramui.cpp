// The histogram in the main window: a click in File1 on a copy of a real y+
// file fills the labels, draws pb and pbt and writes the summary; every failure
// is shown as a message, leaves the figures and the drawing as they were, and
// the program goes on.
#include "histogram/motorbikelabels.h"
#include "support/windowsession.h"

#include "common/ui/controls.h"
#include "common/ui/filelist.h"
#include "common/ui/folderlist.h"
#include "histogram/ui/barpicture.h"
#include "histogram/ui/histogramarea.h"
#include "histogram/ui/poiscalepicture.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <filesystem>

using namespace velmora;

namespace {

const QStringList kPoiDot{"0.1", "1", "8", "20", "30", "300"};
const QStringList kPoiComma{"0,1", "1", "8", "20", "30", "300"};

const QStringList& kFixtureLabels = testdata::kMotorBikeLabels;

QString swapSeparators(QString t) {
    return t.replace(',', '\x01').replace('.', ',').replace('\x01', '.');
}

// Records the text of a label at every paint it receives.
class PaintRecorder : public QObject {
  public:
    explicit PaintRecorder(QLabel* label) : label_(label) { label->installEventFilter(this); }
    QStringList texts;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == label_ && event->type() == QEvent::Paint) texts << label_->text();
        return false;
    }

  private:
    QLabel* label_;
};

// The window on a program folder of its own, Dir1 on a data folder holding copies
// of the fixtures.
struct Session {
    explicit Session(bool comma) {
        if (comma) tk.useCommaLocale();
        win = std::make_unique<WindowSession>(tk, programDir.path());
        area = win->window.histogramArea();
        area->dir1()->setPath(dataDir.path());
        setPois(comma ? kPoiComma : kPoiDot);
    }
    void setPois(const QStringList& texts) {
        for (int k = 0; k < 6; ++k)
            area->pVal(k)->setText(texts[k]);
    }
    QString copyFixture(const QString& name) const {
        QFile::copy(QString(VELMORA_FIXTURES) + "/yplus/" + name, dataDir.filePath(name));
        return name;
    }
    QString write(const QString& name, const QByteArray& bytes) const {
        writeBytes(dataDir.filePath(name), bytes);
        return name;
    }
    void click(const QString& name) { emit area->file1()->fileClicked(name); }
    QStringList labels() const {
        QStringList out{
            "RowsT=" + area->rowsT()->text(),       "areaTotLab=" + area->areaTotLab()->text(),
            "ypAveLab=" + area->ypAveLab()->text(), "ypCellAveLab=" + area->ypCellAveLab()->text(),
            "ypMaxLab=" + area->ypMaxLab()->text(), "ypMinLab=" + area->ypMinLab()->text()};
        for (int k = 0; k < 8; ++k)
            out << QString("numClab(%1)=").arg(k) + area->numClab(k)->text();
        for (int k = 0; k < 8; ++k)
            out << QString("perSlab(%1)=").arg(k) + area->perSlab(k)->text();
        return out;
    }
    QStringList dataFiles() const {
        return QDir(dataDir.path()).entryList(QDir::Files, QDir::Name);
    }

    QTemporaryDir programDir, dataDir;
    ScriptedToolkit tk;
    std::unique_ptr<WindowSession> win;
    HistogramArea* area = nullptr;
};

QColor pixelAt(const QImage& img, double x, double y) {
    return img.pixelColor(qRound(x * (img.width() - 1)), qRound(y * (img.height() - 1)));
}

} // namespace

class TestHistogramUi : public QObject {
    Q_OBJECT
  private slots:
    void fixtureClick_data();
    void fixtureClick();
    void failureKeepsFigures_data();
    void failureKeepsFigures();
    void undefinedFigures_data();
    void undefinedFigures();
    void summaryWriteFailure();
    void barsAndScaleDrawn();
    void caseFolderEntries();
    void caseWallChoice();
    void rowColours();
};

void TestHistogramUi::fixtureClick_data() {
    QTest::addColumn<bool>("comma");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<QStringList>("painted"); // RowsT as painted during the read
    QTest::addColumn<QString>("summaryName");
    QTest::addColumn<QByteArray>("summary");
    QTest::newRow("full stop")
        << false << kFixtureLabels << QStringList{"10,000"}
        << "yplus_motorBike_yPlusAve_321.439.txt"
        << QByteArray("yplus_motorBike.csv\r\nCells = 10351\r\nTotal Area = 10.145230913\r\n"
                      "yPlus area Average = 321.438597375194\r\n"
                      "yPlus cell Average = 359.07973367404\r\n");
    QStringList comma;
    for (const QString& l : kFixtureLabels)
        comma << swapSeparators(l);
    QTest::newRow("comma")
        << true << comma << QStringList{"10.000"} << "yplus_motorBike_yPlusAve_321,439.txt"
        << QByteArray("yplus_motorBike.csv\r\nCells = 10351\r\nTotal Area = 10,145230913\r\n"
                      "yPlus area Average = 321,438597375194\r\n"
                      "yPlus cell Average = 359,07973367404\r\n");
}

void TestHistogramUi::fixtureClick() {
    QFETCH(bool, comma);
    QFETCH(QStringList, labels);
    QFETCH(QStringList, painted);
    QFETCH(QString, summaryName);
    QFETCH(QByteArray, summary);
    Session s(comma);
    const QString csv = s.copyFixture("yplus_motorBike.csv");
    PaintRecorder rowsPaints(s.area->rowsT());

    s.click(csv);

    QCOMPARE(s.tk.messageTexts(), QStringList());
    // The count is painted while the file is read, not only once it is done.
    QCOMPARE(rowsPaints.texts, painted);
    QCOMPARE(s.labels(), labels);
    QCOMPARE(s.area->filenameLab(0)->text(), csv);
    QCOMPARE(s.area->filenameLab(1)->text(), csv);
    QVERIFY(s.area->pb()->hasDrawing());
    QVERIFY(s.area->pbt()->hasDrawing());
    QCOMPARE(s.dataFiles(), QStringList({csv, summaryName}));
    QCOMPARE(fileBytes(s.dataDir.filePath(summaryName)), summary);

    // Clicking again rewrites the same summary.
    writeBytes(s.dataDir.filePath(summaryName), "old");
    s.click(csv);
    QCOMPARE(s.dataFiles(), QStringList({csv, summaryName}));
    QCOMPARE(fileBytes(s.dataDir.filePath(summaryName)), summary);
}

void TestHistogramUi::failureKeepsFigures_data() {
    QTest::addColumn<QStringList>("pois");
    QTest::addColumn<QString>("fixture");    // copied into the data folder, or
    QTest::addColumn<QByteArray>("content"); // written as "bad.csv" (empty: no file)
    QTest::addColumn<bool>("namesShown");    // the file-name labels take the clicked name
    QTest::addColumn<QString>("message");    // "%1": the clicked file's path
    QTest::newRow("out of order")
        << QStringList{".01", "1", "5", "3", "30", "300"} << "yplus_motorBike.csv" << QByteArray()
        << false
        << "I see your 5 POI values as 0.01, 1, 5, 3, 30, 300.\nThere can be no POIs that are less "
           "than the previous POI, please fix and try again...";
    QTest::newRow("box not a number")
        << QStringList{"0.1", "1", "8", "20", "-1", "300"} << "yplus_motorBike.csv" << QByteArray()
        << false << "POI 5 does not read as a number ('-1'), please fix and try again...";
    QTest::newRow("wrong header, raw ParaView file")
        << kPoiDot << "paraview_raw_motorBike.csv" << QByteArray() << true
        << "The first line of the file must be 'yPlus,Area' or 'yPlus [-],Area' and this files' "
           "first line is '\"yPlus\",\"Area\",\"Cell Type\"'.  I quit now.... ;)";
    QTest::newRow("missing comma")
        << kPoiDot << "" << QByteArray("yPlus,Area\r\n1,2\r\n3") << true
        << "At line 2 there no comma in the data line, you could be trying to open a file before "
           "ParaView has finished exporting it, I am giving up now";
    QTest::newRow("blank last line")
        << kPoiDot << "" << QByteArray("yPlus,Area\r\n1,2\r\n\r\n") << true
        << "At line 2 there no comma in the data line, you could be trying to open a file before "
           "ParaView has finished exporting it, I am giving up now";
    QTest::newRow("file gone") << kPoiDot << "" << QByteArray() << true
                               << "The file '%1' cannot be opened: No such file or directory.";
}

void TestHistogramUi::failureKeepsFigures() {
    QFETCH(QStringList, pois);
    QFETCH(QString, fixture);
    QFETCH(QByteArray, content);
    QFETCH(bool, namesShown);
    QFETCH(QString, message);
    Session s(false);
    QSignalSpy ending(&s.win->window, &MainWindow::programEnding);
    const QString good = s.copyFixture("yplus_motorBike.csv");
    s.click(good);
    QCOMPARE(s.tk.messageTexts(), QStringList());
    const QStringList labels = s.labels();
    const QStringList files = s.dataFiles();
    const QImage bars = s.area->pb()->grab().toImage();
    const QImage scale = s.area->pbt()->grab().toImage();

    const QString bad = !fixture.isEmpty() && fixture != good ? s.copyFixture(fixture)
                        : fixture == good                     ? good
                        : !content.isEmpty()                  ? s.write("bad.csv", content)
                                                              : QString("gone.csv");
    s.setPois(pois); // typed after the good run: the scale under the bars keeps the old texts
    s.click(bad);

    QCOMPARE(s.tk.messageTexts(),
             QStringList{message.arg(QDir::toNativeSeparators(s.dataDir.filePath(bad)))});
    QCOMPARE(s.tk.messages.first().buttons, Toolkit::Buttons::Ok);
    QCOMPARE(s.area->filenameLab(0)->text(), namesShown ? bad : good);
    QCOMPARE(s.area->filenameLab(1)->text(), namesShown ? bad : good);
    QCOMPARE(s.labels(), labels);
    QCOMPARE(s.area->pb()->grab().toImage(), bars);
    QCOMPARE(s.area->pbt()->grab().toImage(), scale);
    QStringList expectedFiles = files;
    if (bad != good && QFile::exists(s.dataDir.filePath(bad))) expectedFiles << bad;
    expectedFiles.sort();
    QCOMPARE(s.dataFiles(), expectedFiles); // no summary of the failed run
    // The program goes on: the window stays, nothing asks it to end, the POIs stay as typed.
    QCoreApplication::processEvents();
    QVERIFY(s.win->window.isVisible());
    QCOMPARE(ending.count(), 0);
    QCOMPARE(s.area->pVal(4)->text(), pois[4]);
}

void TestHistogramUi::undefinedFigures_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("summaryName");
    QTest::newRow("no faces") << QByteArray("yPlus,Area\r\n") << "empty_yPlusAve_undefined.txt";
    QTest::newRow("total area 0") << QByteArray("yPlus,Area\r\n5,0\r\n50,0\r\n")
                                  << "empty_yPlusAve_undefined.txt";
}

void TestHistogramUi::undefinedFigures() {
    QFETCH(QByteArray, content);
    QFETCH(QString, summaryName);
    Session s(false);
    const QString csv = s.write("empty.csv", content);
    s.click(csv);
    QCOMPARE(s.tk.messageTexts(), QStringList());
    const QStringList labels = s.labels();
    QVERIFY(labels.contains("ypAveLab=undefined"));
    QVERIFY(labels.contains("perSlab(7)=undefined"));
    for (const QString& l : labels) {
        QVERIFY2(!l.contains("nan", Qt::CaseInsensitive) && !l.contains("inf", Qt::CaseInsensitive),
                 qPrintable(l));
    }
    const QByteArray summary = fileBytes(s.dataDir.filePath(summaryName));
    QVERIFY(summary.contains("yPlus area Average = undefined\r\n"));
    QVERIFY(!summary.contains("nan") && !summary.contains("inf"));
    QVERIFY(s.area->pb()->hasDrawing()); // drawn with every bar at no height
    s.area->pb()->grab();
}

void TestHistogramUi::summaryWriteFailure() {
    Session s(false);
    const QString csv = s.copyFixture("yplus_motorBike.csv");
    // A folder in the way of the summary's name: the file cannot be written.
    const QString summary = "yplus_motorBike_yPlusAve_321.439.txt";
    QVERIFY(QDir(s.dataDir.path()).mkdir(summary));
    s.click(csv);
    QCOMPARE(s.tk.messageTexts().size(), 1);
    const QString shown = s.tk.messageTexts().first();
    QVERIFY2(shown.startsWith("The summary file '" + s.dataDir.filePath(summary) +
                              "' could not be written"),
             qPrintable(shown));
    // The figures were shown before the write was tried.
    QCOMPARE(s.labels(), kFixtureLabels);
    QCOMPARE(s.dataFiles(), QStringList{csv});
}

// What the pictures show, sampled where the geometry leaves no doubt.
// Dir1 on an OpenFOAM case: File1 offers its yPlus field; a click on the entry
// runs the histogram of the case's wall faces and writes the summary into the case.
void TestHistogramUi::caseFolderEntries() {
    Session s(false);
    const QString folder = s.dataDir.filePath("pitz");
    std::filesystem::copy(std::string(VELMORA_FIXTURES) + "/yplus-case/decomposed",
                          folder.toStdString(), std::filesystem::copy_options::recursive);
    s.area->dir1()->setPath(folder);
    FileList* file1 = s.area->file1();
    QCOMPARE(file1->fileNames(), QStringList{"yPlus 282"});

    const QRect entry = file1->visualItemRect(file1->item(0));
    QTest::mouseClick(file1->viewport(), Qt::LeftButton, {}, entry.center());

    QCOMPARE(s.tk.messageTexts(), QStringList());
    QCOMPARE(s.area->filenameLab(0)->text(), QString("pitz_282"));
    const QStringList labels = s.labels();
    QCOMPARE(labels.mid(0, 6),
             QStringList({"RowsT=473", "areaTotLab=0.001", "ypAveLab=13.089", "ypCellAveLab=12.697",
                          "ypMaxLab=26.325", "ypMinLab=0.69546"}));
    QCOMPARE(labels[8], QString("numClab(2)=132 (27.9%)"));
    QVERIFY(s.area->pb()->hasDrawing());
    const QString summary = folder + "/pitz_282_yPlusAve_13.089.txt";
    QCOMPARE(fileBytes(summary), QByteArray("pitz_282\r\nCells = 473\r\n"
                                            "Total Area = 0.000647519389058806\r\n"
                                            "yPlus area Average = 13.0886374046294\r\n"
                                            "yPlus cell Average = 12.6965073699789\r\n"));
    // The summary (a .txt file) is not listed; the case entry stays.
    file1->refresh();
    QCOMPARE(file1->fileNames(), QStringList{"yPlus 282"});

    // A field cut short: its message, the figures stay, nothing is written.
    QFile::remove(summary);
    QFile::resize(folder + "/processor1/282/yPlus", 1500);
    s.setPois(QStringList{"0.1", "1", "8", "20", "30", "400"});
    emit file1->extraEntryClicked("yPlus 282");
    QCOMPARE(s.tk.messageTexts().size(), 1);
    QVERIFY2(s.tk.messageTexts()[0].contains("processor1/282/yPlus' cannot be read"),
             qPrintable(s.tk.messageTexts()[0]));
    QCOMPARE(s.labels().mid(0, 6), labels.mid(0, 6));
    QVERIFY(!QFile::exists(summary));
}

void TestHistogramUi::barsAndScaleDrawn() {
    Session s(false);
    const QImage blankBars = s.area->pb()->grab().toImage();
    const QImage blankScale = s.area->pbt()->grab().toImage();
    QCOMPARE(pixelAt(blankBars, 11 / 14.0, 0.9), QColor(192, 192, 192));

    s.click(s.copyFixture("yplus_motorBike.csv"));
    const QImage bars = s.area->pb()->grab().toImage();
    QCOMPARE(pixelAt(bars, 11 / 14.0, 0.9), QColor(255, 0, 0));     // range 5: 52.6 %
    QCOMPARE(pixelAt(bars, 11 / 14.0, 0.4), QColor(192, 192, 192)); // above it
    QCOMPARE(pixelAt(bars, 13 / 14.0, 0.9), QColor(0, 0, 0));       // range 6: black inside
    QCOMPARE(pixelAt(bars, 1.0, 0.9), QColor(255, 255, 255));       // within a white outline
    QCOMPARE(pixelAt(bars, 9 / 14.0, 0.99), QColor(255, 165, 0));   // range 4: 1.7 %
    QCOMPARE(pixelAt(bars, 4 / 7.0, 0.8), QColor(0, 0, 0));         // a separator
    QVERIFY(s.area->pbt()->grab().toImage() != blankScale);         // the POI texts
}

// The shown colours of the count and percentage rows; row 6 keeps the box
// colour of the window.
void TestHistogramUi::rowColours() {
    Session s(false);
    const QColor base = s.area->palette().color(QPalette::Base);
    const QColor background[8] = {{0, 0, 0},     {0, 0, 255}, {0, 255, 0}, {255, 255, 0},
                                  {255, 128, 0}, {255, 0, 0}, base,        {192, 192, 192}};
    for (int k = 0; k < 8; ++k) {
        for (const char* name : {"numClab(%1)", "perSlab(%1)"}) {
            const auto* label = s.area->findChild<QLabel*>(QString::fromLatin1(name).arg(k));
            QVERIFY(label);
            QCOMPARE(backgroundColour(label), background[k]);
            if (k <= 1) QCOMPARE(textColour(label), QColor(Qt::white));
            if (k == 2) QCOMPARE(textColour(label), QColor(Qt::black));
        }
    }
}

// The walls of a case narrowed in the window: the button lists the case's wall
// patches, all checked; a case entry then reads only the checked ones, and the
// last checked wall cannot be unchecked.
void TestHistogramUi::caseWallChoice() {
    Session s(false);
    QToolButton* button = s.area->wallChoice();
    QVERIFY(button->isHidden()); // Dir1 shows no case
    const QString folder = s.dataDir.filePath("pitz");
    std::filesystem::copy(std::string(VELMORA_FIXTURES) + "/yplus-case/ascii", folder.toStdString(),
                          std::filesystem::copy_options::recursive);
    s.area->dir1()->setPath(folder);
    QVERIFY(!button->isHidden());
    QCOMPARE(button->text(), QString("All walls"));
    const QList<QAction*> walls = button->menu()->actions();
    QCOMPARE(walls.size(), 2);
    QCOMPARE(walls[0]->text(), QString("upperWall"));
    QCOMPARE(walls[1]->text(), QString("lowerWall"));
    QVERIFY(walls[0]->isChecked() && walls[1]->isChecked());

    walls[0]->trigger(); // upperWall unchecked
    QCOMPARE(button->text(), QString("Walls: lowerWall"));
    walls[1]->trigger(); // the last wall stays
    QVERIFY(walls[1]->isChecked());
    QCOMPARE(button->text(), QString("Walls: lowerWall"));

    emit s.area->file1()->extraEntryClicked("yPlus 282");
    QCOMPARE(s.tk.messageTexts(), QStringList());
    // lowerWall alone: 250 of the 473 wall faces, its cell average 15.737015904.
    QCOMPARE(s.labels().mid(0, 4)[0], QString("RowsT=250"));
    QCOMPARE(s.labels()[3], QString("ypCellAveLab=15.737"));

    walls[0]->trigger(); // both again: all walls
    QCOMPARE(button->text(), QString("All walls"));
    emit s.area->file1()->extraEntryClicked("yPlus 282");
    QCOMPARE(s.labels()[0], QString("RowsT=473"));

    s.area->dir1()->setPath(s.dataDir.path());
    QVERIFY(button->isHidden());
}

QTEST_MAIN(TestHistogramUi)
#include "tst_histogramui.moc"
