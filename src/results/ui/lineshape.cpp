#include "results/ui/lineshape.h"

#include "results/ui/plotcanvas.h"

#include <QPainter>

namespace velmora {

LineShape::LineShape(PlotCanvas* canvas) : QWidget(canvas), canvas_(canvas) {
    // Like the line controls of a picture box, a line stays where it was placed
    // when the scale changes; its owner sets the points again after a redraw.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void LineShape::setPoints(double x1, double y1, double x2, double y2) {
    p1_ = {x1, y1};
    p2_ = {x2, y2};
    place();
}

void LineShape::setColour(const QColor& c) {
    colour_ = c;
    update();
}

void LineShape::setPenWidth(int px) {
    penWidth_ = px;
    place();
}

void LineShape::place() {
    const QPointF a = canvas_->toPx(p1_);
    const QPointF b = canvas_->toPx(p2_);
    const int m = penWidth_ + 1;
    setGeometry(QRectF(a, b).normalized().toAlignedRect().adjusted(-m, -m, m, m));
    update();
}

void LineShape::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setPen(QPen(colour_, penWidth_, Qt::SolidLine, Qt::RoundCap));
    const QPoint origin = geometry().topLeft();
    p.drawLine(canvas_->toPx(p1_) - origin, canvas_->toPx(p2_) - origin);
}

} // namespace velmora
