#include "results/ui/textclickhandler.h"

#include "results/core/wordselect.h"
#include "results/ui/plotactions.h"
#include "results/ui/resultswindow.h"
#include "results/ui/richtextbox.h"
#include "results/ui/stdscrollbar.h"
#include "series/core/monitordata.h"

#include <QTimer>

namespace velmora {

TextClickHandler::TextClickHandler(ResultsWindow& window, MonitorData& data, PlotMouseState& state,
                                   const PlotActions& actions)
    : QObject(&window), window_(window), data_(data), state_(state), actions_(actions) {
    RichTextBox* text = window.rTB();
    connect(text, &RichTextBox::clicked, this, [this] {
        if (doubleClickRelease_) {
            doubleClickRelease_ = false;
            return;
        }
        click();
    });
    connect(text, &RichTextBox::doubleClicked, this, [this] { doubleClickRelease_ = true; });
    connect(window.rTBclickTimer(), &QTimer::timeout, this, &TextClickHandler::tick);
}

void TextClickHandler::click() {
    QTimer* timer = window_.rTBclickTimer();
    if (!timer->isActive()) timer->start();
}

void TextClickHandler::selectClickedWord() {
    RichTextBox* text = window_.rTB();
    const WordSelection w =
        velmora::selectClickedWord(text->text().toStdU32String(), text->selectionStart());
    text->setSelectionStart(w.start);
    text->setSelectionLength(w.length);
}

void TextClickHandler::tick() {
    window_.rTBclickTimer()->stop(); // one run per click
    selectClickedWord();
    std::int32_t column = -1;
    std::int32_t iteration = -1;
    if (actions_.chooseSeries) actions_.chooseSeries(column, iteration);
    if (column == -1 || iteration == -1) return;

    window_.SetToAllData();
    if (!window_.lPBscroll() || !window_.rPBscroll()) return;
    std::int32_t lo = window_.lPBscroll()->HMin();
    std::int32_t hi = window_.rPBscroll()->HMax();
    const std::int32_t band = data_.clickedBand;
    const std::int32_t jump = band >= 0 && band <= 4 ? data_.bandJump(column, band) : 0;
    const auto redraw = textClickRedraw(column, iteration, state_.hoverIter, band, jump, lo, hi);
    if (!redraw || !actions_.replotSeries) return;
    if (redraw->plotMouseXToOne) data_.plotMouseX = 1.0F;
    std::int16_t col = redraw->request.column;
    if (redraw->cursorIsHoverIter) {
        // The redraw writes the cursor it used back into hoverIter.
        actions_.replotSeries(col, state_.hoverIter, lo, hi);
    } else {
        std::int32_t cursor = redraw->request.cursor;
        actions_.replotSeries(col, cursor, lo, hi);
    }
}

} // namespace velmora
