/*
 * Holds a copy of the POI box texts and repaints with them. Nothing is painted until draw has run
 * once. After that, each text is placed by poiScalePosition from its measured width, and the unit
 * text is drawn at both ends.
 */
#include "histogram/ui/poiscalepicture.h"

#include "histogram/core/histogramgeometry.h"
#include "histogram/ui/scalepainter.h"

namespace velmora {

PoiScalePicture::PoiScalePicture(QWidget* parent) : QWidget(parent) {}

void PoiScalePicture::draw(const std::array<QString, kPoiCount>& poiTexts) {
    texts_ = poiTexts;
    update();
}

void PoiScalePicture::paintEvent(QPaintEvent*) {
    if (!texts_) return;
    ScalePainter s(this);
    s.setFont(kScaleFont);
    const QColor ink = palette().color(QPalette::WindowText);
    for (int k = 0; k < kPoiCount; ++k) {
        const QString& t = (*texts_)[static_cast<std::size_t>(k)];
        // Each text's scale width is passed in, so the position can centre that text on its
        // boundary.
        s.text(poiScalePosition(k, s.textWidth(t)), t, ink);
    }
    const QString unit = toQString(kUnitText);
    s.text(unitLeftPosition(), unit, ink);
    s.text(unitRightPosition(s.textWidth(unit)), unit, ink);
}

} // namespace velmora
