/*
 * Converts between twips and pixels at 1440 twips per inch; at 96 dpi, 1440 twips give 96 px and
 * 15 twips give 1 px.
 */
#include "common/ui/twips.h"

#include <QWidget>

#include <cmath>

namespace velmora {

int twipsToPx(double twips, int logicalDpi) {
    return static_cast<int>(std::lround(twips * logicalDpi / 1440.0));
}

double pxToTwips(int px, int logicalDpi) {
    return px * 1440.0 / logicalDpi;
}

void placeTwips(QWidget* w, double left, double top, double width, double height) {
    const int dx = w->logicalDpiX();
    // Horizontal values use the x DPI and vertical ones the y DPI.
    const int dy = w->logicalDpiY();
    w->setGeometry(twipsToPx(left, dx), twipsToPx(top, dy), twipsToPx(width, dx),
                   twipsToPx(height, dy));
}

} // namespace velmora
