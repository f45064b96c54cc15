#include "results/ui/plotmousehandler.h"

#include "common/ui/twips.h"
#include "results/core/plotscroll.h"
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
    if (w->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized))
        w->setWindowState(w->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
    if (!(w->windowFlags() & Qt::WindowStaysOnTopHint)) {
        // Changing a flag re-creates the native window, which hides it.
        w->setWindowFlag(Qt::WindowStaysOnTopHint, true);
        w->show();
    }
    w->raise();
}

std::int32_t labelValue(const QLabel* l) {
    return l ? labelNumber(l->text().toStdString()) : 0;
}

} // namespace

bool windowShown(const QWidget* window) {
    // isVisible stays true while a window is minimised.
    return window && window->isVisible();
}

PlotMouseHandler::PlotMouseHandler(ResultsWindow& window, MonitorData& data, PlotMouseState& state,
                                   const PlotActions& actions)
    : QObject(&window), window_(window), data_(data), state_(state), actions_(actions),
      plot_(window.plot()) {
    const PlotControls& c = window.plotControls();
    cDotBar_ = c.cDotBar;
    leftLab_ = c.LeftLab;
    rightLab_ = c.RightLab;
    sLineB_ = c.sLineB;
    arrow_ = c.Arrow;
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
    connect(window.zoomAll(), &QPushButton::clicked, this, &PlotMouseHandler::zoomAllClick);
}

void PlotMouseHandler::raiseBothWindows() {
    QWidget* main = actions_.mainWindow ? actions_.mainWindow() : nullptr;
    if (!windowShown(main)) return;
    normalAndTopmost(main);
    normalAndTopmost(&window_);
}

double PlotMouseHandler::legendBarTop() const {
    return plot_->rectInScale(cDotBar_).top();
}

void PlotMouseHandler::replot(std::int16_t column, std::int32_t cursor, std::int32_t left,
                              std::int32_t right) {
    if (actions_.replotSeries) actions_.replotSeries(column, cursor, left, right);
}

void PlotMouseHandler::showTint(int k, double left) {
    // Twice the plot's width (its outer width in twips, taken in scale units)
    // and the plot's full height, clipped to what the plot shows.
    Shape* s = sLineB_[static_cast<std::size_t>(k)];
    s->setDrawMode(Shape::DrawMode::maskPen);
    const double width = 2 * window_.twipsRect(plot_).width;
    const Span span = visibleSpan(left, width, plot_->scaleLeft(), plot_->scaleWidth());
    plot_->placeInScale(s, QRectF(span.left, plot_->scaleTop(), span.width, plot_->scaleHeight()));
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
        state_.leftDownX = static_cast<float>(roundIter(x));
        state_.leftDragging = -1.0F;
        showTint(0, static_cast<double>(x) - 2 * window_.twipsRect(plot_).width);
        break;
    case PlotButton::middle:
        zoomAllClick();
        break;
    case PlotButton::right: {
        const PanPress p =
            panPress(x, plot_->scaleLeft(), plot_->scaleWidth(), data_.orsiIters, data_.rowCount);
        state_.rightDownX = static_cast<float>(p.rightDownX);
        setArrow(arrowAtPress(arrow(), p.rightDownX, y, plot_->scaleWidth(), plot_->scaleHeight(),
                              state_.arrowHeadDX));
        state_.panRightSlack = p.panRightSlack;
        state_.panLeftSlack = p.panLeftSlack;
        state_.rightDragging = -1.0F;
        break;
    }
    }
}

