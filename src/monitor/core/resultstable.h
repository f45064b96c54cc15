#pragma once
// The results table: one line per analysed column with its title and seven
// result cells aligned on their "_", and the coloured ranges of the band cells.

#include "common/core/rgb.h"
#include "series/core/monitordata.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace velmora {

// A stretch of the results text to colour. Positions are characters of the
// whole text as shown (CR LF = 2).
struct ColouredRange {
    std::int32_t start = 0;
    std::int32_t length = 0;
    Rgb background;
    bool whiteText = false;
    bool operator==(const ColouredRange&) const = default;
};

// The background colours of pTB(0)..pTB(4) as the panel is designed.
constexpr std::array<Rgb, 5> designBandColours{
    {{0, 192, 0}, {0, 192, 192}, {0, 0, 255}, {255, 128, 255}, {255, 0, 0}}};

// The caption of a range's dot in the results window's legend, from the text
// of its range box as typed: "1st " + text + "% stable iteration".
std::string stableIterationCaption(const std::string& rangeText);

struct ResultsTableText {
    std::string text; // to append to the results text
    std::vector<ColouredRange> ranges;
    // The width of the title column the table used (see writeResultsTable).
    std::int16_t maxTitleLength = 0;
};

// The table for the analysed columns first..last from bandCellText. The title
// column is `maxTitleLength` wide, raised to the longest title of these
// columns (it never shrinks); the width used comes back with the table.
// `textBefore` is the length (characters as shown) of the results text the table
// is appended to. Cell c (1..5) that is not blank takes the background of
// pTB(5 - c) from `boxColours`, cell 3 also white text.
ResultsTableText writeResultsTable(const MonitorData& data, int first, int last,
                                   std::int32_t textBefore, std::int16_t maxTitleLength,
                                   const std::array<Rgb, 5>& boxColours = designBandColours);

} // namespace velmora
