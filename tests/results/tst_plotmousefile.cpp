// The mouse, the scroll bars and the text click on a results window that
// holds a generated 5000-iteration residuals file (moving average 50, ORSI
// window 500), drawn by the real plot: what each action leaves in view.
// Positions are given to the plot's handlers in plot units, so the numbers
// are exact; the pointer's own path to them is covered by tst_plotmouse.
#include "results/ui/lineshape.h"
#include "results/ui/plotcanvas.h"
#include "results/ui/plotmousehandler.h"
#include "results/ui/resultsplot.h"
#include "results/ui/shape.h"
#include "results/ui/stdscrollbar.h"
#include "results/ui/textclickhandler.h"
#include "support/monitorsession.h"
#include "support/scriptedtoolkit.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

using namespace velmora;

namespace {

QByteArray residualsFile(int rows) {
    QByteArray f("Time (s),p,Ux,Uy\n");
    for (int r = 1; r <= rows; ++r) {
        const double decay = std::exp(-r / 400.0);
        f += QByteArray::number(r) + ',' +
             QByteArray::number(1e-3 * (1 + decay * std::sin(r / 7.0)), 'e', 6) + ',' +
             QByteArray::number(2e-3 * (1 + 2 * decay * std::cos(r / 11.0)), 'e', 6) + ',' +
             QByteArray::number(5e-4 * (1 + decay), 'e', 6) + '\n';
    }
    return f;
}

// A k-epsilon run: epsilon holds the letter p and is on no list of names.
QByteArray kEpsilonFile(int rows) {
    QByteArray f("Time (s),p,Ux,Uy,k,epsilon\n");
    for (int r = 1; r <= rows; ++r) {
        const double decay = std::exp(-r / 300.0);
        f += QByteArray::number(r) + ',' + QByteArray::number(1e-3 * (1 + decay), 'e', 6) + ',' +
             QByteArray::number(2e-3 * (1 + decay), 'e', 6) + ',' +
             QByteArray::number(3e-3 * (1 + decay), 'e', 6) + ',' +
             QByteArray::number(4e-3 * (1 + decay * std::sin(r / 9.0)), 'e', 6) + ',' +
             QByteArray::number(7e-2 * (1 + 3 * decay), 'e', 6) + '\n';
    }
    return f;
}

struct FileSession {
    QTemporaryDir dir;
    ScriptedToolkit toolkit;
    std::unique_ptr<MonitorSession> s;

    // The generated residuals, or a fixture export of that name.
    explicit FileSession(const QString& fixture = QString()) {
        writeFile(dir.filePath(QStringLiteral("MonParms.txt")), monParms(50, 500));
        if (fixture.isEmpty())
            writeFile(dir.filePath(QStringLiteral("run_residuals.csv")), residualsFile(5000));
        else if (fixture == QLatin1String("kEpsilon"))
            writeFile(dir.filePath(QStringLiteral("kEpsilon_residuals.csv")), kEpsilonFile(2000));
        else
            QFile::copy(QStringLiteral(VELMORA_FIXTURES "/monitor/") + fixture,
                        dir.filePath(fixture));
        s = std::make_unique<MonitorSession>(toolkit, dir.path());
        s->switchOn();
        s->tick();
        w()->SetToAllData(); // what openCSVtimer does 100 ms later
    }
    ResultsWindow* w() { return s->holder.window(); }
    PlotMouseHandler* mouse() { return w()->plotMouse(); }
    PlotCanvas* plot() { return w()->plot(); }
    QString leftLab() { return w()->plotControls().LeftLab->text(); }
    QString rightLab() { return w()->plotControls().RightLab->text(); }
    // A y in the middle of the plot: below the top tenth, above the legend.
    const PlotViewState& view() { return s->holder.plot().state(); }
    double midY() { return view().scale.top + view().scale.height / 2; }
    void zoom(float from, float to) {
        mouse()->mouseDown(1, from, midY());
        mouse()->mouseMove(to, midY());
        mouse()->mouseUp(1, to, midY());
    }
};

// Pictures for a person to look at, when VELMORA_GRAB_DIR names a folder.
void saveGrab(QWidget* w, const QString& name) {
    const QString dir = qEnvironmentVariable("VELMORA_GRAB_DIR");
    if (!dir.isEmpty()) w->grab().save(QDir(dir).filePath(name));
}

const QColor kWholeRange(222, 235, 222);
const QColor kPartRange(222, 222, 222);

} // namespace

