/*
 * Paints the last drawing handed to draw(): the seven bars, the caption, the separators between
 * bars, the title and each bar's average. Every position comes from the core geometry in the 0..1
 * scale and is turned into pixels by ScalePainter.
 */
#include "histogram/ui/barpicture.h"

#include "common/ui/rgbcolour.h"
#include "histogram/core/histogramgeometry.h"
#include "histogram/ui/scalepainter.h"

namespace velmora {

BarPicture::BarPicture(QWidget* parent) : QWidget(parent) {}

void BarPicture::draw(const HistogramResult& result,
                      const std::array<QString, kRangeCount>& averages) {
    // Keeps its own copy of the result and texts and only asks Qt for a repaint; the painting
    // happens later in paintEvent.
    drawing_ = Drawing{result, averages};
    update();
}

void BarPicture::paintEvent(QPaintEvent*) {
    // Nothing is painted until draw() has been called once.
    if (!drawing_) return;
    ScalePainter s(this);
    QPainter& p = s.painter();

    // The bars, each from the bottom edge up to its share of the surface.
    for (int k = 0; k < kRangeCount; ++k) {
        const BarRect b = barRect(k, drawing_->result);
        p.setPen(QPen(toQColor(barLineColour(k)), 1, Qt::SolidLine));
        p.setBrush(toQColor(barFillColour(k)));
        p.drawRect(QRectF(s.toPx(b.left, b.top), s.toPx(b.right, b.bottom)));
    }

    // The caption stands for 100 % at the top edge; its height h spaces the rest.
    s.setFont(kCaptionFont);
    const QString caption = toQString(kCaptionText);
    // Measured in the caption font before the switch to the bar text font; the separators, title
    // and averages are all placed with this same h.
    const double h = s.textHeight();
    s.text(captionPosition(s.textWidth(caption)), caption, Qt::black);

    p.setPen(QPen(Qt::black, 1, Qt::SolidLine));
    // Six separators, one between each pair of neighbouring bars.
    for (int k = 0; k < kRangeCount - 1; ++k) {
        const VerticalLine l = separatorLine(k, h);
        p.drawLine(s.toPx(l.x, l.yFrom), s.toPx(l.x, l.yTo));
    }

    s.setFont(kBarTextFont);
    const QString title = toQString(kTitleText);
    s.text(titlePosition(s.textWidth(title), h), title, Qt::white);
    for (int k = 0; k < kRangeCount; ++k) {
        const QString& avg = drawing_->averages[static_cast<std::size_t>(k)];
        if (avg.isEmpty()) continue;
        s.text(averagePosition(k, s.textWidth(avg), h), avg, Qt::white);
    }
}

} // namespace velmora
