// The results window showing a followed case's sources: the source row above
// the text (the designed window below it unchanged to the pixel, and the
// window as designed without it), and the refresh in place after a look that
// found new rows: a zoomed view further back stays as drawn, a view that
// reached the last iteration grows, and a closed window stays closed. The data
// sets come from the core watch over a copy of the airfoil run cut to 600
// iterations, grown by appending the run's next rows.
//
// With VELMORA_GRAB_DIR set, the window is saved there at each step.
#include "monitor/core/fowatch.h"
#include "results/ui/plotcanvas.h"
#include "results/ui/resultsplot.h"
#include "results/ui/resultswindowholder.h"
#include "results/ui/stdscrollbar.h"
#include "support/monitorsession.h"
#include "support/scriptedtoolkit.h"
#include "support/timertick.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace velmora;

namespace {

const char* const kFiles[] = {"forces/0/force.dat", "forces/0/moment.dat",
                              "forceCoeffs/0/coefficient.dat", "solverInfo/0/solverInfo.dat"};

// Bytes of `dat` up to the end of data row `rows` (comment lines included).
qsizetype afterRows(const QByteArray& dat, int rows) {
    return firstRows(dat, rows).size();
}

// A program with its results window, and a case whose postProcessing holds
// the airfoil run's forces, coefficients and residuals cut to 600 iterations,
// followed by the core watch (moving average 20, ORSI window 50).
struct FollowedWindow {
    QTemporaryDir dir;
    ScriptedToolkit toolkit;
    std::unique_ptr<MonitorSession> s;
    std::unique_ptr<FoWatch> watch;
    QString pp;
    // The data set the window shows: a copy of the watched source's, grown in
    // place (the watch keeps its sources in a vector that may move them).
    MonitorData shown;

    FollowedWindow() {
        writeFile(dir.filePath(QStringLiteral("program/MonParms.txt")), monParms(20, 50));
        pp = dir.filePath(QStringLiteral("case/postProcessing/"));
        for (const char* f : kFiles)
            cut(f, 600);
        s = std::make_unique<MonitorSession>(toolkit, dir.filePath(QStringLiteral("program")));
        const MonitorBoxTexts boxes{"20", "50", {"1", "2", "4", "8", "16"}};
        const auto date = [](const std::string&) { return std::string("01/02/2024 10:30"); };
        watch = std::make_unique<FoWatch>(dir.filePath(QStringLiteral("case")).toStdString(), boxes,
                                          Separators{".", ","}, date, true);
        watch->look();
    }
    // The case's copy of `file` holds the run's first `rows` rows.
    void cut(const char* file, int rows) {
        const QByteArray full = fixtureBytes(QStringLiteral("postProcessing/airFoil2D/") + file);
        if (!writeFile(pp + file, full.left(afterRows(full, rows)))) qFatal("cannot write");
    }
    int index(const std::string& name) const {
        const auto& all = watch->sources();
        for (std::size_t i = 0; i < all.size(); ++i)
            if (all[i].name() == name) return static_cast<int>(i);
        qFatal("no source %s", name.c_str());
    }
    const FoWatchSource& source(int i) const { return watch->sources()[std::size_t(i)]; }
    void fillRow(std::optional<int> shown) {
        std::vector<SourceRowItem> items;
        for (const FoWatchSource& src : watch->sources())
            items.push_back({src.name(), src.data.rowCount, src.data.csvKind, src.data.sourceFormat,
                             !src.text.empty()});
        SourceRow& row = s->holder.sourceRow();
        row.setItems(items);
        row.setVisible(true);
        row.setShown(shown);
        row.setStatus("Reading 42 %");
        s->holder.showSourceRow();
    }
    void show(int i) {
        const FoWatchSource& src = source(i);
        shown = src.data;
        s->holder.showNewDataSet(shown, QString::fromStdString(src.text), src.ranges,
                                 src.maxTitleLength);
        w()->SetToAllData(); // what openCSVtimer does 100 ms later
    }
    // Grows the shown source to `rows` and refreshes the window as a look does.
    void growTo(int i, int rows) {
        for (const char* f : kFiles)
            cut(f, rows);
        watch->look();
        const FoWatchSource& src = source(i);
        QCOMPARE(src.data.rowCount, rows);
        shown = src.data;
        s->holder.refreshGrown(QString::fromStdString(src.text), src.ranges, src.maxTitleLength);
    }
    ResultsWindow* w() { return s->holder.window(); }
    ResultsPlot& plot() { return s->holder.plot(); }
    QString leftLab() { return w()->plotControls().LeftLab->text(); }
    QString rightLab() { return w()->plotControls().RightLab->text(); }
    QString readout() { return w()->plotControls().rBoxVals->text(); }
    QImage drawing() { return w()->plot()->drawing().copy(); }
    QImage grab(const QString& name) {
        QCoreApplication::processEvents();
        const QImage image = w()->grab().toImage();
        const QString out = qEnvironmentVariable("VELMORA_GRAB_DIR");
        if (!out.isEmpty()) image.save(QDir(out).filePath(name));
        return image;
    }
};

// The designed controls placed directly on the window, by name.
QList<QWidget*> designedControls(ResultsWindow* w) {
    QList<QWidget*> out;
    for (const char* name :
         {"rTB", "LeftLab", "RightLab", "lPB", "ZoomAll", "rPB", "yellowL", "yellowR"})
        out << w->findChild<QWidget*>(QString::fromLatin1(name));
    out << w->plot();
    return out;
}

} // namespace

