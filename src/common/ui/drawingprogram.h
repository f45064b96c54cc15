#pragma once
// velmora-plot, the program that draws the results window offscreen for
// velmora-cli plot and report and for the window's "Save a report...": beside
// the calling program in a build folder, in <prefix>/libexec/velmora when
// installed.
#include <QString>

namespace velmora {

// Its path for a program whose executable lies in `exeFolder`; "" when missing.
QString drawingProgram(const QString& exeFolder);

} // namespace velmora
