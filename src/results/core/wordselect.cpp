/*
 * Finds the blank-delimited word around a caret by 1-based scans back and forth, then returns its
 * 0-based start and length.
 */
#include "results/core/wordselect.h"

#include <algorithm>

namespace velmora {

WordSelection selectClickedWord(std::u32string_view text, std::int32_t caret) {
    const auto len = static_cast<std::int64_t>(text.size());
    const std::int64_t s = std::clamp<std::int64_t>(caret, 0, len);
    // Character k of the scans counts from 1: text[k - 1].
    std::int64_t start = 1;
    for (std::int64_t b = s; b >= 1; --b) {
        const char32_t c = text[static_cast<std::size_t>(b - 1)];
        if (c == U' ' || c == U'\n') {
            start = b + 1;
            break;
        }
    }
    std::int64_t end = len;
    for (std::int64_t f = s + 1; f <= len; ++f) {
        const char32_t c = text[static_cast<std::size_t>(f - 1)];
        if (c == U' ' || c == U'\r') {
            end = f - 1;
            break;
        }
    }
    // end is 0 only when the caret is 0 and the first character is a blank or CR.
    if (end == 0) end = len; // the delimiter was the first character
    // For example, "ab cd" with caret 4 finds the blank at 3, so start is 4; the end of text gives
    // end 5, and the result is start 3, length 2.
    return WordSelection{static_cast<std::int32_t>(start - 1),
                         static_cast<std::int32_t>(end - start + 1)};
}

} // namespace velmora
