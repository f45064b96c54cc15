/*
 * Wraps a QPainter on a picture widget, with antialiasing off. It converts scale coordinates from
 * 0 to 1 into pixels: toPx uses width-1 and height-1, while text placement and measurement use the
 * full width and height.
 */
#include "histogram/ui/scalepainter.h"

#include "common/ui/fonts.h"

#include <QWidget>

#include <algorithm>

namespace velmora {

ScalePainter::ScalePainter(QWidget* picture)
    : painter_(picture),
      // Scale 1 falls on the last pixel, so outlines at the right and bottom edges show.
      spanX_(std::max(1, picture->width() - 1)), spanY_(std::max(1, picture->height() - 1)),
      width_(picture->width()), height_(picture->height()) {
    painter_.setRenderHint(QPainter::Antialiasing, false);
    painter_.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void ScalePainter::setFont(const FontSpec& font) {
    painter_.setFont(arialFont(font.points));
}

double ScalePainter::textWidth(const QString& text) const {
    // The pixel advance is divided by the full width, giving scale units. For example, 50 px of
    // text in a 500 px wide picture measures 0.1.
    return QFontMetricsF(painter_.font(), painter_.device()).horizontalAdvance(text) / width_;
}

double ScalePainter::textHeight() const {
    return QFontMetricsF(painter_.font(), painter_.device()).height() / height_;
}

void ScalePainter::text(const ScalePoint& at, const QString& text, const QColor& colour) {
    const QFontMetricsF fm(painter_.font(), painter_.device());
    painter_.setPen(colour);
    // drawText places the baseline, so the ascent is added to put the text's top at at.y.
    painter_.drawText(QPointF(at.x * width_, at.y * height_ + fm.ascent()), text);
}

} // namespace velmora
