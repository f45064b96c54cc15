// Following a case from the windows, wired as the program wires it: the
// panel's "Follow a case..." with its folder chooser (offering the case
// followed last), a folder dropped on the main window, the results window
// opening on the forces and switching source by the selector, the refresh
// after rows are appended, APPLY over every source, "Stop following" back to
// monitoring as it was, a case that vanishes, and a case left byte for byte
// as it was.
//
// With VELMORA_GRAB_DIR set, the windows are saved there at each step.
#include "common/ui/filelist.h"
#include "common/ui/folderlist.h"
#include "histogram/ui/histogramarea.h"
#include "monitor/core/followedcase.h"
#include "monitor/ui/casefollower.h"
#include "monitor/ui/monitorcycle.h"
#include "results/ui/plotcanvas.h"
#include "results/ui/resultsplot.h"
#include "support/monitorsession.h"
#include "support/scriptedtoolkit.h"

#include <QComboBox>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using namespace velmora;

namespace {

const char* const kFiles[] = {"forces/0/force.dat", "forces/0/moment.dat",
                              "forceCoeffs/0/coefficient.dat", "solverInfo/0/solverInfo.dat"};

// A program folder (moving average 20, ORSI window 50) and a case whose
// postProcessing holds the airfoil run's files cut to 600 iterations.
struct CaseSession {
    QTemporaryDir dir;
    ScriptedToolkit toolkit;
    std::unique_ptr<MonitorSession> s;
    QString casePath;

    CaseSession() {
        writeFile(program(QStringLiteral("MonParms.txt")), monParms(20, 50));
        casePath = dir.filePath(QStringLiteral("airfoil"));
        for (const char* f : kFiles)
            cut(f, 600);
        s = std::make_unique<MonitorSession>(toolkit, dir.filePath(QStringLiteral("program")));
    }
    QString program(const QString& name) const {
        return dir.filePath(QStringLiteral("program/") + name);
    }
    void cut(const char* file, int rows) {
        const QByteArray full = fixtureBytes(QStringLiteral("postProcessing/airFoil2D/") + file);
        if (!writeFile(casePath + "/postProcessing/" + file, firstRows(full, rows)))
            qFatal("cannot write");
    }
    CaseFollowing& following() { return s->following; }
    CaseFollower* follower() { return following().follower(); }
    QPushButton* button() { return s->panel().followCase(); }
    ResultsWindow* w() { return s->holder.window(); }
    // Waits until no read runs (first reads, rereads and APPLY run on a thread).
    bool settled() {
        return QTest::qWaitFor([this] { return follower() && !follower()->reading(); }, 10000);
    }
    void look() {
        follower()->look();
        QVERIFY(settled());
    }
    int index(const char* name) {
        for (int i = 0; i < follower()->count(); ++i)
            if (follower()->source(i).name() == name) return i;
        return -1;
    }
    QString shownName() {
        const auto i = following().shownSource();
        return i ? QString::fromStdString(follower()->source(*i).name()) : QString();
    }
    void grab(const QString& name) {
        const QString out = qEnvironmentVariable("VELMORA_GRAB_DIR");
        if (out.isEmpty() || !w()) return;
        QCoreApplication::processEvents();
        w()->grab().save(QDir(out).filePath(name));
    }
};

} // namespace

class TestFollowCase : public QObject {
    Q_OBJECT
  private slots:
    void followByTheButtonAndStop();
    void selectorRefreshAndApply();
    void droppedFolder();
    void vanishedCase();
    void stopCriterionInTheRow();
    void saveReportOfTheFollowedCase();
    void followedCaseInTheFolderList();
};

