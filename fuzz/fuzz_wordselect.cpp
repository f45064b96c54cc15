// The word a click selects in the results text: bytes 0-1 are the caret (a
// signed 16-bit value, so carets before and beyond the text occur), the rest
// the text, one character per byte. The selection must lie inside the text
// and be exactly the run around the caret that its delimiters bound: no blank
// or line feed between its start and the caret, no blank or carriage return
// from the caret to its end, and a delimiter (or a text end) on either side.
// A caret outside the text acts as at its nearer end. Small texts are checked
// at every caret.
#include "fuzzsupport.h"
#include "results/core/wordselect.h"

#include <cstring>
#include <string>

using namespace velmora;
using namespace velmora::fuzz;

namespace {

std::string shown(std::u32string_view text, std::int32_t caret) {
    std::string s = "caret " + std::to_string(caret) + ": ";
    for (char32_t c : text)
        s.push_back(c == U'\r' ? '<' : c == U'\n' ? '>' : static_cast<char>(c));
    return s;
}

void checkAt(std::u32string_view text, std::int32_t caret) {
    const auto len = static_cast<std::int64_t>(text.size());
    const WordSelection w = selectClickedWord(text, caret);
    const auto at = [&](std::int64_t i) { return text[static_cast<std::size_t>(i)]; };
    // The text is shown only when a check fails: building it for every check
    // would cost more than the routine.
    const auto expect = [&](bool ok, const char* what) {
        if (!ok) failed(what, shown(text, caret));
    };
    const std::int64_t start = w.start;
    const std::int64_t end = start + w.length;
    expect(w.start >= 0 && w.length >= 0 && end <= len, "selection outside the text");
    const std::int64_t s = caret < 0 ? 0 : caret > len ? len : caret;
    if (s != caret)
        expect(w == selectClickedWord(text, static_cast<std::int32_t>(s)),
               "a caret outside the text is not taken at its nearer end");

    // The one whole-text case: the caret at 0 and the text opening with the
    // delimiter that would end the word before its first character.
    if (s == 0 && len > 0 && (text[0] == U' ' || text[0] == U'\r')) {
        expect(start == 0 && end == len, "caret at 0 before a delimiter: not the whole text");
        return;
    }
    expect(start <= s && s <= end, "the selection does not hold the caret");
    for (std::int64_t i = start; i < s; ++i)
        expect(at(i) != U' ' && at(i) != U'\n', "a blank or LF before the caret in the word");
    for (std::int64_t i = s; i < end; ++i)
        expect(at(i) != U' ' && at(i) != U'\r', "a blank or CR after the caret in the word");
    expect(start == 0 || at(start - 1) == U' ' || at(start - 1) == U'\n',
           "the word does not start after a delimiter");
    expect(end == len || at(end) == U' ' || at(end) == U'\r',
           "the word does not end before a delimiter");
    // So a word runs across a line end only from a caret between CR and LF.
    for (std::int64_t i = start; i + 1 < end; ++i)
        if (at(i) == U'\r' && at(i + 1) == U'\n')
            expect(s == i + 1, "a word runs across a line end");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    std::int16_t caret = 0;
    std::memcpy(&caret, data, sizeof caret);
    std::u32string text;
    text.reserve(size - 2);
    for (std::size_t i = 2; i < size; ++i)
        text.push_back(data[i]);

    checkAt(text, caret);
    if (text.size() <= 512)
        for (std::int32_t c = -1; c <= static_cast<std::int32_t>(text.size()) + 1; ++c)
            checkAt(text, c);
    return 0;
}