void PlotMouseHandler::mouseMove(float x, double y) {
    if (hoverMovesReadout(y, plot_->scaleTop(), plot_->scaleHeight(), data_.selectedColumn)) {
        data_.plotMouseX = x;
        state_.hoverIter = roundIter(x);
        if (actions_.showCursorReadout)
            actions_.showCursorReadout(data_.selectedColumn, state_.hoverIter);
    }
    if (onLegendArea(y, legendBarTop())) {
        raiseBothWindows();
        return;
    }
    if (state_.leftDragging == -1.0F) showTint(1, x);
    if (state_.rightDragging != -1.0F) return;

    const std::int32_t down = roundIter(state_.rightDownX);
    if (arrowFollows(x, down, labelValue(leftLab_), labelValue(rightLab_), state_.panLeftSlack,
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
        state_.leftUpX = static_cast<float>(roundIter(x));
        for (Shape* s : sLineB_) {
            s->hide();
            s->setDrawMode(Shape::DrawMode::copyPen);
        }
        if (const auto w = zoomRequest(state_.leftDownX, state_.leftUpX))
            replot(w->column, w->cursor, w->left, w->right);
        state_.leftDragging = 0;
        break;
    }
    case PlotButton::right: {
        state_.rightUpX = static_cast<float>(roundIter(x));
        for (LineShape* l : arrow_)
            l->hide();
        const PanPress press{roundIter(state_.rightDownX), state_.panLeftSlack,
                             state_.panRightSlack};
        if (const auto w = panRequest(state_.rightUpX, press.rightDownX, press, plot_->scaleLeft(),
                                      plot_->scaleWidth(), data_.orsiIters, data_.maIters))
            replot(w->column, w->cursor, w->left, w->right);
        state_.rightDragging = 0;
        break;
    }
    case PlotButton::middle:
        break;
    }
}

void PlotMouseHandler::dotDescClick(int k) {
    window_.SetToAllData();
    std::int32_t c = data_.bandJump(data_.selectedColumn, k);
    if (!window_.lPBscroll() || !window_.rPBscroll()) return;
    std::int32_t lo = window_.lPBscroll()->HMin();
    std::int32_t hi = window_.rPBscroll()->HMax();
    if (actions_.replotSeries) actions_.replotSeries(data_.selectedColumn, c, lo, hi);
}

void PlotMouseHandler::zoomAllClick() {
    window_.SetToAllData();
    if (!window_.lPBscroll() || !window_.rPBscroll()) return;
    const ViewRequest r =
        wholeRangeRequest(window_.lPBscroll()->HMin(), window_.rPBscroll()->HMax());
    replot(r.column, r.cursor, r.left, r.right);
}

void PlotMouseHandler::valueLabelMove(QWidget* label, QMouseEvent* e) {
    const TwipsRect plotRect = window_.twipsRect(plot_);
    const QRectF l = plot_->rectInScale(label);
    const ScalePoint p = labelPointOnPlot(
        pxToTwips(qRound(e->position().x()), label->logicalDpiX()),
        pxToTwips(qRound(e->position().y()), label->logicalDpiY()), l.left(), l.top(),
        plot_->scaleWidth(), plot_->scaleHeight(), plotRect.width, plotRect.height);
    mouseMove(p.x, p.y);
}

bool PlotMouseHandler::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type t = event->type();
    if (t != QEvent::MouseButtonPress && t != QEvent::MouseMove && t != QEvent::MouseButtonRelease)
        return QObject::eventFilter(watched, event);
    auto* e = static_cast<QMouseEvent*>(event);
    auto* w = static_cast<QWidget*>(watched);

    if (w == plot_) {
        const QPointF s = plot_->toScale(e->position());
        const auto x = static_cast<float>(s.x());
        const double y = s.y();
        if (t == QEvent::MouseButtonPress)
            mouseDown(static_cast<int>(e->button()), x, y);
        else if (t == QEvent::MouseMove)
            mouseMove(x, y);
        else
            mouseUp(static_cast<int>(e->button()), x, y);
        return true;
    }
    if (t == QEvent::MouseMove) {
        if (std::find(valueLabels_.begin(), valueLabels_.end(), w) != valueLabels_.end()) {
            valueLabelMove(w, e);
            return true;
        }
        // Over rMaxI(1), rMinI(1), the legend bar and its texts.
        raiseBothWindows();
        return true;
    }
    for (int k = 0; k < 5; ++k) {
        if (w != dotDesc_[static_cast<std::size_t>(k)]) continue;
        if (t == QEvent::MouseButtonRelease && e->button() == Qt::LeftButton &&
            w->rect().contains(e->position().toPoint())) {
            dotDescClick(k);
            return true;
        }
    }
    return false;
}

} // namespace velmora
