#pragma once
// What the monitoring cycle and the APPLY button do to the results window. The
// program reaches the real window through ResultsWindowView; each call opens
// the window first when it is not open (as any reference to it would).

#include "monitor/core/resultstable.h"

#include <QString>

#include <array>
#include <vector>

namespace velmora {

class ResultsView {
  public:
    virtual ~ResultsView() = default;

    // Opens the window if needed and clears what is drawn on its plot.
    virtual void openAndClearPlot() = 0;
    // Replaces the whole results text (and with it every colour).
    virtual void replaceText(const QString& text) = 0;
    // Appends the results table in the default format, then colours its ranges
    // (positions in characters of the whole text, CR LF = 2).
    virtual void appendTable(const QString& text, const std::vector<ColouredRange>& ranges) = 0;
    // Starts the one-shot view reset that follows a new results header.
    virtual void startOpenCsvTimer() = 0;
    // Shows the window non-modal in the normal state.
    virtual void showNormalAndRaise() = 0;
    // Selects `length` characters of the results text from `start` and gives
    // the window the focus.
    virtual void selectAndFocus(int start, int length) = 0;
    // The legend captions dotDesc(0)..dotDesc(4).
    virtual void setDotDescCaptions(const std::array<QString, 5>& captions) = 0;
};

} // namespace velmora