class TestFollowWindow : public QObject {
    Q_OBJECT
  private slots:
    void rowAboveTheDesignedWindow();
    void selectorListsTheSources();
    void zoomedViewFurtherBackStays();
    void viewAtTheEndGrows();
    void closedWindowStaysClosed();
};

void TestFollowWindow::rowAboveTheDesignedWindow() {
    FollowedWindow f;
    const int coeffs = f.index("forceCoeffs");
    f.show(coeffs);
    ResultsWindow* w = f.w();
    QVERIFY(!w->sourceChoice()->isVisible());
    QCOMPARE(w->sourceRowPx(), 0);
    const QSize designed = w->size();
    QList<QRect> places;
    for (QWidget* c : designedControls(w))
        places << c->geometry();
    const QImage without = f.grab(QStringLiteral("follow-0-no-row.png"));

    f.fillRow(coeffs);
    QVERIFY(w->sourceChoice()->isVisible());
    QVERIFY(w->followStatus()->isVisible());
    QCOMPARE(w->followStatus()->text(), QStringLiteral("Reading 42 %"));
    const int row = w->sourceRowPx();
    QCOMPARE(row, 22); // 330 twips at 96 dpi
    QCOMPARE(w->size(), designed + QSize(0, row));
    const QList<QWidget*> controls = designedControls(w);
    for (int i = 0; i < controls.size(); ++i)
        QCOMPARE(controls[i]->geometry(), places[i].translated(0, row));
    const QImage with = f.grab(QStringLiteral("follow-1-row.png"));
    // Below the row, the window as designed, pixel for pixel.
    QCOMPARE(with.copy(0, row, designed.width(), designed.height()), without);

    // A resize while the row shows keeps the designed controls below it.
    w->resizeResults();
    for (int i = 0; i < controls.size(); ++i)
        QCOMPARE(controls[i]->geometry().top(), places[i].top() + row);

    // Without a case the window is as designed again.
    f.s->holder.sourceRow().clear();
    f.s->holder.showSourceRow();
    QVERIFY(!w->sourceChoice()->isVisible());
    QCOMPARE(w->size(), designed);
    for (int i = 0; i < controls.size(); ++i)
        QCOMPARE(controls[i]->geometry(), places[i]);
    QCOMPARE(f.grab(QStringLiteral("follow-2-row-gone.png")), without);

    // A window closed while the row showed reopens at its designed height,
    // and grows by the row again.
    f.fillRow(coeffs);
    f.s->holder.closeIfOpen();
    f.show(coeffs);
    QCOMPARE(f.w()->size(), designed + QSize(0, row));
}

void TestFollowWindow::selectorListsTheSources() {
    FollowedWindow f;
    const int forces = f.index("forces");
    f.show(forces);
    f.fillRow(forces);
    QComboBox* choice = f.w()->sourceChoice();
    QCOMPARE(choice->count(), 3);
    QStringList texts;
    for (int i = 0; i < choice->count(); ++i)
        texts << choice->itemText(i);
    QCOMPARE(texts, (QStringList{QStringLiteral("forceCoeffs (600 rows)"),
                                 QStringLiteral("forces (600 rows)"),
                                 QStringLiteral("solverInfo (600 rows)")}));
    QCOMPARE(choice->currentIndex(), forces);

    // A choice by the user is handed on; setting the row's state is not one.
    QSignalSpy chosen(&f.s->holder, &ResultsWindowHolder::sourceChosen);
    choice->activated(0);
    QCOMPARE(chosen.count(), 1);
    QCOMPARE(chosen.at(0).at(0).toInt(), 0);
    f.growTo(forces, 800);
    f.fillRow(forces);
    QCOMPARE(chosen.count(), 1);
    QCOMPARE(choice->itemText(forces), QStringLiteral("forces (800 rows)"));
    QCOMPARE(choice->currentIndex(), forces);
    f.grab(QStringLiteral("follow-3-selector.png"));
}

