#include "results/ui/plotcanvas.h"

#include "common/ui/twips.h"

#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>

namespace velmora {

PlotCanvas::PlotCanvas(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Plot"));
    setAutoFillBackground(false);
    setMouseTracking(true);
}

void PlotCanvas::centreOn(QWidget* child, QPointF scalePoint) const {
    const QPointF c = toPx(scalePoint);
    const QSize s = child->size();
    child->move(qRound(c.x() - s.width() / 2.0), qRound(c.y() - s.height() / 2.0));
}

void PlotCanvas::mousePressEvent(QMouseEvent* e) {
    emit mousePressed(e->button(), e->modifiers(), toScale(e->position()));
}

void PlotCanvas::mouseMoveEvent(QMouseEvent* e) {
    emit mouseMoved(e->buttons(), e->modifiers(), toScale(e->position()));
}

void PlotCanvas::mouseReleaseEvent(QMouseEvent* e) {
    emit mouseReleased(e->button(), e->modifiers(), toScale(e->position()));
}

void PlotCanvas::setBackground(const QColor& c) {
    background_ = c;
    clear();
}

void PlotCanvas::setScale(double left, double top, double width, double height) {
    // A zero size would divide by zero, and a scale beyond a double's range
    // maps nothing: the previous scale stays.
    if (width == 0 || height == 0) return;
    if (!std::isfinite(left) || !std::isfinite(top) || !std::isfinite(width) ||
        !std::isfinite(height))
        return;
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    userScale_ = true;
    emit scaleChanged();
}

double PlotCanvas::scaleLeft() const {
    return userScale_ ? left_ : 0;
}
double PlotCanvas::scaleTop() const {
    return userScale_ ? top_ : 0;
}
double PlotCanvas::scaleWidth() const {
    return userScale_ ? width_ : pxToTwips(width(), logicalDpiX());
}
double PlotCanvas::scaleHeight() const {
    return userScale_ ? height_ : pxToTwips(height(), logicalDpiY());
}

QPointF PlotCanvas::toPx(QPointF p) const {
    const double sx = width() / scaleWidth();
    const double sy = height() / scaleHeight();
    // Values near the ends of a double (a file of 1e308) land far beyond any
    // screen: whole pixels must stay within int, so such a point is held a
    // million pixels off the plot, where nothing of it shows.
    const auto held = [](double v) {
        constexpr double far = 1e6;
        return std::isnan(v) ? -far : std::clamp(v, -far, far);
    };
    return {held((p.x() - scaleLeft()) * sx), held((p.y() - scaleTop()) * sy)};
}

QPointF PlotCanvas::toScale(QPointF px) const {
    const double sx = scaleWidth() / qMax(1, width());
    const double sy = scaleHeight() / qMax(1, height());
    return {scaleLeft() + px.x() * sx, scaleTop() + px.y() * sy};
}

QRectF PlotCanvas::rectInScale(const QWidget* child) const {
    const QRect g = child->geometry();
    const QPointF a = toScale(QPointF(g.left(), g.top()));
    const QPointF b = toScale(QPointF(g.left() + g.width(), g.top() + g.height()));
    return {a, b};
}

void PlotCanvas::placeInScale(QWidget* child, const QRectF& r) const {
    const QPointF a = toPx(r.topLeft());
    const QPointF b = toPx(r.bottomRight());
    child->setGeometry(QRectF(a, b).normalized().toRect());
}

void PlotCanvas::clear() {
    if (image_.size() != size()) image_ = QImage(size(), QImage::Format_RGB32);
    image_.fill(background_);
    cleared_ = true;
    update();
}

void PlotCanvas::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (image_.size() == size())
        p.drawImage(0, 0, image_);
    else
        p.fillRect(rect(), background_);
}

void PlotCanvas::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // The retained drawing keeps what it holds; new area shows the background.
    QImage grown(size(), QImage::Format_RGB32);
    grown.fill(background_);
    if (!image_.isNull()) {
        QPainter p(&grown);
        p.drawImage(0, 0, image_);
    }
    image_ = grown;
}

} // namespace velmora
