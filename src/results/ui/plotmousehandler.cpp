/*
 * Routes mouse events on the results plot and its overlay controls to the core's rules, and
 * applies what those rules return to the window's shapes and lines. An event filter watches the
 * plot, the legend bar, the legend texts and the value and raising labels. For the plot it turns
 * pointer pixels into scale units and calls mouseDown, mouseMove or mouseUp; a move over a value
 * label is mapped onto the plot beneath and handled in the same way. A press stores the pointer's
 * iteration and drag flags in the shared PlotMouseState, moves update the tint or the arrow from
 * that state, and the release turns it into a view request for the replot action.
 */
#include "results/ui/plotmousehandler.h"

#include "common/ui/twips.h"
#include "results/core/plotscroll.h"
#include "results/core/resultsselection.h"
#include "results/ui/lineshape.h"
#include "results/ui/plotactions.h"
#include "results/ui/plotcanvas.h"
#include "results/ui/resultswindow.h"
#include "results/ui/shape.h"
#include "results/ui/stdscrollbar.h"
#include "series/core/monitordata.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

#include <algorithm>

namespace velmora {

namespace {

// Normal state, on top of every window that is not, neither moved nor resized.
void normalAndTopmost(QWidget* w) {
    // Only the minimised and maximised bits are cleared; every other state bit is kept.
    if (w->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized))
        w->setWindowState(w->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
    // The flag is set only when it is missing, so a window that is already on top is not
    // re-created, hidden and shown again.
    if (!(w->windowFlags() & Qt::WindowStaysOnTopHint)) {
        // Changing a flag re-creates the native window, which hides it.
        w->setWindowFlag(Qt::WindowStaysOnTopHint, true);
        w->show();
    }
    // The window is raised even when it already had the flag.
    w->raise();
}

} // namespace

bool windowShown(const QWidget* window) {
    // isVisible stays true while a window is minimised.
    return window && window->isVisible();
}

// The window, the mouse state and the actions are held by reference and must outlive the handler;
// the window is its QObject parent.
PlotMouseHandler::PlotMouseHandler(ResultsWindow& window, PlotMouseState& state,
                                   const PlotActions& actions)
    : QObject(&window), window_(window), state_(state), actions_(actions), plot_(window.plot()) {
    const PlotControls& c = window.plotControls();
    cDotBar_ = c.cDotBar;
    sLineB_ = c.sLineB;
    arrow_ = c.Arrow;
    // The control pointers are taken once here, and eventFilter compares watched objects against
    // these copies.
    for (std::size_t k = 0; k < 5; ++k)
        dotDesc_[k] = c.dotDesc[k];
    valueLabels_ = {c.rMaxV[0], c.rMaxV[1], c.rMinV[0], c.rMinV[1]};
    raisingLabels_ = {c.rMaxI[1], c.rMinI[1]};

    // Moves without a button reach only the controls that track the mouse.
    const auto watch = [this](QWidget* w) {
        w->setMouseTracking(true);
        w->installEventFilter(this);
    };
    watch(plot_);
    watch(cDotBar_);
    for (QWidget* w : dotDesc_)
        watch(w);
    for (QWidget* w : valueLabels_)
        watch(w);
    for (QWidget* w : raisingLabels_)
        watch(w);
    // ALL takes the same path as a middle click.
    connect(window.zoomAll(), &QPushButton::clicked, this, &PlotMouseHandler::zoomAllClick);
}

void PlotMouseHandler::raiseBothWindows() {
    // When there is no mainWindow callback, or it gives null or a window that is not shown,
    // neither window is touched.
    QWidget* main = actions_.mainWindow ? actions_.mainWindow() : nullptr;
    if (!windowShown(main)) return;
    // The main window goes first, so the results window is raised last and ends above it.
    normalAndTopmost(main);
    normalAndTopmost(&window_);
}

double PlotMouseHandler::legendBarTop() const {
    return plot_->rectInScale(cDotBar_).top();
}

void PlotMouseHandler::replot(const ViewRequest& request) {
    // When there is no replotSeries action, the request is dropped.
    if (actions_.replotSeries) actions_.replotSeries(request);
}

void PlotMouseHandler::showTint(int k, double left) {
    // Twice the plot's width (its outer width in twips, taken in scale units)
    // and the plot's full height, clipped to what the plot shows.
    Shape* s = sLineB_[static_cast<std::size_t>(k)];
    // While the tint is shown it uses maskPen; mouseUp sets copyPen back.
    s->setDrawMode(Shape::DrawMode::maskPen);
    // Example: a plot 6000 twips wide gives a tint 12000 units wide, before visibleSpan clips it
    // to the view's horizontal range.
    const double width = 2 * window_.twipsRect(plot_).width;
    const PlotScale view = window_.viewScale();
    const Span span = visibleSpan(left, width, view.left, view.width);
    plot_->placeInScale(s, QRectF(span.left, view.top, span.width, view.height));
    s->show();
    s->raise();
}

Arrow PlotMouseHandler::arrow() const {
    Arrow a;
    for (std::size_t i = 0; i < 3; ++i)
        a[i] = ArrowLine{arrow_[i]->x1(), arrow_[i]->y1(), arrow_[i]->x2(), arrow_[i]->y2()};
    return a;
}

void PlotMouseHandler::setArrow(const Arrow& a) {
    for (std::size_t i = 0; i < 3; ++i)
        arrow_[i]->setPoints(a[i].x1, a[i].y1, a[i].x2, a[i].y2);
}

void PlotMouseHandler::mouseDown(int button, float x, double y) {
    if (onLegendArea(y, legendBarTop())) {
        raiseBothWindows();
        return;
    }
    switch (static_cast<PlotButton>(button)) {
    case PlotButton::left:
        // The press is rounded to a whole iteration and kept as the zoom's first end. leftDragging
        // = -1 marks a left drag for mouseMove.
        state_.leftDownX = static_cast<float>(roundIter(x));
        state_.leftDragging = -1.0F;
        // With left = x − 2·width the tint ends at the press point and shades what lies left of
        // it. Example: a press at 500 on a plot 6000 wide gives a tint from −11500 to 500, before
        // clipping.
        showTint(0, static_cast<double>(x) - 2 * window_.twipsRect(plot_).width);
        break;
    case PlotButton::middle:
        zoomAllClick();
        break;
    case PlotButton::right: {
        const PlotScale view = window_.viewScale();
        // panPress gives the press iteration and the two slacks; mouseMove and mouseUp later read
        // them back from the state.
        const PanPress p = panPress(x, view.left, view.width, window_.dataSet().orsiIters,
                                    window_.dataSet().rowCount);
        state_.rightDownX = static_cast<float>(p.rightDownX);
        // The arrow is rebuilt at the press point, and headDX is kept for arrowFollowing during
        // the drag.
        const PressedArrow pressed =
            arrowAtPress(arrow(), p.rightDownX, y, view.width, view.height);
        setArrow(pressed.arrow);
        state_.arrowHeadDX = pressed.headDX;
        state_.panRightSlack = p.panRightSlack;
        state_.panLeftSlack = p.panLeftSlack;
        // rightDragging = -1 marks a right drag; mouseUp resets it to 0.
        state_.rightDragging = -1.0F;
        break;
    }
    }
}

void PlotMouseHandler::mouseMove(float x, double y) {
    const PlotScale view = window_.viewScale();
    // The read-out moves before the legend test, so a hover over the legend area can still move
    // it.
    if (hoverMovesReadout(y, view.top, view.height, window_.selection().selectedColumn)) {
        window_.selection().plotMouseX = x;
        state_.hoverIter = roundIter(x);
        // The read-out hands back the cursor it clamped: the last hover's iteration.
        if (actions_.showCursorReadout)
            state_.hoverIter =
                actions_.showCursorReadout(window_.selection().selectedColumn, state_.hoverIter);
    }
    if (onLegendArea(y, legendBarTop())) {
        raiseBothWindows();
        return;
    }
    // During a left drag the second tint starts at the pointer. Together with the press tint, this
    // leaves only the span to be zoomed unshaded.
    if (state_.leftDragging == -1.0F) showTint(1, x);
    // Beyond this point only a right drag is handled.
    if (state_.rightDragging != -1.0F) return;

    // The press iteration, the end labels of the drawn view and the press's slacks decide whether
    // the arrow follows the pointer.
    const std::int32_t down = roundIter(state_.rightDownX);
    const PlotViewState& shown = window_.view();
    if (arrowFollows(x, down, shown.leftLab.whole(), shown.rightLab.whole(), state_.panLeftSlack,
                     state_.panRightSlack)) {
        setArrow(arrowFollowing(arrow(), x, down, state_.arrowHeadDX));
        for (LineShape* l : arrow_) {
            l->show();
            l->raise();
        }
    }
    arrow_[0]->show();
}

void PlotMouseHandler::mouseUp(int button, float x, double) {
    switch (static_cast<PlotButton>(button)) {
    case PlotButton::left: {
        // When zoomRequest returns no request, nothing is replotted.
        state_.leftUpX = static_cast<float>(roundIter(x));
        // Both tints are hidden and set back to copyPen.
        for (Shape* s : sLineB_) {
            s->hide();
            s->setDrawMode(Shape::DrawMode::copyPen);
        }
        if (const auto w = zoomRequest(state_.leftDownX, state_.leftUpX)) replot(*w);
        // leftDragging = 0 ends the drag, so later moves show no tint.
        state_.leftDragging = 0;
        break;
    }
    case PlotButton::right: {
        state_.rightUpX = static_cast<float>(roundIter(x));
        for (LineShape* l : arrow_)
            l->hide();
        // The press is rebuilt from the stored state; panRequest also reads maIters.
        const PanPress press{roundIter(state_.rightDownX), state_.panLeftSlack,
                             state_.panRightSlack};
        const PlotScale view = window_.viewScale();
        if (const auto w =
                panRequest(state_.rightUpX, press.rightDownX, press, view.left, view.width,
                           window_.dataSet().orsiIters, window_.dataSet().maIters))
            replot(*w);
        state_.rightDragging = 0;
        break;
    }
    case PlotButton::middle:
        break;
    }
}

void PlotMouseHandler::dotDescClick(int k) {
    // SetToAllData runs even when a scroll bar is missing and nothing is then replotted.
    window_.SetToAllData();
    if (!window_.lPBscroll() || !window_.rPBscroll()) return;
    // The view jumps to band k of the selected column through bandJump, across the full range of
    // both scroll bars.
    replot({window_.selection().selectedColumn,
            window_.dataSet().bandJump(window_.selection().selectedColumn, k),
            window_.lPBscroll()->HMin(), window_.rPBscroll()->HMax()});
}

void PlotMouseHandler::zoomAllClick() {
    window_.SetToAllData();
    if (!window_.lPBscroll() || !window_.rPBscroll()) return;
    replot(wholeRangeRequest(window_.lPBscroll()->HMin(), window_.rPBscroll()->HMax()));
}

void PlotMouseHandler::valueLabelMove(QWidget* label, QMouseEvent* e) {
    // The event's pixel position in the label is turned into twips with the label's own dpi.
    // labelPointOnPlot then adds the label's place in scale units and converts using the plot's
    // twips size, which gives the point on the plot beneath.
    const TwipsRect plotRect = window_.twipsRect(plot_);
    const QRectF l = plot_->rectInScale(label);
    const PlotScale view = window_.viewScale();
    const ScalePoint p =
        labelPointOnPlot(pxToTwips(qRound(e->position().x()), label->logicalDpiX()),
                         pxToTwips(qRound(e->position().y()), label->logicalDpiY()), l.left(),
                         l.top(), view.width, view.height, plotRect.width, plotRect.height);
    mouseMove(p.x, p.y);
}

bool PlotMouseHandler::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type t = event->type();
    // Any event other than a press, move or release takes the default path.
    if (t != QEvent::MouseButtonPress && t != QEvent::MouseMove && t != QEvent::MouseButtonRelease)
        return QObject::eventFilter(watched, event);
    auto* e = static_cast<QMouseEvent*>(event);
    auto* w = static_cast<QWidget*>(watched);

