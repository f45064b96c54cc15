#pragma once
// The window's fonts by their design names, each followed by look-alikes that
// are common where the design fonts are not installed.

#include <QFont>

namespace velmora {

QFont arialFont(double points, bool bold = false);
QFont arialNarrowFont(double points);
// "Fixedsys", else the fixed-pitch fonts the project installs, else the
// system's fixed-pitch font.
QFont fixedsysFont();

} // namespace velmora
