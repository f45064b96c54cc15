#pragma once
// The values of the main window that the job windows read: the program folder
// and the main window's geometry recorded at its first activation. The main
// window fills them (its AppState is one of these); the jobs take a reference
// and read them when they need them, as they are filled only at load and at
// the first activation.

#include <QString>

namespace velmora {

struct ProgramValues {
    // The program folder with exactly one trailing native separator.
    QString appDir;

    // Outer window geometry at the first activation, before the move (twips).
    double mainStartWidth = 0;
    double mainStartHeight = 0;
    double mainStartLeft = 0;
    double mainStartTop = 0;
};

} // namespace velmora
