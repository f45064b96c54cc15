/*
 * Drives the results window through its holder. Each call obtains the window with holder_.ensure()
 * before touching it. showOwn switches the holder back to the view's own data set and tells the
 * ownShown_ callback only when that is a real switch.
 */
#include "app/resultswindowview.h"

#include "results/ui/resultswindow.h"
#include "results/ui/resultswindowholder.h"
#include "results/ui/richtextbox.h"

namespace velmora {

void ResultsWindowView::showOwn() {
    // Compared by address, so an equal but separate data set still counts as a switch.
    if (&holder_.dataSet() == &own_) return;
    holder_.setDataSet(own_);
    if (ownShown_) ownShown_();
}

void ResultsWindowView::openAndClearPlot() {
    showOwn();
    holder_.ensure()->clearPlot();
    // The selected column returns to 0 with each cleared plot.
    holder_.selection().selectedColumn = 0;
}

std::int16_t ResultsWindowView::maxTitleLength() const {
    return holder_.selection().maxTitleLength;
}

std::int16_t ResultsWindowView::selectedColumn() const {
    return holder_.selection().selectedColumn;
}

void ResultsWindowView::setMaxTitleLength(std::int16_t width) {
    holder_.selection().maxTitleLength = width;
}

void ResultsWindowView::replaceText(const QString& text) {
    showOwn();
    holder_.ensure()->rTB()->setText(text);
}

// Unlike replaceText, this does not call showOwn, so the text goes into whichever data set's
// window is shown.
void ResultsWindowView::appendTable(const QString& text, const std::vector<ColouredRange>& ranges) {
    RichTextBox* box = holder_.ensure()->rTB();
    box->append(text);
    box->applyRanges(ranges);
}

void ResultsWindowView::startOpenCsvTimer() {
    // Called after each header build: the view resets once the header shows.
    ResultsWindow* w = holder_.ensure();
    w->markNewResults();
    w->startOpenCsvTimer();
}

void ResultsWindowView::showNormalAndRaise() {
    holder_.ensure()->showNormalAndRaise();
}

void ResultsWindowView::selectAndFocus(int start, int length) {
    ResultsWindow* w = holder_.ensure();
    // Start is set before length.
    w->rTB()->setSelectionStart(start);
    w->rTB()->setSelectionLength(length);
    w->focusResultsText();
}

void ResultsWindowView::setDotDescCaptions(const std::array<QString, 5>& captions) {
    holder_.ensure()->setDotDescCaptions(captions);
}

} // namespace velmora