void TestFollowCase::followByTheButtonAndStop() {
    CaseSession c;
    const auto before = folderContents(c.casePath);
    // A CSV export in the watched folder, monitoring on.
    c.s->switchOn();
    QCOMPARE(c.button()->text(), QStringLiteral("Follow a case..."));
    QVERIFY(c.button()->isVisibleTo(&c.s->panel()));

    // A folder that is no case: said, nothing followed, nothing remembered.
    c.toolkit.folderAnswers.enqueue(c.dir.path());
    c.button()->click();
    QCOMPARE(c.toolkit.messages.size(), 1);
    QVERIFY(c.toolkit.messages.last().text.contains(QStringLiteral("is not a case")));
    QVERIFY(!c.following().following());
    QVERIFY(!QFile::exists(c.program(QStringLiteral("LastCase.txt"))));

    c.toolkit.folderAnswers.enqueue(c.casePath);
    c.button()->click();
    QVERIFY(c.following().following());
    QCOMPARE(c.button()->text(), QStringLiteral("Stop following"));
    QVERIFY(c.s->monitoring.cycle().paused());
    QVERIFY(c.settled());
    QCOMPARE(c.follower()->count(), 3);
    // Opened on the forces, as a new file is shown.
    QVERIFY(c.w() && c.w()->isVisible());
    QCOMPARE(c.shownName(), QStringLiteral("forces"));
    QCOMPARE(&c.s->holder.dataSet(), &c.follower()->source(c.index("forces")).data());
    QCOMPARE(c.s->rTB()->text(),
             QString::fromStdString(c.follower()->source(c.index("forces")).text()));
    QVERIFY(c.w()->sourceChoice()->isVisible());
    QCOMPARE(c.w()->sourceChoice()->currentText(), QStringLiteral("forces (600 rows)"));
    QVERIFY(c.s->holder.selection().selectedColumn != 0);
    c.grab(QStringLiteral("case-1-forces.png"));

    // While following, the watched folder is not looked at: nothing archived.
    writeFile(c.program(QStringLiteral("late.csv")), resultFile("Time (s),FORCE_COEFFICIENT_CD,"
                                                                "FORCE_COEFFICIENT_CL",
                                                                2, 200));
    c.s->tick();
    QVERIFY(QFile::exists(c.program(QStringLiteral("late.csv"))));

    // Stop: monitoring as it was (on), the row gone, the window as designed.
    c.button()->click();
    QVERIFY(!c.following().following());
    QCOMPARE(c.button()->text(), QStringLiteral("Follow a case..."));
    QVERIFY(!c.s->monitoring.cycle().paused());
    QCOMPARE(c.s->monitoring.cycle().flags().monitoringOn, std::int16_t(-1));
    QVERIFY(!c.w()->sourceChoice()->isVisible());
    QCOMPARE(c.w()->sourceRowPx(), 0);
    c.s->tick();
    QVERIFY(!QFile::exists(c.program(QStringLiteral("late.csv"))));
    QCOMPARE(&c.s->holder.dataSet(), &c.s->data); // the cycle's file is shown

    // The chooser offers the case followed last, remembered in its own file.
    QCOMPARE(fileBytes(c.program(QStringLiteral("LastCase.txt"))), c.casePath.toUtf8() + "\r\n");
    c.toolkit.folderAnswers.enqueue(QString()); // Cancel
    c.button()->click();
    QCOMPARE(c.toolkit.folderStarts.last(), c.casePath);
    QVERIFY(!c.following().following());
    // Nothing in the case was written, moved or added.
    QCOMPARE(folderContents(c.casePath), before);
}

void TestFollowCase::selectorRefreshAndApply() {
    CaseSession c;
    QVERIFY(c.following().follow(c.casePath));
    QVERIFY(c.settled());
    const int forces = c.index("forces");
    const int coeffs = c.index("forceCoeffs");
    QCOMPARE(c.follower()->source(forces).rows(), 600);

    // Rows appended in pieces: the text and the view at the end follow.
    for (int rows : {900, 1400, 2000}) {
        for (const char* f : kFiles)
            c.cut(f, rows);
        c.look();
        QCOMPARE(c.s->rTB()->text(), QString::fromStdString(c.follower()->source(forces).text()));
        QCOMPARE(c.w()->plotControls().RightLab->text(), QString::number(rows));
        QCOMPARE(c.w()->sourceChoice()->itemText(forces),
                 QStringLiteral("forces (%1 rows)").arg(rows));
    }
    QVERIFY(c.s->rTB()->text().contains(QStringLiteral("2000 iterations")));
    c.grab(QStringLiteral("case-2-forces-2000.png"));

    // The coefficients chosen in the selector: shown as a new file is.
    c.w()->sourceChoice()->activated(coeffs);
    QCOMPARE(c.shownName(), QStringLiteral("forceCoeffs"));
    QCOMPARE(&c.s->holder.dataSet(), &c.follower()->source(coeffs).data());
    QCOMPARE(c.s->rTB()->text(), QString::fromStdString(c.follower()->source(coeffs).text()));
    QCOMPARE(c.s->holder.selection().selectedSeriesName, std::string("FORCE_COEFFICIENT_CD"));
    QCOMPARE(c.w()->sourceChoice()->currentIndex(), coeffs);
    c.grab(QStringLiteral("case-3-coefficients.png"));

    // APPLY analyses every source again with the panel's values.
    const std::string forcesText = c.follower()->source(forces).text();
    c.s->panel().maItsTB()->setText(QStringLiteral("30"));
    c.s->panel().applyMONparms()->click();
    QVERIFY(c.settled());
    for (int i = 0; i < c.follower()->count(); ++i)
        QVERIFY2(c.follower()->source(i).text().find("moving average over 30 iterations") !=
                     std::string::npos,
                 c.follower()->source(i).name().c_str());
    QVERIFY(c.follower()->source(forces).text() != forcesText);
    QCOMPARE(c.s->rTB()->text(), QString::fromStdString(c.follower()->source(coeffs).text()));
    QVERIFY(c.toolkit.messages.isEmpty());
    c.grab(QStringLiteral("case-4-apply.png"));
}