void TestFollowWindow::zoomedViewFurtherBackStays() {
    FollowedWindow f;
    const int coeffs = f.index("forceCoeffs");
    f.show(coeffs);
    f.fillRow(coeffs);
    ResultsWindow* w = f.w();
    const std::int16_t column = f.s->holder.selection().selectedColumn;
    QVERIFY(column != 0);
    // The size watch's ticks are run by hand. Its first tick lays a new window
    // out (as designed), before anything is zoomed.
    QVERIFY(tickNow(w->timer1000()));
    f.plot().replotSeries({0, 0, 150, 400}); // a zoom further back
    f.plot().showCursorReadout(column, 300);
    RichTextBox* box = w->rTB();
    box->verticalScrollBar()->setValue(box->verticalScrollBar()->maximum());
    const int scrolled = box->verticalScrollBar()->value();
    const ResultsSelection& chosen = f.s->holder.selection();
    const QString title = box->text().mid(chosen.highlightStart, chosen.highlightLength);
    QVERIFY(title.trimmed().size() > 1);
    const std::string series = f.s->holder.selection().selectedSeriesName;
    const QImage before = f.drawing();
    const QString left = f.leftLab(), right = f.rightLab(), readout = f.readout();
    const QString textBefore = box->text();
    const int leftBar = w->lPBscroll()->HPos(), rightBar = w->rPBscroll()->HPos();
    f.grab(QStringLiteral("follow-4-zoomed-600.png"));

    // The row going and coming back is no resize by the user: the size watch
    // leaves the zoom as it is.
    SourceRow& row = f.s->holder.sourceRow();
    row.setVisible(false);
    f.s->holder.showSourceRow();
    QVERIFY(tickNow(w->timer1000()));
    QCOMPARE(f.leftLab(), left);
    QCOMPARE(f.rightLab(), right);
    row.setVisible(true);
    f.s->holder.showSourceRow();
    QVERIFY(tickNow(w->timer1000()));
    QCOMPARE(f.leftLab(), left);
    QCOMPARE(f.rightLab(), right);

    f.growTo(coeffs, 1000);
    QVERIFY(box->text() != textBefore);
    QCOMPARE(box->text(), QString::fromStdString(f.source(coeffs).text));
    QCOMPARE(f.drawing(), before); // nothing repainted in the plot
    QCOMPARE(f.leftLab(), left);
    QCOMPARE(f.rightLab(), right);
    QCOMPARE(f.readout(), readout);
    QCOMPARE(f.s->holder.selection().selectedColumn, column);
    QCOMPARE(f.s->holder.selection().selectedSeriesName, series);
    QCOMPARE(box->verticalScrollBar()->value(), scrolled);
    // The title stays highlighted: same line of the table, same place in it.
    QCOMPARE(box->text().mid(chosen.highlightStart, chosen.highlightLength), title);
    box->setSelectionStart(chosen.highlightStart);
    box->setSelectionLength(1);
    QCOMPARE(box->selectionBackground(), QColor(255, 255, 0));
    // The bars span the new rows and stay where they were.
    QCOMPARE(w->lPBscroll()->HPos(), leftBar);
    QCOMPARE(w->rPBscroll()->HPos(), rightBar);
    QCOMPARE(w->rPBscroll()->HMax(), 1000 + 2 * 50 - 1);
    f.grab(QStringLiteral("follow-5-zoomed-1000.png"));
}

void TestFollowWindow::viewAtTheEndGrows() {
    FollowedWindow f;
    const int coeffs = f.index("forceCoeffs");
    f.show(coeffs);
    f.fillRow(coeffs);
    const std::int16_t column = f.s->holder.selection().selectedColumn;
    QCOMPARE(f.rightLab(), QStringLiteral("600"));
    f.plot().showCursorReadout(column, 600); // the read-out on the last iteration
    f.grab(QStringLiteral("follow-6-whole-600.png"));
    f.growTo(coeffs, 1000);
    QCOMPARE(f.rightLab(), QStringLiteral("1000"));
    QCOMPARE(f.leftLab(), QStringLiteral("50"));
    QCOMPARE(f.plot().state().lastCursorIter, 1000);
    QCOMPARE(f.w()->rPBscroll()->HPos(), 1000);
    QCOMPARE(f.s->holder.selection().selectedColumn, column);
    f.grab(QStringLiteral("follow-7-whole-1000.png"));

    // A zoom that reaches the last iteration grows too, from its own left
    // edge, and the read-out kept off the end stays where it was.
    f.plot().replotSeries({0, 0, 400, 1000});
    f.plot().showCursorReadout(column, 700);
    f.growTo(coeffs, 1500);
    QCOMPARE(f.leftLab(), QStringLiteral("400"));
    QCOMPARE(f.rightLab(), QStringLiteral("1500"));
    QCOMPARE(f.plot().state().lastCursorIter, 700);
    f.grab(QStringLiteral("follow-8-zoom-to-end-1500.png"));
}

void TestFollowWindow::closedWindowStaysClosed() {
    FollowedWindow f;
    const int coeffs = f.index("forceCoeffs");
    f.show(coeffs);
    f.fillRow(coeffs);
    f.w()->close();
    QCoreApplication::processEvents();
    f.growTo(coeffs, 800);
    QVERIFY(!f.w() || f.w()->isUnloaded());
    f.fillRow(coeffs);
    QVERIFY(!f.w() || f.w()->isUnloaded());
}

QTEST_MAIN(TestFollowWindow)
#include "tst_followwindow.moc"
