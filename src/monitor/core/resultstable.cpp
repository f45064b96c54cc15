/*
 * Lays out the results table as text, with every title padded to one width and the seven cells of
 * each line aligned on their "_" across all lines. A first pass over the cells finds, per cell
 * index, the widest part on each side of "_". The second pass pads each cell to those widths and
 * appends it. Positions are counted in shown characters from textBefore, so each coloured range
 * points into the whole results text.
 */
#include "monitor/core/resultstable.h"

#include "monitor/core/shownlength.h"

#include <algorithm>
#include <limits>

namespace velmora {

std::string stableIterationCaption(const std::string& rangeText) {
    return "1st " + rangeText + "% stable iteration";
}

namespace {

// Position from 1 of the first "_" in characters; 0 when there is none.
std::int32_t underscorePosition(const std::string& cell) {
    const auto p = cell.find('_');
    // The position counts characters as shown up to the "_", so a multi-byte character before it
    // counts once, as the coloured ranges need.
    return p == std::string::npos ? 0 : shownLength(std::string_view(cell).substr(0, p)) + 1;
}

} // namespace

ResultsTableText writeResultsTable(const MonitorData& data, int first, int last,
                                   std::int32_t textBefore, std::int16_t maxTitleLength,
                                   const std::array<Rgb, 5>& boxColours) {
    ResultsTableText out;
    // A column index beyond the titles gets an empty title, so it still gets a padded title field.
    auto title = [&](int k) -> const std::string& {
        static const std::string none;
        return static_cast<std::size_t>(k) < data.columnTitles.size()
                   ? data.columnTitles[static_cast<std::size_t>(k)]
                   : none;
    };

    for (int k = first; k <= last; ++k) {
        const std::int32_t len = shownLength(title(k));
        if (len > maxTitleLength)
            maxTitleLength = static_cast<std::int16_t>(
                std::min<std::int32_t>(len, std::numeric_limits<std::int16_t>::max()));
    }

    // Widest value part (left of "_") and spread part (right of it) per cell index.
    std::int32_t left[7] = {};
    std::int32_t right[7] = {};
    for (int c = 0; c < 7; ++c) {
        for (int k = first; k <= last; ++k) {
            const std::string& cell = data.cell(k, c);
            const std::int32_t p = underscorePosition(cell);
            // For example, cells "1.5_0.2" (p 4, length 7) and "12.25_1" (p 6, length 7) give left
            // 5 and right 3.
            left[c] = std::max(left[c], p - 1);
            right[c] = std::max(right[c], shownLength(cell) - p);
        }
    }

    std::int32_t pos = textBefore;
    auto append = [&](const std::string& s) {
        out.text += s;
        pos += shownLength(s);
    };
    for (int k = first; k <= last; ++k) {
        const std::string& t = title(k);
        append("  " + t +
               std::string(static_cast<std::size_t>(
                               std::max<std::int32_t>(0, maxTitleLength - shownLength(t))),
                           ' ') +
               " ");
        for (int c = 0; c < 7; ++c) {
            const std::string& cell = data.cell(k, c);
            const std::int32_t p = underscorePosition(cell);
            const std::int32_t len = shownLength(cell);
            // With the widths above, "1.5_0.2" gets two spaces before it and none after, and
            // "12.25_1" none before and two after; both become 9 wide with "_" as the sixth
            // character.
            const std::string aligned =
                std::string(static_cast<std::size_t>(left[c] - (p - 1)), ' ') + cell +
                std::string(static_cast<std::size_t>(right[c] - (len - p)), ' ');
            // Recorded before the append so pos is the cell's start; the length includes the
            // padding, and cell 1 takes boxColours[4] while cell 5 takes boxColours[0].
            if (c >= 1 && c <= 5 && !cell.empty())
                out.ranges.push_back({pos, shownLength(aligned),
                                      boxColours[static_cast<std::size_t>(5 - c)], c == 3});
            append(aligned + " ");
        }
        append("\r\n");
    }
    append("\r\n");
    out.maxTitleLength = maxTitleLength;
    return out;
}

} // namespace velmora
