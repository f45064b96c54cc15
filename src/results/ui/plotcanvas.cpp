/*
 * Keeps the plot's retained image, its background colour and an optional user scale, and maps
 * between scale units and pixels for placing children. clear and resizeEvent keep the image at the
 * widget's size, filled with the background, and paintEvent copies it to the screen. Until
 * setScale accepts a scale, scale() reports the widget's own size in twips from origin 0,0. toPx
 * and toScale both go through mapping(), and the child-placing helpers use them.
 */
#include "results/ui/plotcanvas.h"

#include "common/ui/twips.h"

#include <QPainter>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>

namespace velmora {

PlotCanvas::PlotCanvas(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Plot"));
    setAutoFillBackground(false);
    // This delivers mouse moves without a button held, for the hover read-out.
    setMouseTracking(true);
}

void PlotCanvas::centreOn(QWidget* child, QPointF scalePoint) const {
    const QPointF c = toPx(scalePoint);
    const QSize s = child->size();
    // The child's centre is rounded to whole pixels, so odd sizes sit half a pixel off.
    child->move(qRound(c.x() - s.width() / 2.0), qRound(c.y() - s.height() / 2.0));
}

void PlotCanvas::setBackground(const QColor& c) {
    background_ = c;
    clear();
}

void PlotCanvas::setScale(const PlotScale& scale) {
    // A zero size would divide by zero, and a scale beyond a double's range
    // maps nothing: the previous scale stays.
    if (scale.width == 0 || scale.height == 0) return;
    if (!std::isfinite(scale.left) || !std::isfinite(scale.top) || !std::isfinite(scale.width) ||
        !std::isfinite(scale.height))
        return;
    scale_ = scale;
    // Only an accepted scale sets this, and nothing shown clears it.
    userScale_ = true;
}

PlotScale PlotCanvas::scale() const {
    if (userScale_) return scale_;
    // The fallback scale follows the current pixel size and DPI.
    return {0, 0, pxToTwips(width(), logicalDpiX()), pxToTwips(height(), logicalDpiY())};
}

QPointF PlotCanvas::toPx(QPointF p) const {
    const PlotXY px = mapping().toPx({p.x(), p.y()});
    return {px.x, px.y};
}

QPointF PlotCanvas::toScale(QPointF px) const {
    const PlotXY p = mapping().toScale({px.x(), px.y()});
    return {p.x, p.y};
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
    // normalized keeps the size positive when a scale axis runs backwards.
    child->setGeometry(QRectF(a, b).normalized().toRect());
}

void PlotCanvas::clear() {
    // The image is reallocated only when the size has changed.
    if (image_.size() != size()) image_ = QImage(size(), QImage::Format_RGB32);
    image_.fill(background_);
    cleared_ = true;
    update();
}

void PlotCanvas::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Before the first clear or resize the image may not match, so the background is filled
    // instead.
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