class TestPlotMouseFile : public QObject {
    Q_OBJECT
  private slots:
    void zoomBothWaysAndBack();
    void hoverFollowsWithoutRedraw();
    void hoverOnAZoomIntoAFlatSeries();
    void panLandsOnTheStart();
    void barsKeepTheirDistance();
    void textClickChoosesTheSeries();
    void textClickOnTitlesOffTheList_data();
    void textClickOnTitlesOffTheList();
};

void TestPlotMouseFile::zoomBothWaysAndBack() {
    FileSession f;
    QCOMPARE(f.s->data.rowCount, 5000);
    QCOMPARE(f.leftLab(), QStringLiteral("500"));
    QCOMPARE(f.rightLab(), QStringLiteral("5000"));
    QCOMPARE(f.plot()->background(), kWholeRange);

    f.mouse()->mouseDown(1, 1200, f.midY());
    f.mouse()->mouseMove(3400, f.midY());
    saveGrab(f.w(), QStringLiteral("mouse_zoom_drag.png"));
    f.mouse()->mouseUp(1, 3400, f.midY());
    saveGrab(f.w(), QStringLiteral("mouse_zoomed.png"));
    QCOMPARE(f.leftLab(), QStringLiteral("1200"));
    QCOMPARE(f.rightLab(), QStringLiteral("3400"));
    QCOMPARE(f.view().scale.left, 1200.0);
    QCOMPARE(f.view().scale.width, 2200.0);
    QCOMPARE(f.plot()->scale(), f.view().scale); // the plot shows the view state's scale
    QCOMPARE(f.plot()->background(), kPartRange);

    // From right to left, and a click without movement: the view and its
    // picture stay as they are.
    const QImage before = f.plot()->drawing().copy();
    f.zoom(3000, 1500);
    f.zoom(2000, 2000);
    QCOMPARE(f.leftLab(), QStringLiteral("1200"));
    QCOMPARE(f.rightLab(), QStringLiteral("3400"));
    QCOMPARE(f.view().scale.left, 1200.0);
    QCOMPARE(f.view().scale.width, 2200.0);
    QVERIFY(f.plot()->drawing() == before);
    QVERIFY(!f.w()->plotControls().sLineB[0]->isVisible());

    // The middle button brings the whole range back, and so does ALL.
    f.mouse()->mouseDown(4, 2000, f.midY());
    f.mouse()->mouseUp(4, 2000, f.midY());
    QCOMPARE(f.leftLab(), QStringLiteral("500"));
    QCOMPARE(f.rightLab(), QStringLiteral("5000"));
    QCOMPARE(f.plot()->background(), kWholeRange);
    f.zoom(1200, 3400);
    f.w()->zoomAll()->click();
    QCOMPARE(f.leftLab(), QStringLiteral("500"));
    QCOMPARE(f.rightLab(), QStringLiteral("5000"));
}

void TestPlotMouseFile::hoverFollowsWithoutRedraw() {
    FileSession f;
    f.zoom(1200, 3400);
    const QImage before = f.plot()->drawing().copy();
    f.mouse()->mouseMove(2500, f.midY());
    QCOMPARE(f.w()->plotControls().rMaxI[0]->text(), QStringLiteral("2500"));
    QCOMPARE(f.w()->plotControls().Rline->x1(), 2500.0);
    QCOMPARE(f.w()->plotControls().Lline->x1(), 2000.0);
    QVERIFY(f.plot()->drawing() == before);
    // Top tenth: the read-out stays.
    f.mouse()->mouseMove(3000, f.view().scale.top + 1e-9);
    QCOMPARE(f.w()->plotControls().rMaxI[0]->text(), QStringLiteral("2500"));
}

