#pragma once
// What the monitoring cycle and the APPLY button do to the results window. The
// program reaches the real window through ResultsWindowView; each call opens
// the window first when it is not open (as any reference to it would).

#include "monitor/core/resultstable.h"

#include <QString>

#include <array>
#include <cstdint>
#include <vector>

namespace velmora {

class ResultsView {
  public:
    virtual ~ResultsView() = default;

    // Opens the window if needed, clears what is drawn on its plot and drops
    // the selected column (a new file is being read).
    virtual void openAndClearPlot() = 0;
    // The width of the results table's title column that the window keeps
    // (it only grows), and the width a new table used. Neither opens the window.
    virtual std::int16_t maxTitleLength() const = 0;
    virtual void setMaxTitleLength(std::int16_t width) = 0;
    // The column of the series drawn (0: none). Does not open the window.
    virtual std::int16_t selectedColumn() const = 0;
    // Replaces the whole results text (and with it every colour).
    virtual void replaceText(const QString& text) = 0;
    // Appends the results table in the default format, then colours its ranges
    // (positions in characters of the whole text, CR LF = 2).
    virtual void appendTable(const QString& text, const std::vector<ColouredRange>& ranges) = 0;
    // A new results header was built: starts the one-shot view reset.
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
