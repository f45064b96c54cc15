#pragma once
// What the results window has chosen in the data set it shows: the column
// drawn and its cursor, the series name, the highlighted title in the results
// text, the band of the last picked cell, and where the mouse last hovered.
// It belongs to the window, not to the data set: a data set is only read by
// the window, and one window may show several in turn.

#include <cstdint>
#include <string>

namespace velmora {

struct ResultsSelection {
    std::int16_t selectedColumn = 0; // the column drawn; 0 = none
    std::int32_t cursorIter = 0;     // the iteration the cursor read-out stands on
    std::string selectedSeriesName;  // display name of the chosen series
    // The width of the title column of the results table: the longest title
    // written so far. Both the table text and the series choice read it; it
    // only grows, for the life of the program.
    std::int16_t maxTitleLength = 0;
    std::int32_t clickedBand = 0;                         // band of the picked cell, -1 when none
    std::int32_t highlightStart = 0, highlightLength = 0; // the yellow title
    float plotMouseX = 0;                                 // x of the last hover; 0 when not set
};

} // namespace velmora
