#pragma once
// Painting in a picture's 0..1 scale (x left to right, y top to bottom): maps
// scale points to pixels and measures text in scale units with the font set.

#include "histogram/core/histogramgeometry.h"

#include <QFontMetricsF>
#include <QPainter>

namespace velmora {

class ScalePainter {
  public:
    explicit ScalePainter(QWidget* picture);

    QPainter& painter() { return painter_; }
    QPointF toPx(double x, double y) const { return {x * spanX_, y * spanY_}; }

    // Sets the font named by the geometry (Arial and its look-alikes).
    void setFont(const FontSpec& font);
    double textWidth(const QString& text) const;
    double textHeight() const;
    // Text placed by its top-left corner, in scale units.
    void text(const ScalePoint& at, const QString& text, const QColor& colour);

  private:
    QPainter painter_;
    double spanX_, spanY_; // pixels from scale 0 to scale 1
    double width_, height_;
};

inline QString toQString(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

} // namespace velmora
