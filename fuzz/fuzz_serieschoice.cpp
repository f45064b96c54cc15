// The series choice of the results text. Input: byte 0 picks the selection
// colour (one of the five bands, grey or white) and the name chosen before;
// bytes 1-2 the selection start (signed), byte 3 its length (signed), byte 4
// the longest title length, bytes 5-6 and 7 the earlier highlight, then the
// results text, one character per byte. The column titles are the first words
// of the text's lines, so a line's own title is there to be found. Each input
// is chosen twice: with the selection as given and with the word a click at
// its start selects, as the click handler does.
#include "fuzzsupport.h"
#include "results/core/serieschoice.h"
#include "results/core/wordselect.h"

#include <algorithm>
#include <charconv>
#include <cstring>

using namespace velmora;
using namespace velmora::fuzz;

namespace {

const std::array<Rgb, 5> kBands{
    {{0, 192, 0}, {0, 192, 192}, {0, 0, 255}, {255, 128, 255}, {255, 0, 0}}};
constexpr std::int32_t kRowCount = 1234;

std::string narrow(std::u32string_view s) {
    std::string out;
    for (char32_t c : s)
        out.push_back(c == U'\r' ? '<' : c == U'\n' ? '>' : static_cast<char>(c));
    return out;
}

// The first blank-delimited word of every CR LF line: "Time" first, as the
// first column of a result file, and [0] unused.
std::vector<std::string> titlesOf(std::u32string_view text) {
    std::vector<std::string> titles{"", "Time"};
    std::size_t from = 0;
    while (from <= text.size() && titles.size() < 64) {
        std::size_t end = text.find(U"\r\n", from);
        if (end == std::u32string_view::npos) end = text.size();
        const std::u32string_view line = text.substr(from, end - from);
        const std::size_t a = line.find_first_not_of(U' ');
        if (a != std::u32string_view::npos) {
            const std::size_t b = std::min(line.find(U' ', a), line.size());
            titles.push_back(narrow(line.substr(a, b - a)));
        }
        from = end + 2;
    }
    return titles;
}

// The iteration of a table cell, read by from_chars: "<digits>_<x>%at<digits>i".
std::optional<std::int32_t> cellIteration(std::string_view sel) {
    const std::size_t at = sel.find("%at");
    if (at == std::string_view::npos || sel.find('_') > at || sel.size() < at + 5 ||
        sel.back() != 'i' || sel.find("at") != at + 1)
        return std::nullopt;
    const std::string_view digits = sel.substr(at + 3, sel.size() - at - 4);
    if (digits.size() > 9 ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    std::int32_t v = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), v);
    return v;
}

