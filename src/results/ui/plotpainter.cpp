#include "results/ui/plotpainter.h"

#include "results/core/plotmapping.h"

#include <QLineF>
#include <QPainter>
#include <QPolygonF>
#include <QVector>
#include <QtMath>

namespace velmora {

namespace {
const QColor kRawColour(255, 255, 0);

// Through the plot's one mapping, so that points of values near the ends of a
// double are held off the plot instead of reaching the pixel grid as NaN.
QPolygonF toPixels(const std::vector<PlotPoint>& points, const PlotScale& s, QSize px) {
    const PlotMapping mapping(s, px.width(), px.height());
    QPolygonF poly;
    poly.reserve(static_cast<qsizetype>(points.size()));
    for (const PlotPoint& p : points) {
        const PlotXY at = mapping.toPx({p.x, p.y});
        poly.append(QPointF(at.x, at.y));
    }
    return poly;
}
} // namespace

void paintSeriesLines(QImage& image, const PlotScale& scale, const std::vector<Polyline>& raw,
                      const std::vector<StrokeRun>& trend, const BandPens& bandColours) {
    if (image.isNull() || scale.width == 0 || scale.height == 0) return;
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    const QSize px = image.size();

    p.setPen(QPen(kRawColour, 1));
    for (const Polyline& line : raw) {
        const QPolygonF rawPx = toPixels(line, scale, px);
        if (rawPx.size() == 1)
            p.drawPoint(rawPx.front());
        else
            p.drawPolyline(rawPx);
    }

    for (const StrokeRun& run : trend) {
        // A band without a colour (none beyond 5 exists) leaves its run undrawn.
        if (run.band < 0 || run.band > 5) continue;
        // Square caps: the raster engine draws them without the general
        // stroker, about four times faster than round ones, within a pixel of them.
        p.setPen(QPen(bandColours[static_cast<std::size_t>(run.band)], 3, Qt::SolidLine,
                      Qt::SquareCap, Qt::MiterJoin));
        const QPolygonF poly = toPixels(run.points, scale, px);
        if (poly.size() == 1) {
            p.drawPoint(poly.front());
            continue;
        }
        // Separate segments: a wide polyline is stroked as one outline, which
        // costs about a second for a few thousand zigzags.
        // A point on the pixel of the point before adds nothing to a line
        // this wide: it is left out.
        QVector<QLineF> segments;
        segments.reserve(poly.size() - 1);
        QPointF from = poly.front();
        for (qsizetype i = 1; i < poly.size(); ++i) {
            const QPointF& to = poly[i];
            if (qFloor(to.x()) == qFloor(from.x()) && qFloor(to.y()) == qFloor(from.y()) &&
                i + 1 < poly.size())
                continue;
            segments.append(QLineF(from, to));
            from = to;
        }
        p.drawLines(segments);
    }
}

} // namespace velmora
