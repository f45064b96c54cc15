#include "results/core/serieschoice.h"

#include "common/core/numbertext.h"

#include <algorithm>
#include <cmath>

namespace velmora {

const std::array<std::string_view, 26> knownSeriesNames{"PRESSURE_FORCE_X",
                                                        "PRESSURE_FORCE_Y",
                                                        "PRESSURE_FORCE_Z",
                                                        "VISCOUS_FORCE_X",
                                                        "VISCOUS_FORCE_Y",
                                                        "VISCOUS_FORCE_Z",
                                                        "FORCE_COEFFICIENT_CLF",
                                                        "FORCE_COEFFICIENT_CLR",
                                                        "FORCE_COEFFICIENT_CD",
                                                        "FORCE_COEFFICIENT_CL",
                                                        "Ux",
                                                        "Uy",
                                                        "Uz",
                                                        "p",
                                                        "k",
                                                        "w",
                                                        "T1",
                                                        "T2",
                                                        "T3",
                                                        "T4",
                                                        "PRESSURE_MOMENT_X",
                                                        "PRESSURE_MOMENT_Y",
                                                        "PRESSURE_MOMENT_Z",
                                                        "VISCOUS_MOMENT_X",
                                                        "VISCOUS_MOMENT_Y",
                                                        "VISCOUS_MOMENT_Z"};

namespace {

// The names and numbers of the table are ASCII; anything else is dropped.
std::string ascii(std::u32string_view s) {
    std::string out;
    out.reserve(s.size());
    for (char32_t c : s)
        out.push_back(c < 0x80 ? static_cast<char>(c) : '\x7f');
    return out;
}

// A range as the text box keeps it when it is selected: the start within the
// text, the length up to its end. The title field of the text's last line
// (maxTitleLength + 2 past a short line) or of a text without a line break
// (from its third character) reaches beyond the text; the earlier highlight
// may be of a longer text than the one shown now. What is returned is stored
// as the highlight and greyed at the next choice, so it is the range as shown.
TextRange inText(std::int64_t start, std::int64_t length, std::int64_t textLength) {
    const std::int64_t s = std::clamp<std::int64_t>(start, 0, textLength);
    const std::int64_t l = std::clamp<std::int64_t>(length, 0, textLength - s);
    return {static_cast<std::int32_t>(s), static_cast<std::int32_t>(l)};
}

// UTF-8 of a piece of the shown text, so it compares with the column titles.
std::string utf8(std::u32string_view s) {
    std::string out;
    out.reserve(s.size());
    for (char32_t c : s) {
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

// The title field of a table line (the line from its first character): the
// blank before the title, the title padded to maxTitleLength and the blank
// after it, trimmed of blanks at both ends. Blanks inside a title ("POx (N)")
// stay.
std::string titleField(std::u32string_view line, std::int16_t maxTitleLength) {
    if (line.empty()) return {};
    std::u32string_view field =
        line.substr(1, static_cast<std::size_t>(std::max<std::int16_t>(maxTitleLength, 0)) + 2);
    while (!field.empty() && field.front() == U' ')
        field.remove_prefix(1);
    while (!field.empty() && field.back() == U' ')
        field.remove_suffix(1);
    return utf8(field);
}

// The first series column (2..columnCount) titled exactly `title`, or -1.
std::int32_t columnTitled(const SeriesChoiceInput& in, const std::string& title) {
    if (title.empty()) return -1;
    for (int j = 2; j <= in.columnCount; ++j)
        if (static_cast<std::size_t>(j) < in.columnTitles.size() &&
            in.columnTitles[static_cast<std::size_t>(j)] == title)
            return j;
    return -1;
}

std::int32_t iterationOf(std::string_view text) {
    const double v = leadingNumber(text);
    return roundToInt32(v).value_or(0);
}

} // namespace

SeriesChoice chooseSeriesText(const SeriesChoiceInput& in) {
    SeriesChoice out;
    out.selectedSeriesName = in.selectedSeriesName;
    const auto textLength = static_cast<std::int64_t>(in.text.size());
    const std::int64_t selStart0 = std::clamp<std::int64_t>(in.selectionStart, 0, textLength);
    const std::int64_t selLength0 =
        std::clamp<std::int64_t>(in.selectionLength, 0, textLength - selStart0);
    const std::u32string_view text(in.text);
    const std::string selected = ascii(
        text.substr(static_cast<std::size_t>(selStart0), static_cast<std::size_t>(selLength0)));

    for (int i = 0; i < 5; ++i)
        if (in.selectionBackground == in.bandColours[static_cast<std::size_t>(i)]) {
            out.clickedBand = i;
            break;
        }

    // The iteration: the number two characters after "at" (the digits of a
    // cell before its closing "i"), else from the selection's second character.
    const std::size_t atPos = selected.find("at");
    if (atPos != std::string::npos)
        out.iteration = iterationOf(std::string_view(selected).substr(atPos + 2));
    else
        out.iteration = selected.size() > 1 ? iterationOf(std::string_view(selected).substr(1)) : 0;

    // The line start: the last CR LF that begins before the last selected
    // character (1-based positions; p = 0 when there is none).
    const std::int64_t n = selStart0 + selLength0;
    std::int64_t p = 0;
    for (std::int64_t k = n - 1; k >= 1; --k) {
        // Character k (from 1) is text[k - 1].
        if (k < textLength && text[static_cast<std::size_t>(k - 1)] == U'\r' &&
            text[static_cast<std::size_t>(k)] == U'\n') {
            p = k;
            break;
        }
    }

    std::int64_t selStart = selStart0;
    std::int64_t selLength = selLength0;
    if (selected != " ")
        selStart = p + 2; // the blank before the title
    else
        out.iteration = in.rowCount;

    if (p > 0) {
        // The line from its first character (position selStart from 1) to the
        // next CR LF; empty when none follows.
        std::u32string_view line;
        const std::int64_t from = selStart - 1;
        if (from >= 0 && from <= textLength) {
            const std::size_t end = text.find(U"\r\n", static_cast<std::size_t>(from));
            if (end != std::u32string_view::npos)
                line = text.substr(static_cast<std::size_t>(from),
                                   end - static_cast<std::size_t>(from));
        }
        selLength = static_cast<std::int64_t>(in.maxTitleLength) + 2;
        if (in.highlightStart != 0 && in.highlightLength != 0) {
            out.greyEarlier = true;
            out.earlier = inText(in.highlightStart, in.highlightLength, textLength);
        }
        // The line's own title first: a title that merely holds a known name
        // ("epsilon" holds "p") must not choose that name's column.
        const std::string field = titleField(line, in.maxTitleLength);
        if (columnTitled(in, field) != -1) {
            out.selectedSeriesName = field;
        } else {
            const std::string lineText = ascii(line);
            for (std::string_view name : knownSeriesNames)
                if (lineText.find(name) != std::string::npos) {
                    out.selectedSeriesName = std::string(name);
                    break;
                }
        }
    }

    out.column = columnTitled(in, out.selectedSeriesName);

    out.current = inText(selStart, selLength, textLength);
    return out;
}

} // namespace velmora