void checkChoice(const SeriesChoiceInput& in) {
    const SeriesChoice out = chooseSeriesText(in);
    const std::u32string_view text(in.text);
    const auto len = static_cast<std::int64_t>(text.size());
    const std::int64_t s0 = std::clamp<std::int64_t>(in.selectionStart, 0, len);
    const std::int64_t l0 = std::clamp<std::int64_t>(in.selectionLength, 0, len - s0);
    const std::string selected =
        narrow(text.substr(static_cast<std::size_t>(s0), static_cast<std::size_t>(l0)));
    const std::string detail = "sel " + std::to_string(in.selectionStart) + "+" +
                               std::to_string(in.selectionLength) + ": " + narrow(text);

    // The band: the first whose colour the selection has.
    const auto band =
        std::find(in.bandColours.begin(), in.bandColours.end(), in.selectionBackground);
    check(out.clickedBand == (band == in.bandColours.end() ? -1 : band - in.bandColours.begin()),
          "clicked band is not the first of the selection's colour", detail);

    // The name: kept, or the title of a column or a known one, that the text holds.
    if (out.selectedSeriesName != in.selectedSeriesName) {
        const bool aTitle =
            std::find(in.columnTitles.begin() + std::min<std::size_t>(2, in.columnTitles.size()),
                      in.columnTitles.end(), out.selectedSeriesName) != in.columnTitles.end();
        const bool known = std::find(knownSeriesNames.begin(), knownSeriesNames.end(),
                                     out.selectedSeriesName) != knownSeriesNames.end();
        check(aTitle || known, "chosen name is neither a column title nor a known name",
              out.selectedSeriesName);
        check(narrow(text).find(out.selectedSeriesName) != std::string::npos,
              "chosen name is not in the text", detail);
    }

    // The column: the first from 2 whose title is exactly the name.
    const std::int64_t lastColumn = std::min<std::int64_t>(
        in.columnCount, static_cast<std::int64_t>(in.columnTitles.size()) - 1);
    std::int32_t expected = -1;
    for (std::int32_t j = 2; j <= lastColumn && !out.selectedSeriesName.empty(); ++j)
        if (in.columnTitles[static_cast<std::size_t>(j)] == out.selectedSeriesName) {
            expected = j;
            break;
        }
    check(out.column == expected, "chosen column is not the first of that title", detail);

    // The iteration: the row count for a single blank, a cell's own digits,
    // and never below 0 unless the selection holds a sign or a &H / &O form.
    if (selected == " ") {
        check(out.iteration == in.rowCount, "a blank does not give the row count", detail);
    } else if (const auto it = cellIteration(selected)) {
        check(out.iteration == *it, "a cell gives another iteration", detail);
    } else if (selected.find_first_of("-&") == std::string::npos) {
        check(out.iteration >= 0, "a negative iteration from a selection without a sign", detail);
    }

    // The highlights lie in the text.
    const TextRange& c = out.current;
    check(c.start >= 0 && c.length >= 0 && c.start + static_cast<std::int64_t>(c.length) <= len,
          "current highlight outside the text", detail);
    if (out.greyEarlier) {
        check(in.highlightStart != 0 && in.highlightLength != 0,
              "greyed without an earlier highlight", detail);
        const TextRange& e = out.earlier;
        check(e.start >= 0 && e.length >= 0 && e.start + static_cast<std::int64_t>(e.length) <= len,
              "earlier highlight outside the text", detail);
    }

    // The title field starts on the line of the selection's last character:
    // after a CR LF, with no CR LF from there to the selection's end.
    if (selected != " " && c.start >= 3 && c.start < len) {
        const auto at = [&](std::int64_t i) { return text[static_cast<std::size_t>(i)]; };
        check(at(c.start - 3) == U'\r' && at(c.start - 2) == U'\n',
              "title field does not start after a line end", detail);
        for (std::int64_t i = c.start - 2; i + 1 < s0 + l0; ++i)
            check(!(at(i) == U'\r' && at(i + 1) == U'\n'),
                  "title field not on the selection's line", detail);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 8) return 0;
    SeriesChoiceInput in;
    const std::uint8_t pick = data[0];
    in.bandColours = kBands;
    const int colour = pick & 7;
    in.selectionBackground = colour < 5    ? kBands[static_cast<std::size_t>(colour)]
                             : colour == 5 ? Rgb{222, 222, 222}
                                           : Rgb{255, 255, 255};
    std::int16_t v16 = 0;
    std::memcpy(&v16, data + 1, 2);
    in.selectionStart = v16;
    in.selectionLength = static_cast<std::int8_t>(data[3]);
    in.maxTitleLength = static_cast<std::int8_t>(data[4]);
    std::memcpy(&v16, data + 5, 2);
    in.highlightStart = v16;
    in.highlightLength = static_cast<std::int8_t>(data[7]);
    in.rowCount = kRowCount;
    in.selectedSeriesName = (pick & 8) ? std::string(knownSeriesNames[pick >> 4]) : "";
    for (std::size_t i = 8; i < size; ++i)
        in.text.push_back(data[i]);
    in.columnTitles = titlesOf(in.text);
    // Now and then a column count below the titles there are.
    in.columnCount = static_cast<std::int16_t>(in.columnTitles.size() - 1 - ((pick >> 7) & 1));

    checkChoice(in);
    const WordSelection w = selectClickedWord(in.text, in.selectionStart);
    in.selectionStart = w.start;
    in.selectionLength = w.length;
    checkChoice(in);
    return 0;
}
