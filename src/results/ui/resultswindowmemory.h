#pragma once
// What the results window remembers between openings. It lives as long as the
// program (in ResultsWindowHolder), not as long as the window: closing the
// window keeps it.

#include "results/core/plotmouse.h"

#include <QString>

#include <cstdint>

namespace velmora {

struct ResultsWindowMemory {
    // 0 until the window has been opened once, then 1.
    std::int16_t placedOnce = 0;
    // The outer rectangle (twips) when the window was last closed.
    double savedResultsTop = 0;
    double savedResultsLeft = 0;
    double savedResultsWidth = 0;
    double savedResultsHeight = 0;
    // Thickness of the vertical sizing border (twips), computed at each opening.
    std::int16_t sideFrameTwips = 0;
    // Timer1000's memory of the outer size at its previous tick (twips).
    float lastWidth = 0;
    float lastHeight = 0;
    // The plot's mouse state: last hover, presses, releases and drags.
    PlotMouseState mouse;
    // The folder the plot was last saved into as a picture; "" until then.
    QString pictureFolder;
};

} // namespace velmora
