// The mouse on a results window: hover, zoom, pan, the middle button, ALL and
// the legend jumps; the two scroll bars with their guards and previews; the
// click into the results text. The plot's routines are recorded here, so each
// scenario checks what the mouse asks of the plot and what it shows meanwhile.
#include "common/ui/programvalues.h"
#include "results/ui/lineshape.h"
#include "results/ui/plotcanvas.h"
#include "results/ui/plotmousehandler.h"
#include "results/ui/resultsplot.h"
#include "results/ui/resultswindow.h"
#include "results/ui/resultswindowholder.h"
#include "results/ui/richtextbox.h"
#include "results/ui/shape.h"
#include "results/ui/stdscrollbar.h"
#include "results/ui/textclickhandler.h"
#include "results/ui/viewbarshandler.h"
#include "series/core/monitordata.h"
#include "support/scriptedtoolkit.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTimer>

#include <memory>
#include <vector>

using namespace velmora;

namespace {

struct Call {
    int column, cursor, left, right;
    bool operator==(const Call&) const = default;
};
char* toString(const Call& c) {
    return QTest::toString(
        QStringLiteral("(%1, %2, %3, %4)").arg(c.column).arg(c.cursor).arg(c.left).arg(c.right));
}

// A results window over 5000 rows with orsiIters 500 and maIters 50, whose
// plot is 1000 × 300 pixels. The plot routines are recorded; the read-out
// clamps its cursor to the data as the real one does.
struct Session {
    ScriptedToolkit toolkit;
    ProgramValues app;
    MonitorData data;
    std::unique_ptr<ResultsWindowHolder> holder;
    ResultsWindow* w = nullptr;
    PlotCanvas* plot = nullptr;
    std::vector<Call> replots, readouts;
    std::vector<QString> chosenFrom; // the selected text at each series choice
    int chosenColumn = -1, chosenIteration = -1;
    QWidget mainWindow;

