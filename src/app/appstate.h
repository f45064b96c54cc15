#pragma once
// The main window's values that later windows read: the program folder, the
// title and the window geometry recorded at the first activation.
// One instance, owned by main() and passed by reference.

#include "common/ui/programvalues.h"

#include <QString>

#include <cstdint>

namespace velmora {

struct AppState : ProgramValues {
    QString programTitle;
    QString titleHint;

    std::int16_t firstActivationDone = 0;
    std::int16_t activationCount = 0; // counts up to 10, then stays

    // Title bar plus one sizing border, and one sizing border alone (twips).
    std::int16_t captionFrameTwips = 0;
    std::int16_t frameTwips = 0;
    // Outer height that shows the whole client area (twips).
    float mainFullHeight = 0;
};

} // namespace velmora
