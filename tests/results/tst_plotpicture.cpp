// Ctrl+S in the results window: the plot with its read-out and legend saved
// as a PNG file, the name asked through the toolkit, the folder of the last
// save offered the next time; Cancel, a name without a suffix, a file that
// cannot be written, and a plot with nothing drawn.
#include "results/core/picturename.h"
#include "results/ui/plotcanvas.h"
#include "results/ui/resultsplot.h"
#include "support/monitorsession.h"
#include "support/scriptedtoolkit.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace velmora;

namespace {

QImage rgb(const QImage& image) {
    return image.convertToFormat(QImage::Format_RGB32);
}

} // namespace

class TestPlotPicture : public QObject {
    Q_OBJECT
  private slots:
    void offeredNames_data();
    void offeredNames();
    void ctrlSSavesThePlot();
    void nothingDrawnNothingSaved();

  private:
    static void pressCtrlS(QWidget* w) {
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w, Qt::Key_S,
                        Qt::ControlModifier);
    }
};

void TestPlotPicture::offeredNames_data() {
    QTest::addColumn<QString>("stem");
    QTest::addColumn<QString>("series");
    QTest::addColumn<QString>("name");
    QTest::newRow("export") << "airfoil_forces"
                            << "PRESSURE_FORCE_X"
                            << "airfoil_forces_PRESSURE_FORCE_X.png";
    QTest::newRow("title with unit and blanks") << "run7"
                                                << "POx (N)"
                                                << "run7_POx__N_.png";
    QTest::newRow("solver log") << "log.simpleFoam"
                                << "nuTilda"
                                << "log.simpleFoam_nuTilda.png";
    QTest::newRow("folder and slash") << "forces/0"
                                      << "p"
                                      << "forces_0_p.png";
    QTest::newRow("no series") << "airfoil_forces"
                               << ""
                               << "airfoil_forces.png";
    QTest::newRow("no stem") << ""
                             << "Ux"
                             << "Ux.png";
    QTest::newRow("neither") << ""
                             << ""
                             << "plot.png";
    QTest::newRow("not ASCII") << QString::fromUtf8("r\u00e9sidus") << "k"
                               << "r__sidus_k.png"; // two bytes in UTF-8, each one "_"
}

void TestPlotPicture::offeredNames() {
    QFETCH(QString, stem);
    QFETCH(QString, series);
    QFETCH(QString, name);
    QCOMPARE(QString::fromStdString(pictureFileName(stem.toStdString(), series.toStdString())),
             name);
}

void TestPlotPicture::ctrlSSavesThePlot() {
    QTemporaryDir program, pictures;
    ScriptedToolkit toolkit;
    writeFile(program.filePath(QStringLiteral("MonParms.txt")), monParms(50, 500));
    QFile::copy(fixturePath(QStringLiteral("monitor/airfoil_forces.csv")),
                program.filePath(QStringLiteral("airfoil_forces.csv")));
    MonitorSession s(toolkit, program.path());
    s.switchOn();
    s.tick();
    ResultsWindow* w = s.holder.window();
    QVERIFY(w);
    w->SetToAllData();
    // A hover puts the read-out where the picture must show it.
    s.holder.plot().showCursorReadout(s.holder.selection().selectedColumn, 1230);
    QCoreApplication::processEvents();

    // The first save is offered in the program's folder, named after the file and series.
    const QString first = pictures.filePath(QStringLiteral("forces.png"));
    toolkit.saveFileAnswers.enqueue(first);
    pressCtrlS(w);
    QCOMPARE(toolkit.saveFileSuggestions,
             QStringList{QDir(program.path()).filePath("airfoil_forces_PRESSURE_FORCE_X.png")});
    const QImage saved(first, "PNG");
    QVERIFY(!saved.isNull());
    QCOMPARE(saved.size(), w->plot()->size());
    QVERIFY(rgb(saved) == rgb(w->plotPicture()));
    // The legend is in it, as it stands on the plot (texts 0 and 2: the
    // read-out's iteration labels lie over parts of the others here).
    const PlotControls& c = w->plotControls();
    for (QWidget* part : {c.dotDesc[0], c.dotDesc[2]}) {
        QVERIFY(part->isVisible());
        const QRect at(part->mapTo(w->plot(), QPoint(0, 0)), part->size());
        QVERIFY2(rgb(saved.copy(at)) == rgb(part->grab().toImage()),
                 qPrintable(part->objectName()));
    }
    QVERIFY(c.rBoxVals->text().contains(QStringLiteral(" at iteration 1230 ")));

    // Cancel: the folder of the last save is offered, nothing is written.
    toolkit.saveFileAnswers.enqueue(QString());
    pressCtrlS(w);
    QCOMPARE(QFileInfo(toolkit.saveFileSuggestions.last()).absolutePath(),
             QFileInfo(first).absolutePath());
    QCOMPARE(QDir(pictures.path()).entryList(QDir::Files), QStringList{"forces.png"});

    // A name typed without a suffix gets ".png".
    toolkit.saveFileAnswers.enqueue(pictures.filePath(QStringLiteral("again")));
    pressCtrlS(w);
    QVERIFY(!QImage(pictures.filePath(QStringLiteral("again.png")), "PNG").isNull());

    // A file that cannot be written is said, never reported as saved, and its
    // folder is not remembered.
    const QString unwritable = program.filePath(QStringLiteral("no/such/folder/p.png"));
    toolkit.saveFileAnswers.enqueue(unwritable);
    pressCtrlS(w);
    QCOMPARE(toolkit.messageTexts(), QStringList{"Can not save the plot as '" +
                                                 QDir::toNativeSeparators(unwritable) + "'."});
    QVERIFY(!QFileInfo::exists(unwritable));
    toolkit.saveFileAnswers.enqueue(QString());
    pressCtrlS(w);
    QCOMPARE(QFileInfo(toolkit.saveFileSuggestions.last()).absolutePath(),
             QFileInfo(first).absolutePath());
    QCOMPARE(toolkit.unscriptedQuestions, 0);
}

void TestPlotPicture::nothingDrawnNothingSaved() {
    QTemporaryDir program;
    ScriptedToolkit toolkit;
    MonitorSession s(toolkit, program.path());
    ResultsWindow* w = s.holder.ensure();
    w->show();
    pressCtrlS(w);
    QCOMPARE(toolkit.beeps, 1);
    QVERIFY(toolkit.saveFileSuggestions.isEmpty());
    QCOMPARE(toolkit.unscriptedQuestions, 0);
}

QTEST_MAIN(TestPlotPicture)
#include "tst_plotpicture.moc"
