#include "results/ui/plotpainter.h"

#include <QPainter>
#include <QPolygonF>

namespace velmora {

namespace {
const QColor kRawColour(255, 255, 0);

QPolygonF toPixels(const std::vector<PlotPoint>& points, const PlotScale& s, QSizeF px) {
    const double sx = px.width() / s.width;
    const double sy = px.height() / s.height;
    QPolygonF poly;
    poly.reserve(static_cast<qsizetype>(points.size()));
    for (const PlotPoint& p : points)
        poly.append(QPointF((p.x - s.left) * sx, (p.y - s.top) * sy));
    return poly;
}
} // namespace

void paintSeriesLines(QImage& image, const PlotScale& scale, const std::vector<PlotPoint>& raw,
                      const std::vector<StrokeRun>& trend, const BandPens& bandColours) {
    if (image.isNull() || scale.width == 0 || scale.height == 0) return;
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    const QSizeF px = image.size();

    p.setPen(QPen(kRawColour, 1));
    const QPolygonF rawPx = toPixels(raw, scale, px);
    if (rawPx.size() == 1)
        p.drawPoint(rawPx.front());
    else
        p.drawPolyline(rawPx);

    for (const StrokeRun& run : trend) {
        // A band without a colour (none beyond 5 exists) leaves its run undrawn.
        if (run.band < 0 || run.band > 5) continue;
        p.setPen(QPen(bandColours[static_cast<std::size_t>(run.band)], 3, Qt::SolidLine,
                      Qt::RoundCap, Qt::RoundJoin));
        const QPolygonF poly = toPixels(run.points, scale, px);
        if (poly.size() == 1)
            p.drawPoint(poly.front());
        else
            p.drawPolyline(poly);
    }
}

} // namespace velmora
