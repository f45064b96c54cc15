#include "results/ui/viewbarshandler.h"

#include "common/ui/toolkit.h"
#include "results/core/plotmouse.h"
#include "results/core/plotscroll.h"
#include "results/ui/plotactions.h"
#include "results/ui/plotcanvas.h"
#include "results/ui/resultswindow.h"
#include "results/ui/shape.h"
#include "results/ui/stdscrollbar.h"
#include "series/core/monitordata.h"

#include <QLabel>

namespace velmora {

namespace {

std::int32_t labelValue(const QLabel* l) {
    return labelNumber(l->text().toStdString());
}

} // namespace

ViewBarsHandler::ViewBarsHandler(ResultsWindow& window, MonitorData& data, Toolkit& toolkit,
                                 const PlotActions& actions)
    : QObject(&window), window_(window), data_(data), toolkit_(toolkit), actions_(actions),
      plot_(window.plot()) {
    const PlotControls& c = window.plotControls();
    leftLab_ = c.LeftLab;
    rightLab_ = c.RightLab;
    yellowL_ = c.yellowL;
    yellowR_ = c.yellowR;
    preview_ = c.sLineB[0];
    if (cStdScrollBar* bar = window.lPBscroll()) {
        connect(bar, &cStdScrollBar::HclickChange, this, &ViewBarsHandler::leftMoved);
        connect(bar, &cStdScrollBar::HslideChange, this, &ViewBarsHandler::leftMoved);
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
    const Span span = visibleSpan(left, previewWidth(), plot_->scaleLeft(), plot_->scaleWidth());
    plot_->placeInScale(preview_,
                        QRectF(span.left, plot_->scaleTop(), span.width, plot_->scaleHeight()));
    preview_->show();
    preview_->raise();
}

void ViewBarsHandler::SetLeftBeforeScrollPlot(std::int32_t& nCurPos) {
    if (setLeftBeforeScroll(nCurPos, labelValue(rightLab_), data_.orsiIters, data_.maIters))
        if (cStdScrollBar* bar = window_.lPBscroll()) bar->setHPos(nCurPos);
}

void ViewBarsHandler::SetRightBeforeScrollPlot(std::int32_t& nCurPos) {
    if (setRightBeforeScroll(nCurPos, labelValue(leftLab_), data_.orsiIters, data_.maIters))
        if (cStdScrollBar* bar = window_.rPBscroll()) bar->setHPos(nCurPos);
}

void ViewBarsHandler::leftMoved(std::int32_t nCurPos) {
    yellowL_->hide();
    preview_->hide();
    SetLeftBeforeScrollPlot(nCurPos);
    std::int16_t column = 0;
    std::int32_t cursor = 0;
    std::int32_t last = labelValue(rightLab_);
    if (actions_.replotSeries) actions_.replotSeries(column, cursor, nCurPos, last);
    leftLab_->setText(QString::fromStdString(
        leftLabAfterScroll(plot_->scaleLeft(), data_.orsiIters, toolkit_.separators())));
}

void ViewBarsHandler::rightMoved(std::int32_t nCurPos) {
    yellowR_->hide();
    preview_->hide();
    SetRightBeforeScrollPlot(nCurPos);
    std::int16_t column = 0;
    std::int32_t cursor = 0;
    std::int32_t first = labelValue(leftLab_);
    if (actions_.replotSeries) actions_.replotSeries(column, cursor, first, nCurPos);
    rightLab_->setText(QString::fromStdString(rightLabAfterScroll(
        plot_->scaleLeft(), plot_->scaleWidth(), data_.rowCount, toolkit_.separators())));
}

void ViewBarsHandler::leftDragged(std::int32_t nCurPos) {
    SetLeftBeforeScrollPlot(nCurPos);
    const ThumbPreview p =
        leftThumbPreview(nCurPos, plot_->scaleLeft(), data_.orsiIters, previewWidth());
    yellowL_->setVisible(p.marker);
    if (p.label) leftLab_->setText(QString::fromStdString(*p.label));
    showPreview(p.previewLeft);
}

void ViewBarsHandler::rightDragged(std::int32_t nCurPos) {
    SetRightBeforeScrollPlot(nCurPos);
    const ThumbPreview p =
        rightThumbPreview(nCurPos, plot_->scaleLeft(), plot_->scaleWidth(), data_.rowCount);
    yellowR_->setVisible(p.marker);
    if (p.label) rightLab_->setText(QString::fromStdString(*p.label));
    showPreview(p.previewLeft);
}

} // namespace velmora