void TestFollowCase::droppedFolder() {
    CaseSession c;
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(c.casePath)});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&c.s->window, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&c.s->window, &drop);
    QVERIFY(c.following().following());
    QCOMPARE(QString::fromStdString(c.follower()->casePath()), c.casePath);

    // A file is no folder: not taken.
    QMimeData file;
    file.setUrls({QUrl::fromLocalFile(c.casePath + "/postProcessing/forces/0/force.dat")});
    QDragEnterEvent fileEnter(QPoint(10, 10), Qt::CopyAction, &file, Qt::LeftButton,
                              Qt::NoModifier);
    fileEnter.setAccepted(false);
    QCoreApplication::sendEvent(&c.s->window, &fileEnter);
    QVERIFY(!fileEnter.isAccepted());
}

void TestFollowCase::vanishedCase() {
    CaseSession c;
    QVERIFY(c.following().follow(c.casePath));
    QVERIFY(c.settled());
    const QString shownText = c.s->rTB()->text();
    QVERIFY(QDir(c.casePath).removeRecursively());
    c.follower()->look();
    // One message, in the source row, not in a box; following has ended and
    // what was shown stays.
    QVERIFY(c.toolkit.messages.isEmpty());
    QVERIFY(!c.following().following());
    QVERIFY(!c.s->monitoring.cycle().paused());
    QCOMPARE(c.button()->text(), QStringLiteral("Follow a case..."));
    QVERIFY(c.w()->sourceChoice()->isVisible());
    QVERIFY(!c.w()->followStatus()->text().isEmpty());
    QCOMPARE(c.s->rTB()->text(), shownText);
    QVERIFY(c.s->holder.selection().selectedColumn != 0);
    c.grab(QStringLiteral("case-5-vanished.png"));
    const QString said = c.w()->followStatus()->text();
    c.follower()->look();
    QCOMPARE(c.w()->followStatus()->text(), said);
}

void TestFollowCase::stopCriterionInTheRow() {
    CaseSession c;
    // Ranges so wide that every series lies within the smallest one.
    c.s->panel().pTB(0)->setText(QStringLiteral("100000"));
    c.s->panel().pTB(1)->setText(QStringLiteral("200000"));
    c.s->panel().pTB(2)->setText(QStringLiteral("400000"));
    c.s->panel().pTB(3)->setText(QStringLiteral("800000"));
    c.s->panel().pTB(4)->setText(QStringLiteral("1600000"));
    c.s->panel().applyMONparms()->click();
    c.toolkit.messages.clear(); // APPLY's own, on the empty data set in memory
    QVERIFY(c.following().follow(c.casePath));
    QVERIFY(c.settled());
    c.look();
    const QString said = c.w()->followStatus()->text();
    QVERIFY2(said.startsWith(QStringLiteral("Every series is within the smallest range")),
             qPrintable(said));
    QCOMPARE(said, c.follower()->statusText());
    QVERIFY(c.toolkit.messages.isEmpty()); // in the row, never in a box
    c.grab(QStringLiteral("case-6-stop-criterion.png"));
}

