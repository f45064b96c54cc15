#pragma once
// The two scroll bars above the results plot: lPBscroll chooses the first
// iteration shown, rPBscroll the last. A click on an arrow or in the trough,
// and the release of a dragged thumb, redraw the plot for the new pair of
// ends; while a thumb is dragged only a yellow rectangle previews the cut,
// and a yellow marker behind the end label shows an end outside the view.
// Neither bar brings the ends closer than orsiIters + maIters.

#include <QObject>

#include <cstdint>

class QWidget;

namespace velmora {

struct MonitorData;
struct PlotActions;
class PlotCanvas;
class ResultsWindow;
class Shape;
class Toolkit;

class ViewBarsHandler : public QObject {
    Q_OBJECT
  public:
    ViewBarsHandler(ResultsWindow& window, Toolkit& toolkit, const PlotActions& actions);

    // The bars' events, each with the position the bar reports after the move.
    // A click change and a slide change (thumb released) of the left bar:
    void leftMoved(std::int32_t nCurPos);
    void rightMoved(std::int32_t nCurPos);
    // The thumb being dragged:
    void leftDragged(std::int32_t nCurPos);
    void rightDragged(std::int32_t nCurPos);

    // Keep the left position at least orsiIters + maIters before the last
    // iteration shown (and the right one after the first), moving the bar
    // back. Returns the position kept.
    std::int32_t SetLeftBeforeScrollPlot(std::int32_t nCurPos);
    std::int32_t SetRightBeforeScrollPlot(std::int32_t nCurPos);

  private:
    double previewWidth() const;
    // sLineB(0) from `left`, as wide as designed, over the plot's height.
    void showPreview(double left);

    ResultsWindow& window_;
    Toolkit& toolkit_;
    const PlotActions& actions_;
    PlotCanvas* plot_;
    QWidget* yellowL_;
    QWidget* yellowR_;
    Shape* preview_; // sLineB(0)
};

} // namespace velmora
