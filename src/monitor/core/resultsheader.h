#pragma once
// The results header: reads the parameter boxes for a new file (or an APPLY),
// decides what the data allow, sizes the derived series and builds the two
// header lines of the results text.

#include "common/core/numbertext.h"
#include "monitor/core/monparms.h"
#include "series/core/monitordata.h"

#include <string>
#include <vector>

namespace velmora {

// What the results window must do after the header build.
struct ResultsHeaderOutcome {
    // Texts to show, in this order, each in a message box with an OK button.
    std::vector<std::string> messages;
    // Replace the whole results text by data.headerText (dropping its colours).
    bool replaceResultsText = false;
    // The parameter check refused the boxes (its message is the only one).
    bool checkFailed = false;
    // Every header build wants the results
    // window's openCSVtimer started.
};

// Builds the results header for the file in `data` (rowCount, columnCount,
// csvKind, csvStem and csvFileDate, the caller's date text, must be set).
// First runs validateMonParams on the boxes; when it refuses, its message is
// returned, nothing else changes and usableIters becomes 0, so the file is
// treated like one with too little data. Otherwise reads maIters, orsiIters and
// rangeFractions from the boxes, takes the applied copies, sets usableIters and:
// - usableIters >= orsiIters: the "Showing" line;
// - 1 <= usableIters < orsiIters: the "You wanted" line, orsiIters := usableIters;
// - usableIters < 1: the not-enough-data message, maIters back to its earlier
//   value, header and derived series unchanged.
// In the first two cases the derived series are sized (sizeDerived, analysed
// columns of csvKind), headerText and headerLength (characters as shown) are
// set and the results text is to be replaced.
ResultsHeaderOutcome DoResultsHeader(MonitorData& data, const MonitorBoxTexts& boxes,
                                     const Separators& sep);

// The header of a data set that was given a header by DoResultsHeader and has
// since gained rows, with the same parameters: the "Showing" line again, with
// the new rowCount (and csvFileDate) in the first line; the derived series are
// not touched. Only when the ORSI window was not shrunk then, as more rows do
// not change it; returns false, changing nothing, otherwise (build it anew).
bool rebuildHeaderForMoreRows(MonitorData& data);

// The message of the monitoring cycle for a file shorter than the ORSI window.
std::string shortFileMessage(std::int32_t rowsRead, std::int32_t orsiIters);

} // namespace velmora
