#include "results/ui/resultswindowholder.h"

#include "common/ui/rgbcolour.h"
#include "monitor/core/resultstable.h"
#include "results/core/growthrefresh.h"
#include "results/core/serieschoice.h"
#include "results/ui/resultswindow.h"
#include "results/ui/richtextbox.h"

#include "series/core/monitordata.h"

#include <QScrollBar>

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
        connect(window_, &ResultsWindow::sourceChosen, this, &ResultsWindowHolder::sourceChosen);
        window_->showSourceRow(sourceRow_);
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

void ResultsWindowHolder::showNewDataSet(const MonitorData& data, const QString& text,
                                         const std::vector<ColouredRange>& ranges,
                                         std::int16_t maxTitleLength) {
    data_ = &data;
    ResultsWindow* w = ensure();
    w->setDataSet(data);
    w->clearPlot();
    selection_.selectedColumn = 0;
    // The width the source's table was written with: the series choice reads it.
    selection_.maxTitleLength = maxTitleLength;
    RichTextBox* box = w->rTB();
    box->setText(text);
    box->applyRanges(ranges);
    w->markNewResults();
    w->startOpenCsvTimer();
    w->showNormalAndRaise();
    // The first character of the first table line's title.
    box->setSelectionStart(data.headerLength + 2);
    box->setSelectionLength(1);
    w->focusResultsText();
    plot_.chooseFirstSeries();
}

void ResultsWindowHolder::showSourceRow() {
    ResultsWindow* w = window();
    if (w && !w->isUnloaded()) w->showSourceRow(sourceRow_);
}

void ResultsWindowHolder::refreshGrown(const QString& text,
                                       const std::vector<ColouredRange>& ranges,
                                       std::int16_t maxTitleLength) {
    if (refreshText(text, ranges, maxTitleLength)) plot_.refreshGrown();
}

void ResultsWindowHolder::refreshReplaced(const QString& text,
                                          const std::vector<ColouredRange>& ranges,
                                          std::int16_t maxTitleLength) {
    if (!refreshText(text, ranges, maxTitleLength)) return;
    ResultsWindow* w = window();
    w->markNewResults();
    w->startOpenCsvTimer();
    if (!plot_.replotSelected()) w->clearPlot(); // nothing of the old data set stays
}

bool ResultsWindowHolder::refreshText(const QString& text, const std::vector<ColouredRange>& ranges,
                                      std::int16_t maxTitleLength) {
    ResultsWindow* w = window();
    if (!w || w->isUnloaded()) return false;
    selection_.maxTitleLength = maxTitleLength;
    RichTextBox* box = w->rTB();
    const std::u32string before = box->text().toStdU32String();
    const std::u32string after = text.toStdU32String();
    const auto moved = [&](std::int32_t at) { return samePlaceInText(before, after, at); };
    const int vertical = box->verticalScrollBar()->value();
    const int horizontal = box->horizontalScrollBar()->value();
    const std::int32_t caret = box->selectionStart();
    const std::int32_t caretLength = box->selectionLength();

    box->setText(text);
    box->applyRanges(ranges);
    ResultsSelection& s = selection_;
    if (s.highlightLength > 0) {
        s.highlightStart = moved(s.highlightStart);
        box->setSelectionStart(s.highlightStart);
        box->setSelectionLength(s.highlightLength);
        box->setSelectionBackground(toQColor(currentChoiceColour));
    }
    box->setSelectionStart(moved(caret));
    box->setSelectionLength(caretLength);
    box->verticalScrollBar()->setValue(vertical);
    box->horizontalScrollBar()->setValue(horizontal);
    return true;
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
