#include "results/ui/viewbarshandler.h"

#include "app/toolkit.h"
#include "monitor/core/monitordata.h"
#include "results/core/plotscroll.h"
#include "results/ui/plotactions.h"
#include "results/ui/plotcanvas.h"
#include "results/ui/resultswindow.h"
#include "results/ui/shape.h"

#include <QLabel>
#include <QScrollBar>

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
    leftLab_ = window.findChild<QLabel*>(QStringLiteral("LeftLab"));
    rightLab_ = window.findChild<QLabel*>(QStringLiteral("RightLab"));
    yellowL_ = window.findChild<QWidget*>(QStringLiteral("yellowL"));
    yellowR_ = window.findChild<QWidget*>(QStringLiteral("yellowR"));
    preview_ = plot_->findChild<Shape*>(QStringLiteral("sLineB(0)"));
    connectBar(window.lPBscroll(), true);
    connectBar(window.rPBscroll(), false);
}

void ViewBarsHandler::connectBar(QScrollBar* bar, bool left) {
    if (!bar) return;
    // The bar's actions as the scroll-bar object reports them: arrow, trough
    // and end jumps are click changes, thumb tracking is a scroll, the thumb's
    // release a slide change. At actionTriggered the position is already
    // clamped into the range; the value follows after the handler.
    connect(bar, &QScrollBar::actionTriggered, this, [this, bar, left](int action) {
        switch (action) {
        case QAbstractSlider::SliderSingleStepAdd:
        case QAbstractSlider::SliderSingleStepSub:
        case QAbstractSlider::SliderPageStepAdd:
        case QAbstractSlider::SliderPageStepSub:
        case QAbstractSlider::SliderToMinimum:
        case QAbstractSlider::SliderToMaximum:
            left ? leftMoved(bar->sliderPosition()) : rightMoved(bar->sliderPosition());
            break;
        default:
            break;
        }
    });
    connect(bar, &QScrollBar::sliderMoved, this,
            [this, left](int pos) { left ? leftDragged(pos) : rightDragged(pos); });
    connect(bar, &QScrollBar::sliderReleased, this, [this, bar, left] {
        left ? leftMoved(bar->sliderPosition()) : rightMoved(bar->sliderPosition());
    });
}

void ViewBarsHandler::SetLeftBeforeScrollPlot(std::int32_t& nCurPos) {
    if (setLeftBeforeScroll(nCurPos, labelValue(rightLab_), data_.orsiIters, data_.maIters))
        if (QScrollBar* bar = window_.lPBscroll()) bar->setValue(nCurPos);
}

void ViewBarsHandler::SetRightBeforeScrollPlot(std::int32_t& nCurPos) {
    if (setRightBeforeScroll(nCurPos, labelValue(leftLab_), data_.orsiIters, data_.maIters))
        if (QScrollBar* bar = window_.rPBscroll()) bar->setValue(nCurPos);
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
    QRectF r = plot_->rectInScale(preview_);
    const ThumbPreview p =
        leftThumbPreview(nCurPos, plot_->scaleLeft(), data_.orsiIters, r.width());
    yellowL_->setVisible(p.marker);
    if (p.label) leftLab_->setText(QString::fromStdString(*p.label));
    r.moveLeft(p.previewLeft);
    plot_->placeInScale(preview_, r);
    preview_->show();
    preview_->raise();
}

void ViewBarsHandler::rightDragged(std::int32_t nCurPos) {
    SetRightBeforeScrollPlot(nCurPos);
    QRectF r = plot_->rectInScale(preview_);
    const ThumbPreview p =
        rightThumbPreview(nCurPos, plot_->scaleLeft(), plot_->scaleWidth(), data_.rowCount);
    yellowR_->setVisible(p.marker);
    if (p.label) rightLab_->setText(QString::fromStdString(*p.label));
    r.moveLeft(p.previewLeft);
    plot_->placeInScale(preview_, r);
    preview_->show();
    preview_->raise();
}

} // namespace velmora
