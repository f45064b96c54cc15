/*
 * Paints a rectangle or a circle from its stored colours, border width and draw mode. Each setter
 * stores its value and calls update(), so paintEvent reads the current values. Mouse input passes
 * through to what lies beneath.
 */
#include "results/ui/shape.h"

#include <QPainter>

namespace velmora {

Shape::Shape(Kind kind, QWidget* parent) : QWidget(parent), kind_(kind) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void Shape::setFillColour(const QColor& c) {
    fill_ = c;
    update();
}
void Shape::setFilled(bool filled) {
    filled_ = filled;
    update();
}
void Shape::setBorderColour(const QColor& c) {
    border_ = c;
    update();
}
void Shape::setBorderWidth(int px) {
    borderWidth_ = px;
    update();
}

void Shape::setDrawMode(DrawMode mode) {
    drawMode_ = mode;
    update();
}

void Shape::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (drawMode_ == DrawMode::maskPen) p.setCompositionMode(QPainter::CompositionMode_Multiply);
    // Antialiasing is on only for circles.
    p.setRenderHint(QPainter::Antialiasing, kind_ == Kind::Circle);
    const int half = borderWidth_ / 2;
    // The rectangle is inset by half the pen so the border stays inside the widget. Width 3
    // adjusts by (1,1,-2,-2), and width 2 by (1,1,-1,-1).
    const QRect r = rect().adjusted(half, half, -half - 1 + (borderWidth_ % 2 == 0 ? 1 : 0),
                                    -half - 1 + (borderWidth_ % 2 == 0 ? 1 : 0));
    p.setPen(borderWidth_ > 0 ? QPen(border_, borderWidth_) : QPen(Qt::NoPen));
    p.setBrush(filled_ ? QBrush(fill_) : QBrush(Qt::NoBrush));
    if (kind_ == Kind::Circle) {
        // A circle shape draws the largest circle centred in its rectangle.
        const int d = qMin(r.width(), r.height());
        p.drawEllipse(QRect(r.center().x() - d / 2, r.center().y() - d / 2, d, d));
    } else {
        p.drawRect(r);
    }
}

} // namespace velmora
