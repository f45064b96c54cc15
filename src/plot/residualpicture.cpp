/*
 * Draws a residual plot into a QImage with QPainter. residualPicture checks the data and finds the
 * decades spanning every positive finite residual. It then lays out a plot area with margins for
 * labels and a legend, draws axes and gridlines, clips to the area while drawing columns 2 to
 * columnCount as lines, and adds the legend. Column 1 serves as the horizontal axis, and only its
 * first and last values are printed. The index k - 2 picks each field's colour in both line and
 * legend, cycling after twelve.
 */
#include "plot/residualpicture.h"

#include "common/ui/fonts.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace velmora::cli {

namespace {

// Twelve colours told apart on screen and on paper, in the order fields come.
constexpr std::array<QRgb, 12> kFieldColours{0xd62728, 0x1f77b4, 0x2ca02c, 0xff7f0e,
                                             0x9467bd, 0x8c564b, 0xe377c2, 0x17becf,
                                             0xbcbd22, 0x7f7f7f, 0x000080, 0x008000};

struct Decades {
    int low = 0, high = 0; // the axis runs from 10^low to 10^high
};

// The decades spanning every residual above 0; nullopt-like low > high when none.
Decades decadesOf(const MonitorData& d) {
    // Values 3e-5 and 0.2 give floor(-4.52) = -5 and ceil(-0.70) = 0, an axis from 1e-5 to 1e0.
    double lo = std::numeric_limits<double>::infinity(), hi = 0;
    for (int k = 2; k <= d.columnCount; ++k)
        for (std::int32_t r = 1; r <= d.rowCount; ++r) {
            const double v = d.rawSeries.at(k, r);
            if (v > 0 && std::isfinite(v)) {
                lo = std::min(lo, v);
                hi = std::max(hi, v);
            }
        }
    if (!(hi > 0)) return {1, 0};
    Decades out{static_cast<int>(std::floor(std::log10(lo))),
                static_cast<int>(std::ceil(std::log10(hi)))};
    // Data at one exact power of ten, e.g. only 1e-3, gives low = high = -3. Raising high keeps
    // high - low non-zero for the divisions in yOf and drawAxes.
    if (out.high == out.low) ++out.high;
    return out;
}

// One field's line: per pixel column the lowest and highest value, so a
// million rows cost one line per pixel, and no peak is lost.
void drawField(QPainter& p, const MonitorData& d, int k, const QRectF& area, const Decades& dec) {
    // Logs outside the decades are clamped to the area's top or bottom edge.
    const auto yOf = [&](double v) {
        const double l = std::clamp(std::log10(v), double(dec.low), double(dec.high));
        return area.bottom() - (l - dec.low) / (dec.high - dec.low) * area.height();
    };
    const int columns = std::max(1, static_cast<int>(area.width()));
    QPainterPath path;
    bool started = false;
    for (int x = 0; x < columns; ++x) {
        // Rows are shared out as 1 + x*rows/columns to (x+1)*rows/columns, computed in 64 bits;
        // e.g. 10 rows over 4 columns give 1-2, 3-5, 6-7 and 8-10. With fewer rows than columns,
        // to can fall below from, and max(from, to) still reads row from.
        const auto from = static_cast<std::int32_t>(1 + std::int64_t(x) * d.rowCount / columns);
        const auto to = static_cast<std::int32_t>(std::int64_t(x + 1) * d.rowCount / columns);
        double lo = std::numeric_limits<double>::infinity(), hi = 0;
        for (std::int32_t r = from; r <= std::max(from, to); ++r) {
            const double v = d.rawSeries.at(k, r);
            if (v > 0 && std::isfinite(v)) {
                lo = std::min(lo, v);
                hi = std::max(hi, v);
            }
        }
        // Columns without a positive value are skipped, and the next lineTo joins straight across
        // them.
        if (!(hi > 0)) continue;
        const double px = area.left() + x;
        // The first point moves rather than draws, so the path does not start from the origin.
        if (!started) path.moveTo(px, yOf(hi));
        path.lineTo(px, yOf(hi));
        path.lineTo(px, yOf(lo));
        started = true;
    }
    p.setPen(
        QPen(QColor(kFieldColours[static_cast<std::size_t>(k - 2) % kFieldColours.size()]), 1.2));
    p.drawPath(path);
}

// Draws one dotted gridline and a right-aligned "1eN" label per decade, 4 px left of the area.
// Below the area it prints the first and last column-1 values at the ends and the column-1 title
// centred.
void drawAxes(QPainter& p, const MonitorData& d, const QRectF& area, const Decades& dec) {
    p.setFont(arialFont(8));
    const QFontMetrics fm(p.font());
    for (int e = dec.low; e <= dec.high; ++e) {
        const double y = area.bottom() - double(e - dec.low) / (dec.high - dec.low) * area.height();
        p.setPen(QPen(QColor(0xc0, 0xc0, 0xc0), 1, Qt::DotLine));
        p.drawLine(QPointF(area.left(), y), QPointF(area.right(), y));
        p.setPen(Qt::black);
        const QString label = QStringLiteral("1e%1").arg(e);
        p.drawText(QPointF(area.left() - fm.horizontalAdvance(label) - 4, y + fm.ascent() / 2.0),
                   label);
    }
    p.setPen(Qt::black);
    p.drawRect(area);
    const QString first = QString::number(d.rawSeries.at(1, 1), 'g', 6);
    const QString last = QString::number(d.rawSeries.at(1, d.rowCount), 'g', 6);
    const double base = area.bottom() + fm.ascent() + 4;
    p.drawText(QPointF(area.left(), base), first);
    p.drawText(QPointF(area.right() - fm.horizontalAdvance(last), base), last);
    const QString title =
        QString::fromStdString(d.columnTitles.size() > 1 ? d.columnTitles[1] : "");
    p.drawText(QPointF(area.center().x() - fm.horizontalAdvance(title) / 2.0, base), title);
}

void drawLegend(QPainter& p, const MonitorData& d, double left, double top) {
    p.setFont(arialFont(9));
    const QFontMetrics fm(p.font());
    for (int k = 2; k <= d.columnCount; ++k) {
        // Entries step down by the font height plus 4 px, one per field, starting at the area's
        // top.
        const double y = top + (k - 2) * (fm.height() + 4);
        p.setPen(
            QPen(QColor(kFieldColours[static_cast<std::size_t>(k - 2) % kFieldColours.size()]), 3));
        p.drawLine(QPointF(left, y + fm.height() / 2.0), QPointF(left + 22, y + fm.height() / 2.0));
        p.setPen(Qt::black);
        p.drawText(QPointF(left + 28, y + fm.ascent()),
                   QString::fromStdString(d.columnTitles[static_cast<std::size_t>(k)]));
    }
}

} // namespace

// The guard also requires a title for every index up to columnCount, because drawLegend reads
// columnTitles[k].
QImage residualPicture(const MonitorData& d, int width, int height) {
    if (d.rowCount < 1 || d.columnCount < 2 ||
        d.columnTitles.size() <= static_cast<std::size_t>(d.columnCount))
        return {};
    const Decades dec = decadesOf(d);
    if (dec.low > dec.high) return {};
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    // Margins are 56 px left for decade labels, 12 above, 120 right for the legend and 34 below
    // for the axis values; with the defaults the area is 824 by 434.
    const QRectF area(56, 12, width - 56 - 120, height - 12 - 34);
    drawAxes(p, d, area, dec);
    p.save();
    // The clip is one pixel wider than the area so the lines at its edges stay whole. restore()
    // lifts it before the legend is drawn outside the area.
    p.setClipRect(area.adjusted(-1, -1, 1, 1));
    for (int k = 2; k <= d.columnCount; ++k)
        drawField(p, d, k, area, dec);
    p.restore();
    drawLegend(p, d, area.right() + 14, area.top());
    return picture;
}

} // namespace velmora::cli
