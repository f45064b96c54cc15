#pragma once
// Window geometry is designed in twips (1/1440 inch). Every position goes
// through twipsToPx, so the layout scales with the screen's logical DPI.

class QWidget;

namespace velmora {

// px = twips * logicalDpi / 1440, rounded to the nearest pixel.
int twipsToPx(double twips, int logicalDpi);
// The inverse, for values that are kept in twips (window sizes).
double pxToTwips(int px, int logicalDpi);

// Places a control by its design rectangle, in twips within its container.
void placeTwips(QWidget* w, double left, double top, double width, double height);

} // namespace velmora