    if (w == plot_) {
        // Plot pixels become scale units through the window's view mapping.
        const PlotXY s = window_.viewMapping().toScale({e->position().x(), e->position().y()});
        const auto x = static_cast<float>(s.x);
        const double y = s.y;
        if (t == QEvent::MouseButtonPress)
            mouseDown(static_cast<int>(e->button()), x, y);
        else if (t == QEvent::MouseMove)
            mouseMove(x, y);
        else
            mouseUp(static_cast<int>(e->button()), x, y);
        // Mouse events on the plot are consumed here.
        return true;
    }
    // Moves over the other watched controls are consumed as well. A move over a legend text
    // therefore raises the windows and never reaches the click test below.
    if (t == QEvent::MouseMove) {
        if (std::find(valueLabels_.begin(), valueLabels_.end(), w) != valueLabels_.end()) {
            valueLabelMove(w, e);
            return true;
        }
        // Over rMaxI(1), rMinI(1), the legend bar and its texts.
        raiseBothWindows();
        return true;
    }
    // A legend text counts as clicked only on a left release inside its own rectangle, so dragging
    // off it before releasing gives no click.
    for (int k = 0; k < 5; ++k) {
        if (w != dotDesc_[static_cast<std::size_t>(k)]) continue;
        if (t == QEvent::MouseButtonRelease && e->button() == Qt::LeftButton &&
            w->rect().contains(e->position().toPoint())) {
            dotDescClick(k);
            return true;
        }
    }
    // Presses and releases on the labels and the legend bar, and any other button on a legend
    // text, pass on to the control.
    return false;
}

} // namespace velmora