    Session() {
        app.mainStartWidth = 18000; // wider than the 1000-pixel plot
        app.mainStartHeight = 9000;
        data.rowCount = 5000;
        data.orsiIters = 500;
        data.maIters = 50;
        data.columnCount = 5;
        data.bandJumpIter.assign(6 * 5, 0);
        data.bandJumpIter[4 * 5 + 2] = 1500; // column 4, band 2; band 3 never reached
        holder = std::make_unique<ResultsWindowHolder>(toolkit, app, data, designPanelRanges);
        w = holder->ensure();
        w->timer1000()->stop(); // no layout in the middle of a scenario
        plot = w->plot();
        plot->resize(1000, 300);
        PlotActions& a = w->plotActions();
        a.replotSeries = [this](const ViewRequest& r) {
            replots.push_back({r.column, r.cursor, r.left, r.right});
            return r;
        };
        a.showCursorReadout = [this](std::int16_t c, std::int32_t cur) {
            cur = std::clamp<std::int32_t>(cur, data.orsiIters, data.rowCount);
            readouts.push_back({c, cur, 0, 0});
            return cur;
        };
        a.chooseSeries = [this] {
            chosenFrom.push_back(w->rTB()->selectedText());
            return SeriesPick{chosenColumn, chosenIteration};
        };
        a.mainWindow = [this] { return &mainWindow; };
        w->show();
        w->SetToAllData();
    }
    // The view a replot of left..right would leave, set in the view state and
    // shown: the end labels and a scale of `width` iterations from `scaleLeft`
    // over the plot's 300 pixel rows.
    void view(int first, int last, double scaleLeft, double width) {
        PlotViewState& v = w->view();
        v.drawn = true;
        v.scale = {scaleLeft, 0, width, 300};
        v.leftLab = shownWhole(first);
        v.rightLab = shownWhole(last);
        w->showView();
    }
    QLabel* label(const char* name) { return w->findChild<QLabel*>(QString::fromLatin1(name)); }
    template <class T = QWidget> T* find(const char* name) {
        return w->findChild<T*>(QString::fromLatin1(name));
    }
    QPoint at(double x, double y) const { return plot->toPx(QPointF(x, y)).toPoint(); }
};

// A move without a button over one control, delivered to it directly (where
// several controls overlap, the pointer would reach only the topmost).
void moveOver(QWidget* w, QPoint p) {
    QMouseEvent e(QEvent::MouseMove, QPointF(p), QPointF(w->mapToGlobal(p)), Qt::NoButton,
                  Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

} // namespace

class TestPlotMouse : public QObject {
    Q_OBJECT
  private slots:
    void hoverMovesOnlyTheReadout();
    void leftDragZooms();
    void zoomInEitherDirectionAndClickWithoutMovement();
    void pressOnTheLegendAreaRaisesAndItsReleaseZooms();
    void rightDragPansToTheStart();
    void rightDragAtTheEndChangesNothing();
    void middleButtonAllAndLegendJumps();
    void raisingBothWindows();
    void valueLabelsForwardTheirMoves();
    void leftThumbStopsBeforeTheLastIteration();
    void thumbPreviewAndMarkers();
    void barClicksRedraw();
    void textClickSelectsTheWordAndRedraws();
    void textClickEdges();
    void doubleClickRedrawsOnce();
};

void TestPlotMouse::hoverMovesOnlyTheReadout() {
    Session s;
    s.view(0, 10000, 0, 10000); // 10 iterations a pixel
    s.holder->selection().selectedColumn = 4;
    QTest::mouseMove(s.plot, s.at(2500, 150));
    QCOMPARE(s.readouts, (std::vector<Call>{{4, 2500, 0, 0}}));
    QCOMPARE(s.holder->memory().mouse.hoverIter, 2500);
    QCOMPARE(s.holder->selection().plotMouseX, 2500.0F);
    // The read-out's clamped cursor comes back into hoverIter.
    QTest::mouseMove(s.plot, s.at(7000, 150));
    QCOMPARE(s.holder->memory().mouse.hoverIter, 5000);
    QCOMPARE(s.holder->selection().plotMouseX, 7000.0F);
    // The top tenth of the plot (above y = 30) moves nothing.
    QTest::mouseMove(s.plot, s.at(3000, 20));
    QCOMPARE(s.readouts.size(), std::size_t(2));
    QCOMPARE(s.holder->memory().mouse.hoverIter, 5000);
    // Nor does a hover while no column is selected.
    s.holder->selection().selectedColumn = 0;
    QTest::mouseMove(s.plot, s.at(3000, 150));
    QCOMPARE(s.readouts.size(), std::size_t(2));
    QVERIFY(s.replots.empty());
}

void TestPlotMouse::leftDragZooms() {
    Session s;
    s.view(500, 5000, 0, 10000);
    auto* tint0 = s.find<Shape>("sLineB(0)");
    auto* tint1 = s.find<Shape>("sLineB(1)");
    QTest::mousePress(s.plot, Qt::LeftButton, {}, s.at(1200, 150));
    // Everything left of the press is tinted, multiplied into the plot.
    QVERIFY(tint0->isVisible());
    QCOMPARE(tint0->drawMode(), Shape::DrawMode::maskPen);
    QCOMPARE(s.plot->rectInScale(tint0).right(), 1200.0);
    QVERIFY(!tint1->isVisible());
    QTest::mouseMove(s.plot, s.at(3000, 150));
    QTest::mouseMove(s.plot, s.at(3400, 150));
    // ... and everything right of the pointer; no redraw while dragging.
    QVERIFY(tint1->isVisible());
    QCOMPARE(tint1->drawMode(), Shape::DrawMode::maskPen);
    QCOMPARE(s.plot->rectInScale(tint1).left(), 3400.0);
    QVERIFY(s.replots.empty());
    QTest::mouseRelease(s.plot, Qt::LeftButton, {}, s.at(3400, 150));
    QCOMPARE(s.replots, (std::vector<Call>{{0, 0, 1200, 3400}}));
    QVERIFY(!tint0->isVisible());
    QVERIFY(!tint1->isVisible());
    QCOMPARE(tint0->drawMode(), Shape::DrawMode::copyPen);
    QCOMPARE(s.holder->memory().mouse.leftDragging, 0.0F);
}

void TestPlotMouse::zoomInEitherDirectionAndClickWithoutMovement() {
    Session s;
    s.view(500, 5000, 0, 10000);
    // From right to left: passed in the order pressed and released.
    QTest::mousePress(s.plot, Qt::LeftButton, {}, s.at(3400, 150));
    QTest::mouseRelease(s.plot, Qt::LeftButton, {}, s.at(1200, 150));
    QCOMPARE(s.replots, (std::vector<Call>{{0, 0, 3400, 1200}}));
    // A click without movement keeps the view: no redraw is asked for.
    QTest::mousePress(s.plot, Qt::LeftButton, {}, s.at(2000, 150));
    QTest::mouseRelease(s.plot, Qt::LeftButton, {}, s.at(2000, 150));
    QCOMPARE(s.replots.size(), std::size_t(1));
    QVERIFY(!s.find<Shape>("sLineB(0)")->isVisible());
}

void TestPlotMouse::pressOnTheLegendAreaRaisesAndItsReleaseZooms() {
    Session s;
    s.view(500, 5000, 0, 10000);
    s.mainWindow.show();
    QTest::mousePress(s.plot, Qt::LeftButton, {}, s.at(1200, 150));
    QTest::mouseRelease(s.plot, Qt::LeftButton, {}, s.at(2400, 150));
    s.mainWindow.showMinimized();
    // Beside the legend bar, below its top: raise only, no press recorded.
    const double barTop = s.plot->rectInScale(s.find("cDotBar")).top();
    QTest::mousePress(s.plot, Qt::LeftButton, {}, s.at(9900, barTop + 2));
    QVERIFY(!s.mainWindow.isMinimized());
    QVERIFY(!s.find<Shape>("sLineB(0)")->isVisible());
    QCOMPARE(s.holder->memory().mouse.leftDownX, 1200.0F);
    // Its release zooms from the previous press.
    QTest::mouseRelease(s.plot, Qt::LeftButton, {}, s.at(4000, 150));
    QCOMPARE(s.replots.back(), (Call{0, 0, 1200, 4000}));
}

void TestPlotMouse::rightDragPansToTheStart() {
    Session s;
    // The view starts 200 iterations after orsiIters.
    s.view(700, 1700, 700, 1000);
    auto* shaft = s.find<LineShape>("Arrow(0)");
    auto* head = s.find<LineShape>("Arrow(1)");
    QTest::mousePress(s.plot, Qt::RightButton, {}, s.at(1000, 150));
    QCOMPARE(shaft->x1(), 1000.0);
    QCOMPARE(shaft->x2(), 1000.0);
    QCOMPARE(shaft->y1(), 150.0);
    QVERIFY(!shaft->isVisible());
    QTest::mouseMove(s.plot, s.at(1150, 150));
    QVERIFY(head->isVisible());
    QCOMPARE(shaft->x2(), 1150.0);
    // The head trails left of the tip (points right), 200/19350 of the 1000 wide scale.
    QVERIFY(qAbs(head->x1() - 1139.664) < 1e-3);
    // Beyond the 200 iterations of slack the arrow stays where it was.
    QTest::mouseMove(s.plot, s.at(1250, 150));
    QCOMPARE(shaft->x2(), 1150.0);
    QVERIFY(s.replots.empty());
    QTest::mouseRelease(s.plot, Qt::RightButton, {}, s.at(1300, 150));
    QVERIFY(!shaft->isVisible() && !head->isVisible());
    // Lands on the start (left edge 0) with the scale's width of 1000 kept.
    QCOMPARE(s.replots, (std::vector<Call>{{0, 0, 0, 1000}}));
}

void TestPlotMouse::rightDragAtTheEndChangesNothing() {
    Session s;
    // The view ends at the last iteration: its scale reaches rowCount + maIters.
    s.view(4000, 5000, 4000, 1050);
    auto* shaft = s.find<LineShape>("Arrow(0)");
    QTest::mousePress(s.plot, Qt::RightButton, {}, s.at(4500, 150));
    QTest::mouseMove(s.plot, s.at(4300, 150));
    // Only the shaft's dot shows; the heads never follow.
    QVERIFY(shaft->isVisible());
    QCOMPARE(shaft->x2(), 4500.0);
    QVERIFY(!s.find("Arrow(1)")->isVisible());
    QTest::mouseRelease(s.plot, Qt::RightButton, {}, s.at(4200, 150));
    // And d = 0 changes nothing either.
    QTest::mousePress(s.plot, Qt::RightButton, {}, s.at(4500, 150));
    QTest::mouseRelease(s.plot, Qt::RightButton, {}, s.at(4500, 150));
    QVERIFY(s.replots.empty());
}

void TestPlotMouse::middleButtonAllAndLegendJumps() {
    Session s;
    s.view(1200, 3400, 1200, 2200);
    s.holder->selection().selectedColumn = 4;
    s.w->lPBscroll()->setHPos(2000); // moved away; the whole range resets them
    const int resets = s.w->setToAllDataCount();
    QTest::mouseClick(s.plot, Qt::MiddleButton, {}, s.at(2000, 150));
    QTest::mouseClick(s.find<QPushButton>("ZoomAll"), Qt::LeftButton);
    // The whole range: 1 - orsiIters .. rowCount + 2 orsiIters - 1.
    QCOMPARE(s.replots, (std::vector<Call>{{0, 0, -499, 5999}, {0, 0, -499, 5999}}));
    QCOMPARE(s.w->setToAllDataCount(), resets + 2);
    QCOMPARE(s.w->lPBscroll()->HPos(), -499);
    // A legend text: the selected column with the cursor on its range's first
    // iteration; a range never reached passes 0 (the previous cursor).
    QTest::mouseClick(s.find("dotDesc(2)"), Qt::LeftButton);
    QTest::mouseClick(s.find("dotDesc(3)"), Qt::LeftButton);
    QCOMPARE(s.replots[2], (Call{4, 1500, -499, 5999}));
    QCOMPARE(s.replots[3], (Call{4, 0, -499, 5999}));
    QCOMPARE(s.replots.size(), std::size_t(4));
}

void TestPlotMouse::raisingBothWindows() {
    Session s;
    QWidget* maxI1 = s.find("rMaxI(1)");
    QWidget* maxI0 = s.find("rMaxI(0)");
    for (QWidget* l : {maxI0, maxI1}) {
        s.plot->placeInScale(l, QRectF(100, 100, 2000, 40));
        l->show();
    }
    // The main window not shown: nothing happens.
    s.w->showMaximized();
    moveOver(maxI1, QPoint(3, 3));
    QVERIFY(s.w->isMaximized());
    QVERIFY(!s.mainWindow.isVisible());
    // Shown, even minimised: both come back, normal and on top.
    s.mainWindow.showMinimized();
    moveOver(maxI0, QPoint(3, 3));
    QVERIFY(s.mainWindow.isMinimized());
    moveOver(maxI1, QPoint(4, 4));
    QVERIFY(!s.mainWindow.isMinimized());
    QVERIFY(!s.w->isMaximized());
    QVERIFY(s.mainWindow.windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(s.mainWindow.isVisible());
    // rMinI(1) and the legend texts do the same.
    s.mainWindow.showMaximized();
    QWidget* minI1 = s.find("rMinI(1)");
    s.plot->placeInScale(minI1, QRectF(3000, 100, 2000, 40));
    minI1->show();
    moveOver(minI1, QPoint(1, 1));
    QVERIFY(!s.mainWindow.isMaximized());
    s.mainWindow.showMaximized();
    moveOver(s.find("dotDesc(0)"), QPoint(2, 2));
    QVERIFY(!s.mainWindow.isMaximized());
}

void TestPlotMouse::valueLabelsForwardTheirMoves() {
    Session s;
    s.view(700, 1700, 700, 1000);
    s.holder->selection().selectedColumn = 3;
    QWidget* maxV = s.find("rMaxV(1)");
    s.plot->placeInScale(maxV, QRectF(1500, 100, 80, 20));
    maxV->show();
    // At the label's left edge the plot sees the label's own left.
    moveOver(maxV, QPoint(0, 1));
    QCOMPARE(s.readouts, (std::vector<Call>{{3, 1500, 0, 0}}));
    // Further in, the pointer lies further right on the plot.
    moveOver(maxV, QPoint(40, 1));
    QVERIFY(s.readouts.back().cursor > 1500);
    // A label in the top tenth passes its moves on to a hover that ignores them.
    s.plot->placeInScale(maxV, QRectF(1500, 10, 80, 15));
    moveOver(maxV, QPoint(0, 1));
    QCOMPARE(s.readouts.size(), std::size_t(2));
}

void TestPlotMouse::leftThumbStopsBeforeTheLastIteration() {
    Session s;
    s.view(1000, 3000, 1000, 2000);
    // The guard reads the view state, not what a label's text says.
    s.label("RightLab")->setText(QStringLiteral("9999"));
    QScrollBar* bar = s.w->lPBscroll()->horizontalBar();
    bar->setSliderDown(true);
    bar->setSliderPosition(2900);
    // Stopped at 3000 - (500 + 50), and the bar is moved back there.
    QCOMPARE(bar->value(), 2450);
    QVERIFY(s.replots.empty());
    bar->setSliderDown(false); // released: redraw from there to the last shown
    QCOMPARE(s.replots, (std::vector<Call>{{0, 0, 2450, 3000}}));
    QCOMPARE(s.label("LeftLab")->text(), QStringLiteral("1000")); // this plot's scale left
    QCOMPARE(s.w->view().leftLab, shownWhole(1000));
}

void TestPlotMouse::thumbPreviewAndMarkers() {
    Session s;
    s.view(1000, 3000, 1000, 2000);
    QScrollBar* left = s.w->lPBscroll()->horizontalBar();
    auto* preview = s.find<Shape>("sLineB(0)");
    QWidget* yellowL = s.find("yellowL");
    left->setSliderDown(true);
    left->setSliderPosition(1500); // inside the view: the cut is previewed solid
    QVERIFY(preview->isVisible());
    QCOMPARE(preview->drawMode(), Shape::DrawMode::copyPen);
    QCOMPARE(s.plot->rectInScale(preview).right(), 1500.0);
    QVERIFY(!yellowL->isVisible());
    QCOMPARE(s.label("LeftLab")->text(), QStringLiteral("1000"));
    left->setSliderPosition(800); // before the view: the marker and the new end
    QVERIFY(yellowL->isVisible());
    QCOMPARE(s.label("LeftLab")->text(), QStringLiteral("800"));
    // The preview number is apart from the drawn window, which stays.
    QCOMPARE(s.w->view().leftLab, shownWhole(800));
    QCOMPARE(s.w->view().scale, (PlotScale{1000, 0, 2000, 300}));
    left->setSliderPosition(-200); // before orsiIters: it shows orsiIters
    QCOMPARE(s.label("LeftLab")->text(), QStringLiteral("500"));
    left->setSliderDown(false);
    QVERIFY(!yellowL->isVisible());
    QVERIFY(!preview->isVisible());
    QCOMPARE(s.replots, (std::vector<Call>{{0, 0, -200, 3000}}));

    QScrollBar* right = s.w->rPBscroll()->horizontalBar();
    QWidget* yellowR = s.find("yellowR");
    right->setSliderDown(true);
    right->setSliderPosition(4000); // beyond the view
    QVERIFY(yellowR->isVisible());
    QCOMPARE(s.label("RightLab")->text(), QStringLiteral("4000"));
    QCOMPARE(s.plot->rectInScale(preview).width(), 0.0); // nothing of the view is cut
    right->setSliderPosition(2500);                      // inside: marker off, label stays
    QVERIFY(!yellowR->isVisible());
    QCOMPARE(s.plot->rectInScale(preview).left(), 2500.0);
    QCOMPARE(s.plot->rectInScale(preview).right(), 3000.0);
    QCOMPARE(s.label("RightLab")->text(), QStringLiteral("4000"));
    right->setSliderDown(false);
}

void TestPlotMouse::barClicksRedraw() {
    Session s;
    // The whole range after SetToAllData: left bar at 1 - orsiIters, right at rowCount.
    s.view(500, 5000, 0, 5050);
    QScrollBar* right = s.w->rPBscroll()->horizontalBar();
    QCOMPARE(right->value(), 5000);
    right->triggerAction(QAbstractSlider::SliderSingleStepSub);
    QCOMPARE(right->value(), 4950);
    QCOMPARE(s.replots, (std::vector<Call>{{0, 0, 500, 4950}}));
    // RightLab from the scale's right edge, never beyond rowCount.
    QCOMPARE(s.label("RightLab")->text(), QStringLiteral("5000"));

    // From a view that starts at orsiIters, the right bar to 900 gives 1050.
    s.view(500, 3000, 0, 3000);
    right->setValue(900);
    right->triggerAction(QAbstractSlider::SliderNoAction);
    right->setSliderDown(true);
    right->setSliderPosition(900);
    right->setSliderDown(false);
    QCOMPARE(right->value(), 1050);
    QCOMPARE(s.replots.back(), (Call{0, 0, 500, 1050}));

    // The left bar to its far left: LeftLab shows orsiIters (scale left 0).
    s.view(1200, 3000, 0, 3000);
    s.w->lPBscroll()->horizontalBar()->triggerAction(QAbstractSlider::SliderToMinimum);
    QCOMPARE(s.replots.back(), (Call{0, 0, -499, 3000}));
    QCOMPARE(s.label("LeftLab")->text(), QStringLiteral("500"));
}

namespace {
// Clicks rTB at stored position `pos` of a text without line ends before it.
void clickAt(RichTextBox* box, int pos) {
    QTextCursor c(box->document());
    c.setPosition(pos);
    const QRect r = box->cursorRect(c);
    QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, QPoint(r.left(), r.center().y()));
}
} // namespace

void TestPlotMouse::textClickSelectsTheWordAndRedraws() {
    Session s;
    s.w->rTB()->setText(QStringLiteral("Ux 1.500_1.2%at700i  2.0 last"));
    s.chosenColumn = 3;
    s.chosenIteration = 700;
    clickAt(s.w->rTB(), 8);
    QVERIFY(s.w->rTBclickTimer()->isActive());
    QVERIFY(s.chosenFrom.empty()); // nothing before the timer's tick
    QTRY_COMPARE(s.chosenFrom.size(), std::size_t(1));
    QCOMPARE(s.chosenFrom[0], QStringLiteral("1.500_1.2%at700i"));
    QVERIFY(!s.w->rTBclickTimer()->isActive());
    // Before any hover (hoverIter 0): the whole range, the previous cursor.
    QCOMPARE(s.replots, (std::vector<Call>{{3, 0, -499, 5999}}));

    // After a hover, the cursor is the hover's iteration.
    s.view(500, 5000, 0, 10000);
    s.holder->selection().selectedColumn = 3;
    QTest::mouseMove(s.plot, s.at(2500, 150));
    clickAt(s.w->rTB(), 26);
    QTRY_COMPARE(s.replots.size(), std::size_t(2));
    QCOMPARE(s.chosenFrom[1], QStringLiteral("last"));
    QCOMPARE(s.replots[1], (Call{3, 2500, -499, 5999}));
}

void TestPlotMouse::textClickEdges() {
    Session s;
    s.w->rTB()->setText(QStringLiteral("Ux 1.500_1.2%at700i  2.0 last"));
    // Between two blanks: an empty selection; nothing chosen, nothing drawn.
    clickAt(s.w->rTB(), 20);
    QTRY_COMPARE(s.chosenFrom.size(), std::size_t(1));
    QCOMPARE(s.chosenFrom[0], QString());
    QCOMPARE(s.w->rTB()->selectionStart(), 20);
    QVERIFY(s.replots.empty());
    // The last word of the text, with nothing after it.
    clickAt(s.w->rTB(), 27);
    QTRY_COMPARE(s.chosenFrom.size(), std::size_t(2));
    QCOMPARE(s.chosenFrom[1], QStringLiteral("last"));
    // Band cell with orsiIters 0 (the whole range starts at 1, above hoverIter
    // 0): the cursor is the band's first iteration.
    s.data.orsiIters = 0;
    s.w->SetToAllData();
    s.holder->selection().clickedBand = 2;
    s.chosenColumn = 4;
    s.chosenIteration = 700;
    clickAt(s.w->rTB(), 5);
    QTRY_COMPARE(s.replots.size(), std::size_t(1));
    QCOMPARE(s.replots[0], (Call{4, 1500, 1, 4999}));
}

void TestPlotMouse::doubleClickRedrawsOnce() {
    Session s;
    s.w->rTB()->setText(QStringLiteral("Ux 1.500_1.2%at700i  2.0 last"));
    s.chosenColumn = 3;
    s.chosenIteration = 700;
    RichTextBox* box = s.w->rTB();
    QTextCursor c(box->document());
    c.setPosition(8);
    const QPoint p(box->cursorRect(c).left(), box->cursorRect(c).center().y());
    // A double click as the window system delivers it: a click, then a press
    // that comes with a double-click event, then its release.
    QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, p);
    QTest::mouseDClick(box->viewport(), Qt::LeftButton, {}, p);
    QTest::mouseRelease(box->viewport(), Qt::LeftButton, {}, p);
    QTRY_COMPARE(s.replots.size(), std::size_t(1));
    // No further run of the click's timer is pending.
    QTRY_VERIFY(!s.w->rTBclickTimer()->isActive());
    QCOMPARE(s.replots.size(), std::size_t(1));
    QCOMPARE(s.chosenFrom.size(), std::size_t(1));
}

QTEST_MAIN(TestPlotMouse)
#include "tst_plotmouse.moc"
