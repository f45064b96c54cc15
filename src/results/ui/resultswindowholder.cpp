#include "results/ui/resultswindowholder.h"

#include "results/ui/resultswindow.h"

namespace velmora {

ResultsWindowHolder::ResultsWindowHolder(Toolkit& toolkit, const ProgramValues& app,
                                         const MonitorData& data, PanelRangesReader panel,
                                         QObject* parent)
    : QObject(parent), toolkit_(toolkit), app_(app), data_(&data), panel_(std::move(panel)),
      plot_(toolkit, *this, panel_) {}

ResultsWindowHolder::~ResultsWindowHolder() {
    delete window_.data();
}

ResultsWindow* ResultsWindowHolder::ensure() {
    // A window the user just closed is deleted later; it no longer counts.
    if (window_ && window_->isUnloaded()) window_ = nullptr;
    if (!window_) {
        window_ =
            new ResultsWindow(toolkit_, app_, *data_, selection_, memory_, plot_.state(), panel_);
        window_->setAttribute(Qt::WA_DeleteOnClose);
        // A layout while a column is selected draws it again over the whole file.
        connect(window_, &ResultsWindow::replotWanted, &plot_, &ResultsPlot::replotSelected);
        // The key L and the check box switch the axis of the source shown.
        connect(window_, &ResultsWindow::logAxisWanted, &plot_, &ResultsPlot::setLogAxis);
        // The mouse, the bars and the text click draw through the plot's routines.
        PlotActions& a = window_->plotActions();
        a.replotSeries = [this](const ViewRequest& r) { return plot_.replotSeries(r); };
        a.showCursorReadout = [this](std::int16_t column, std::int32_t cursor) {
            return plot_.showCursorReadout(column, cursor);
        };
        a.chooseSeries = [this] { return plot_.chooseSeries(); };
        a.mainWindow = [this] { return mainWindow_.data(); };
        emit windowCreated(window_);
    }
    return window_;
}

void ResultsWindowHolder::setDataSet(const MonitorData& data) {
    data_ = &data;
    ResultsWindow* w = window();
    if (!w || w->isUnloaded()) return;
    w->setDataSet(data);
    if (!plot_.replotSelected()) w->clearPlot(); // nothing of the old data set stays
}

ResultsWindow* ResultsWindowHolder::window() const {
    return window_;
}

void ResultsWindowHolder::closeIfOpen() {
    if (!window_ || window_->isUnloaded()) return;
    // close() runs the closing steps and deletes the window, shown or not.
    window_->close();
    delete window_.data();
}

} // namespace velmora
