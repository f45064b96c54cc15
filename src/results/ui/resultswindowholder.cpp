#include "results/ui/resultswindowholder.h"

#include "results/ui/resultswindow.h"

namespace velmora {

ResultsWindowHolder::ResultsWindowHolder(Toolkit& toolkit, const ProgramValues& app,
                                         MonitorData& data, PanelRangesReader panel,
                                         QObject* parent)
    : QObject(parent), toolkit_(toolkit), app_(app), data_(data), panel_(std::move(panel)) {}

ResultsWindowHolder::~ResultsWindowHolder() {
    delete window_.data();
}

ResultsWindow* ResultsWindowHolder::ensure() {
    // A window the user just closed is deleted later; it no longer counts.
    if (window_ && window_->isUnloaded()) window_ = nullptr;
    if (!window_) {
        window_ = new ResultsWindow(toolkit_, app_, data_, memory_, panel_);
        window_->setAttribute(Qt::WA_DeleteOnClose);
        emit windowCreated(window_);
    }
    return window_;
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