// "Save a report..." shows while a case is followed; the page is written by
// the drawing program with the program folder's parameters, said when done,
// and nothing is written into the case.
void TestFollowCase::saveReportOfTheFollowedCase() {
    CaseSession c;
    const auto before = folderContents(c.casePath);
    QPushButton* save = c.s->panel().saveReport();
    QVERIFY(!save->isVisibleTo(&c.s->panel()));
    c.s->switchOn();
    QVERIFY(c.following().follow(c.casePath));
    QVERIFY(c.settled());
    QVERIFY(save->isVisibleTo(&c.s->panel()));
    QCOMPARE(save->text(), QStringLiteral("Save a report..."));
    // Under "Stop following", clear of it.
    QVERIFY(!save->geometry().intersects(c.button()->geometry()));
    QCOMPARE(save->x(), c.button()->x());
    const QString grabs = qEnvironmentVariable("VELMORA_GRAB_DIR");
    if (!grabs.isEmpty()) c.s->panel().grab().save(QDir(grabs).filePath("case-report-panel.png"));

    const QString page = c.dir.filePath(QStringLiteral("airfoil.html"));
    c.toolkit.saveFileAnswers.enqueue(page);
    const qsizetype said = c.toolkit.messages.size();
    save->click();
    QCOMPARE(c.toolkit.saveFileSuggestions.last(),
             c.program(QStringLiteral("airfoil_report.html")));
    QVERIFY(QTest::qWaitFor([&] { return c.toolkit.messages.size() > said; }, 120000));
    QCOMPARE(c.toolkit.messages.last().text, "Saved the report as '" + page + "'.");
    QFile file(page);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray html = file.readAll();
    QVERIFY(html.startsWith("<!DOCTYPE html>"));
    QVERIFY(html.contains("<h1 id=\"case\">airfoil</h1>"));
    QVERIFY(html.contains("moving average over 20 iterations")); // the program's parameters
    QVERIFY(html.contains("data:image/png;base64,"));
    QCOMPARE(folderContents(c.casePath), before);

    // Cancel writes nothing; after "Stop following" the button goes.
    c.toolkit.saveFileAnswers.enqueue(QString());
    save->click();
    QCOMPARE(c.toolkit.messages.size(), said + 1);
    c.following().stop();
    QVERIFY(!save->isVisibleTo(&c.s->panel()));
}

// While a case is followed the folder list shows it with its "yPlus <time>"
// entries, and a time the run writes with a yPlus field appears at a look.
void TestFollowCase::followedCaseInTheFolderList() {
    CaseSession c;
    const QString mesh = QStringLiteral("yplus-case/ascii/");
    for (const char* f : {"constant/polyMesh/boundary", "constant/polyMesh/points",
                          "constant/polyMesh/owner", "constant/polyMesh/neighbour",
                          "constant/polyMesh/faces", "282/yPlus", "system/controlDict"})
        QVERIFY(writeFile(c.casePath + "/" + f, fixtureBytes(mesh + f)));
    HistogramArea* area = c.s->window.histogramArea();
    const auto entries = [area] {
        QStringList out;
        for (int i = 0; i < area->file1()->count(); ++i)
            out << area->file1()->item(i)->text();
        return out;
    };
    QVERIFY(area->dir1()->path() != c.casePath);
    QVERIFY(c.following().follow(c.casePath));
    QVERIFY(c.settled());
    QCOMPARE(area->dir1()->path(), c.casePath);
    QCOMPARE(entries(), QStringList{"yPlus 282"});

    // The run writes a later time; the next looks list it.
    QVERIFY(writeFile(c.casePath + "/300/yPlus", fixtureBytes(mesh + "282/yPlus")));
    c.s->window.csvLookTimer()->start(20);
    QVERIFY(QTest::qWaitFor([&] { return entries().contains("yPlus 300"); }, 10000));
    QCOMPARE(entries().filter("yPlus").size(), 2);
    const QString grabs = qEnvironmentVariable("VELMORA_GRAB_DIR");
    if (!grabs.isEmpty()) area->grab().save(QDir(grabs).filePath("case-folder-list.png"));
    c.s->window.csvLookTimer()->stop();
    QVERIFY(c.settled());
}

QTEST_MAIN(TestFollowCase)
#include "tst_followcase.moc"
