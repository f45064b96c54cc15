/*
 * Ties the two horizontal bars above the plot to the plot's ends. A click or a released thumb
 * replots between the ends and relabels the moved end from the new scale; a drag only updates that
 * end's label, a yellow marker and the sLineB(0) preview. Both paths first pass the position
 * through Set*BeforeScrollPlot, which may move the bar back.
 */
#include "results/ui/viewbarshandler.h"

#include "common/ui/toolkit.h"
#include "results/core/plotmouse.h"
#include "results/core/plotscroll.h"
#include "results/core/resultsselection.h"
#include "results/ui/plotactions.h"
#include "results/ui/plotcanvas.h"
#include "results/ui/resultswindow.h"
#include "results/ui/shape.h"
#include "results/ui/stdscrollbar.h"
#include "series/core/monitordata.h"

#include <QLabel>

namespace velmora {

ViewBarsHandler::ViewBarsHandler(ResultsWindow& window, Toolkit& toolkit,
                                 const PlotActions& actions)
    : QObject(&window), window_(window), toolkit_(toolkit), actions_(actions),
      plot_(window.plot()) {
    const PlotControls& c = window.plotControls();
    yellowL_ = c.yellowL;
    yellowR_ = c.yellowR;
    // One preview shape serves both bars, so a drag of either moves it.
    preview_ = c.sLineB[0];
    // A missing bar gets no connections. Click and slide changes share one slot, as both end a
    // move.
    if (cStdScrollBar* bar = window.lPBscroll()) {
        connect(bar, &cStdScrollBar::HclickChange, this, &ViewBarsHandler::leftMoved);
        connect(bar, &cStdScrollBar::HslideChange, this, &ViewBarsHandler::leftMoved);
        // qOverload picks the HScroll signal over the bool HScroll() getter of the same name.
        connect(bar, qOverload<std::int32_t>(&cStdScrollBar::HScroll), this,
                &ViewBarsHandler::leftDragged);
    }
    if (cStdScrollBar* bar = window.rPBscroll()) {
        connect(bar, &cStdScrollBar::HclickChange, this, &ViewBarsHandler::rightMoved);
        connect(bar, &cStdScrollBar::HslideChange, this, &ViewBarsHandler::rightMoved);
        connect(bar, qOverload<std::int32_t>(&cStdScrollBar::HScroll), this,
                &ViewBarsHandler::rightDragged);
    }
}

double ViewBarsHandler::previewWidth() const {
    // Twice the plot's width: its outer width in twips, taken in scale units.
    return 2 * window_.twipsRect(plot_).width;
}

void ViewBarsHandler::showPreview(double left) {
    // The plot's full height, clipped to what the plot shows (see visibleSpan).
    const PlotScale view = window_.viewScale();
    // The rectangle starts at left and spans previewWidth, cut by visibleSpan to the view's
    // horizontal extent.
    const Span span = visibleSpan(left, previewWidth(), view.left, view.width);
    plot_->placeInScale(preview_, QRectF(span.left, view.top, span.width, view.height));
    preview_->show();
    preview_->raise();
}

std::int32_t ViewBarsHandler::SetLeftBeforeScrollPlot(std::int32_t nCurPos) {
    const auto moved = setLeftBeforeScroll(nCurPos, window_.view().rightLab.whole(),
                                           window_.dataSet().orsiIters, window_.dataSet().maIters);
    // No value means the position already keeps the gap: it is returned as is and the bar is not
    // written.
    if (!moved) return nCurPos;
    // apply sets the value under a QSignalBlocker, so moving the bar back raises no event and does
    // not re-enter these slots.
    if (cStdScrollBar* bar = window_.lPBscroll()) bar->setHPos(*moved);
    return *moved;
}

std::int32_t ViewBarsHandler::SetRightBeforeScrollPlot(std::int32_t nCurPos) {
    const auto moved = setRightBeforeScroll(nCurPos, window_.view().leftLab.whole(),
                                            window_.dataSet().orsiIters, window_.dataSet().maIters);
    if (!moved) return nCurPos;
    if (cStdScrollBar* bar = window_.rPBscroll()) bar->setHPos(*moved);
    return *moved;
}

void ViewBarsHandler::leftMoved(std::int32_t nCurPos) {
    // The move ends any drag, so its marker and preview go before the replot.
    yellowL_->hide();
    preview_->hide();
    const std::int32_t first = SetLeftBeforeScrollPlot(nCurPos);
    PlotViewState& view = window_.view();
    if (actions_.replotSeries) actions_.replotSeries({0, 0, first, view.rightLab.whole()});
    // The label shows the new scale's edge (in single precision), not the
    // first iteration asked for.
    view.leftLab = leftLabAfterScroll(window_.viewScale().left, window_.dataSet().orsiIters,
                                      toolkit_.separators());
    window_.showEndLabels();
}

void ViewBarsHandler::rightMoved(std::int32_t nCurPos) {
    yellowR_->hide();
    preview_->hide();
    const std::int32_t last = SetRightBeforeScrollPlot(nCurPos);
    PlotViewState& view = window_.view();
    if (actions_.replotSeries) actions_.replotSeries({0, 0, view.leftLab.whole(), last});
    // Read after the replot, so the right label comes from the new scale.
    const PlotScale scale = window_.viewScale();
    view.rightLab = rightLabAfterScroll(scale.left, scale.width, window_.dataSet().rowCount,
                                        toolkit_.separators());
    window_.showEndLabels();
}

void ViewBarsHandler::leftDragged(std::int32_t nCurPos) {
    // The gap rule holds while dragging too, so the thumb is pushed back live.
    const std::int32_t pos = SetLeftBeforeScrollPlot(nCurPos);
    const ThumbPreview p = leftThumbPreview(pos, window_.viewScale().left,
                                            window_.dataSet().orsiIters, previewWidth());
    yellowL_->setVisible(p.marker);
    // The labels are redrawn only when the preview yields a new one.
    if (p.label) {
        window_.view().leftLab = *p.label;
        window_.showEndLabels();
    }
    showPreview(p.previewLeft);
}

void ViewBarsHandler::rightDragged(std::int32_t nCurPos) {
    const std::int32_t pos = SetRightBeforeScrollPlot(nCurPos);
    const PlotScale scale = window_.viewScale();
    const ThumbPreview p =
        rightThumbPreview(pos, scale.left, scale.width, window_.dataSet().rowCount);
    yellowR_->setVisible(p.marker);
    if (p.label) {
        window_.view().rightLab = *p.label;
        window_.showEndLabels();
    }
    showPreview(p.previewLeft);
}

} // namespace velmora