void TestPlotMouseFile::hoverOnAZoomIntoAFlatSeries() {
    // The pressure force of a real run settles near -65.54: zoomed into
    // 800..1400 the plot spans about 1e-5 there, and the read-out must still
    // follow the pointer.
    FileSession f(QStringLiteral("airfoil_forces.csv"));
    f.zoom(800, 1400);
    QCOMPARE(f.leftLab(), QStringLiteral("800"));
    QVERIFY(f.view().scale.height < 1e-3);
    f.mouse()->mouseMove(1100, f.midY());
    QCOMPARE(f.w()->plotControls().rMaxI[0]->text(), QStringLiteral("1100"));
    // The tints cover the plot's full height during a drag there.
    f.mouse()->mouseDown(1, 900, f.midY());
    f.mouse()->mouseMove(1300, f.midY());
    Shape* tint = f.w()->plotControls().sLineB[1];
    QCOMPARE(tint->geometry().top(), 0);
    QCOMPARE(tint->geometry().bottom(), f.plot()->height() - 1);
    QCOMPARE(tint->geometry().right(), f.plot()->width() - 1);
    f.mouse()->mouseUp(1, 1300, f.midY());
    QCOMPARE(f.leftLab(), QStringLiteral("900"));
}

void TestPlotMouseFile::panLandsOnTheStart() {
    FileSession f;
    f.zoom(700, 1700); // 200 iterations after orsiIters
    const double y = f.midY();
    f.mouse()->mouseDown(2, 1000, y);
    f.mouse()->mouseMove(1150, y);
    saveGrab(f.w(), QStringLiteral("mouse_pan_drag.png"));
    f.mouse()->mouseMove(1300, y);
    f.mouse()->mouseUp(2, 1300, y);
    QCOMPARE(f.leftLab(), QStringLiteral("500"));
    QCOMPARE(f.rightLab(), QStringLiteral("1000"));
    QCOMPARE(f.view().scale.left, 0.0);
    QCOMPARE(f.view().scale.width, 1000.0);

    // At the end of the data a drag to the left changes nothing.
    f.zoom(3000, 5000);
    const double width = f.view().scale.width;
    f.mouse()->mouseDown(2, 4000, y);
    f.mouse()->mouseUp(2, 3500, y);
    QCOMPARE(f.leftLab(), QStringLiteral("3000"));
    QCOMPARE(f.view().scale.width, width);
}

void TestPlotMouseFile::barsKeepTheirDistance() {
    FileSession f;
    cStdScrollBar* left = f.w()->lPBscroll();
    cStdScrollBar* right = f.w()->rPBscroll();
    // After SetToAllData one click on the right bar's left arrow.
    QCOMPARE(right->HPos(), 5000);
    right->horizontalBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    QCOMPARE(right->HPos(), 4950);
    QCOMPARE(f.rightLab(), QStringLiteral("4950"));

    // The left thumb dragged to 2900 in a view that ends at 3000 stops at 2450.
    f.zoom(1000, 3000);
    QScrollBar* lbar = left->horizontalBar();
    lbar->setSliderDown(true);
    lbar->setSliderPosition(2900);
    saveGrab(f.w(), QStringLiteral("mouse_thumb_drag.png"));
    QCOMPARE(left->HPos(), 2450);
    QCOMPARE(f.leftLab(), QStringLiteral("1000")); // inside the view: no marker
    QVERIFY(!f.w()->plotControls().yellowL->isVisible());
    lbar->setSliderDown(false);
    QCOMPARE(f.leftLab(), QStringLiteral("2450"));
    QCOMPARE(f.rightLab(), QStringLiteral("3000"));

    // From a view that starts at orsiIters, the right bar to 900 gives 1050.
    f.zoom(500, 3000);
    QScrollBar* rbar = right->horizontalBar();
    rbar->setSliderDown(true);
    rbar->setSliderPosition(900);
    rbar->setSliderDown(false);
    QCOMPARE(right->HPos(), 1050);
    QCOMPARE(f.leftLab(), QStringLiteral("500"));
    QCOMPARE(f.rightLab(), QStringLiteral("1050"));

    // The left bar at its far left shows from orsiIters on.
    f.zoom(1200, 3000);
    lbar->triggerAction(QAbstractSlider::SliderToMinimum);
    QCOMPARE(left->HPos(), -499);
    QCOMPARE(f.leftLab(), QStringLiteral("500"));
    QCOMPARE(f.view().scale.left, 0.0);
}

