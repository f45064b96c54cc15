/*
 * Turns clicks in the results text into a series choice. Each click starts the window's click
 * timer, and its tick widens the selection to the clicked word, asks actions_ for the series there
 * and replots it over the whole range.
 */
#include "results/ui/textclickhandler.h"

#include "results/core/resultsselection.h"
#include "results/core/wordselect.h"
#include "results/ui/plotactions.h"
#include "results/ui/resultswindow.h"
#include "results/ui/richtextbox.h"
#include "results/ui/stdscrollbar.h"
#include "series/core/monitordata.h"

#include <QTimer>

namespace velmora {

TextClickHandler::TextClickHandler(ResultsWindow& window, PlotMouseState& state,
                                   const PlotActions& actions)
    : QObject(&window), window_(window), state_(state), actions_(actions) {
    RichTextBox* text = window.rTB();
    // A double click's release still emits clicked; the flag set by doubleClicked swallows it, so
    // the double click runs the tick once.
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
    // Clicks before the tick do not restart the timer, so they fold into one run.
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
    if (!actions_.chooseSeries) return;
    const SeriesPick pick = actions_.chooseSeries();
    // -1 in either field means nothing was picked; the widened selection stays.
    if (pick.column == -1 || pick.iteration == -1) return;

    // The bars are read only after SetToAllData, so lo and hi are their ends after that reset.
    window_.SetToAllData();
    if (!window_.lPBscroll() || !window_.rPBscroll()) return;
    const std::int32_t lo = window_.lPBscroll()->HMin();
    const std::int32_t hi = window_.rPBscroll()->HMax();
    const std::int32_t band = window_.selection().clickedBand;
    // Only bands 0 to 4 ask the data set for a jump; any other band, negative included, passes 0.
    const std::int32_t jump =
        band >= 0 && band <= 4 ? window_.dataSet().bandJump(pick.column, band) : 0;
    const auto redraw =
        textClickRedraw(pick.column, pick.iteration, state_.hoverIter, band, jump, lo, hi);
    if (!redraw || !actions_.replotSeries) return;
    if (redraw->plotMouseXToOne) window_.selection().plotMouseX = 1.0F;
    // plotMouseX is set before the replot so the redraw sees it; the request actually used may
    // differ from the one asked for, so the cursor is taken from it.
    const ViewRequest used = actions_.replotSeries(redraw->request);
    // The cursor of the last hover follows the redraw's.
    if (redraw->cursorIsHoverIter) state_.hoverIter = used.cursor;
}

} // namespace velmora
