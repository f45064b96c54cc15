#pragma once
// The mouse on the results plot: hover moves the read-out, a left drag zooms
// (shading what lies outside while it goes on), a right drag pans (with an
// arrow from the press point), the middle button, ALL and the legend texts
// show the whole range, and the legend area brings both windows on top. The
// value labels pass their moves on to the plot. The rules are the core's
// (results/core/plotmouse.h); this applies them to the controls.
//
// A hover only moves the read-out, and a drag only moves overlay items: the
// plot is redrawn once, at the release.

#include "results/core/plotmouse.h"

#include <QObject>

#include <array>

class QLabel;
class QMouseEvent;
class QWidget;

namespace velmora {

struct MonitorData;
struct PlotActions;
class LineShape;
class PlotCanvas;
class ResultsWindow;
class Shape;

// True when the window is shown; a minimised window counts as shown.
bool windowShown(const QWidget* window);

class PlotMouseHandler : public QObject {
    Q_OBJECT
  public:
    PlotMouseHandler(ResultsWindow& window, PlotMouseState& state, const PlotActions& actions);

    // Both program windows to the normal state and on top, the main window
    // first; nothing when the main window is not shown.
    void raiseBothWindows();

    // The plot's handlers; x and y in the plot's scale, button 1, 2 or 4.
    // x is kept in single precision as the pointer's iteration; y in double,
    // for the areas of a plot whose value scale may be very fine.
    void mouseDown(int button, float x, double y);
    void mouseMove(float x, double y);
    void mouseUp(int button, float x, double y);
    // A click on legend text k, and on ALL.
    void dotDescClick(int k);
    void zoomAllClick();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    double legendBarTop() const;
    void replot(const ViewRequest& request);
    void showTint(int k, double left);
    Arrow arrow() const;
    void setArrow(const Arrow& a);
    // A move over value label rMaxV(i) or rMinV(i), at (px, py) in its pixels.
    void valueLabelMove(QWidget* label, QMouseEvent* e);

    ResultsWindow& window_;
    PlotMouseState& state_;
    const PlotActions& actions_;
    PlotCanvas* plot_;
    QWidget* cDotBar_;
    std::array<Shape*, 2> sLineB_{};
    std::array<LineShape*, 3> arrow_{};
    std::array<QWidget*, 5> dotDesc_{};
    std::array<QWidget*, 4> valueLabels_{};   // rMaxV(0), rMaxV(1), rMinV(0), rMinV(1)
    std::array<QWidget*, 2> raisingLabels_{}; // rMaxI(1), rMinI(1)
};

} // namespace velmora