void TestPlotMouseFile::textClickChoosesTheSeries() {
    FileSession f;
    RichTextBox* box = f.w()->rTB();
    const QString text = box->text();
    // A cell of the Ux line that names the iteration of its band.
    const int line = text.indexOf(QStringLiteral(" Ux "));
    QVERIFY(line > 0);
    const int end = text.indexOf(QLatin1Char('\r'), line);
    const int at = text.indexOf(QStringLiteral("%at"), line);
    QVERIFY2(at > 0 && at < end, qPrintable(text.mid(line, end - line)));
    const int cellStart = text.lastIndexOf(QLatin1Char(' '), at) + 1;
    const int cellEnd = text.indexOf(QLatin1Char(' '), at);
    const QString cell = text.mid(cellStart, cellEnd - cellStart);
    QVERIFY(cell.endsWith(QLatin1Char('i')));
    // The caret inside the cell, then the timer's tick.
    box->setSelectionStart(at);
    f.w()->textClick()->click();
    QTRY_VERIFY(!f.w()->rTBclickTimer()->isActive());
    QCOMPARE(f.s->holder.selection().selectedSeriesName, std::string("Ux"));
    QCOMPARE(f.s->holder.selection().selectedColumn, std::int16_t(3));
    // Its title turned yellow, the first line's light grey.
    QCOMPARE(
        text.mid(f.s->holder.selection().highlightStart, f.s->holder.selection().highlightLength)
            .trimmed(),
        QStringLiteral("Ux"));
    box->setSelectionStart(f.s->holder.selection().highlightStart + 1);
    QCOMPARE(box->selectionBackground(), QColor(255, 255, 0));
    box->setSelectionStart(text.indexOf(QStringLiteral(" p ")) + 2);
    QCOMPARE(box->selectionBackground(), QColor(222, 222, 222));
    // The whole range, with the previous cursor (no hover yet).
    QCOMPARE(f.leftLab(), QStringLiteral("500"));
    QCOMPARE(f.rightLab(), QStringLiteral("5000"));
}

// A click on the line of a field that is on no list of names, or whose title
// holds a shorter known name, draws that field and names it in the read-out.
void TestPlotMouseFile::textClickOnTitlesOffTheList_data() {
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("firstTitle");
    QTest::newRow("epsilon") << "kEpsilon"
                             << "epsilon" << 6 << "p";
    QTest::newRow("k beside epsilon") << "kEpsilon"
                                      << "k" << 5 << "p";
    QTest::newRow("nuTilda") << "airfoil_residuals.csv"
                             << "nuTilda" << 5 << "p";
}

void TestPlotMouseFile::textClickOnTitlesOffTheList() {
    QFETCH(QString, fixture);
    QFETCH(QString, title);
    QFETCH(int, column);
    QFETCH(QString, firstTitle);
    FileSession f(fixture);
    QCOMPARE(f.s->holder.selection().selectedColumn, std::int16_t(2));
    RichTextBox* box = f.w()->rTB();
    const QString text = box->text();
    const int line = text.indexOf(QStringLiteral("\r\n  ") + title + QLatin1Char(' '));
    QVERIFY(line > 0);
    // The caret in the title, then the timer's tick.
    box->setSelectionStart(line + 4);
    f.w()->textClick()->click();
    QTRY_VERIFY(!f.w()->rTBclickTimer()->isActive());
    saveGrab(f.w(), QStringLiteral("click_%1.png").arg(title));
    QCOMPARE(QString::fromStdString(f.s->holder.selection().selectedSeriesName), title);
    QCOMPARE(f.s->holder.selection().selectedColumn, std::int16_t(column));
    QCOMPARE(
        text.mid(f.s->holder.selection().highlightStart, f.s->holder.selection().highlightLength)
            .trimmed(),
        title);
    // The first line's title went light grey.
    box->setSelectionStart(text.indexOf(QStringLiteral("  ") + firstTitle + QLatin1Char(' ')) + 2);
    QCOMPARE(box->selectionBackground(), QColor(222, 222, 222));
}

QTEST_MAIN(TestPlotMouseFile)
#include "tst_plotmousefile.moc"
