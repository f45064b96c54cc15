#pragma once
// The red and green of the monitoring switch, written once: red while
// monitoring is off, green while it is on (the Monitoring label, the switch
// button and "Monitoring is ON"); the APPLY button that waits is the same red.

#include <QColor>

namespace velmora {

inline const QColor kOffRed(255, 0, 0);
inline const QColor kOnGreen(0, 255, 0);

inline QColor monitoringColour(bool on) {
    return on ? kOnGreen : kOffRed;
}

} // namespace velmora
