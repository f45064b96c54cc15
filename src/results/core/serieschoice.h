#pragma once
// The series choice of the results text as text logic alone: from the text,
// the current selection and its background to the chosen column and
// iteration, the picked band and the ranges to highlight. The results window
// applies what it returns to its text box and draws. Positions count
// characters of the text as shown, from 0 (CR LF = two characters).

#include "common/core/rgb.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// A table line chooses the column titled exactly as its title field (trimmed).
// Only when no column has that title is the line recognised by these names,
// in the order they are searched: longer names before the names they contain.
extern const std::array<std::string_view, 26> knownSeriesNames;

// The title highlight of the current choice, and of the choice before it.
constexpr Rgb currentChoiceColour{255, 255, 0};
constexpr Rgb earlierChoiceColour{222, 222, 222};

struct SeriesChoiceInput {
    std::u32string text; // the whole results text
    std::int32_t selectionStart = 0;
    std::int32_t selectionLength = 0;
    Rgb selectionBackground;        // background of the selection
    std::array<Rgb, 5> bandColours; // backgrounds of the range boxes
    std::int32_t highlightStart = 0, highlightLength = 0;
    std::int16_t maxTitleLength = 0;
    std::int32_t rowCount = 0;
    std::string selectedSeriesName;        // the name chosen before
    std::vector<std::string> columnTitles; // [k] for k = 1..columnCount
    std::int16_t columnCount = 0;
};

struct TextRange {
    std::int32_t start = 0, length = 0;
    bool operator==(const TextRange&) const = default;
};

struct SeriesChoice {
    std::int32_t clickedBand = -1; // the band whose colour the selection has, or -1
    std::int32_t iteration = 0;
    std::int32_t column = -1;       // 2..columnCount, or -1 when none matches
    std::string selectedSeriesName; // the name found, or the earlier one
    bool greyEarlier = false;       // colour `earlier` light grey first
    TextRange earlier;              // both ranges lie within the text, as the text box keeps them
    TextRange current;              // the title field, coloured yellow
    // Afterwards: highlightStart/Length = current; an empty selection at current.start.
};

SeriesChoice chooseSeriesText(const SeriesChoiceInput& in);

} // namespace velmora
