#pragma once
// The word around the caret in the results text: the blank-delimited run of
// characters that a click into a table line selects. Positions count
// characters of the text as stored (CR LF = two), from 0.

#include <cstdint>
#include <string_view>

namespace velmora {

struct WordSelection {
    std::int32_t start = 0, length = 0;
    bool operator==(const WordSelection&) const = default;
};

// selectClickedWord: scanning back from the caret, the word starts after a
// blank or a line feed; scanning forward, it ends before a blank or a carriage
// return, or at the end of the text. A caret between two delimiters gives an
// empty selection at the caret; a caret at the start of a text that begins
// with a blank selects the whole text. Total: a caret outside the text is
// taken at its nearer end.
WordSelection selectClickedWord(std::u32string_view text, std::int32_t caret);

} // namespace velmora
