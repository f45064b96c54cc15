#pragma once
// The one conversion between the core's colours and Qt's.

#include "common/core/rgb.h"

#include <QColor>

namespace velmora {

inline QColor toQColor(const Rgb& c) {
    return QColor(c.r, c.g, c.b);
}

inline Rgb toRgb(const QColor& c) {
    return {c.red(), c.green(), c.blue()};
}

} // namespace velmora
