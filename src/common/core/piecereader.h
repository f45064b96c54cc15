#pragma once
// A file read forwards in pieces through one reused buffer, handed on in runs
// of whole lines: large files are read without holding them whole, and a
// piece stays in the processor's cache while it is parsed.

#include "common/core/fileaccess.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace velmora {

// Bytes a file is read in when the reader does not say.
constexpr std::size_t defaultPieceBytes = std::size_t(1) << 20;

// What ends a line: an LF only, or also a CR (CR LF, LF and CR alike).
enum class LineEnds { lf, crOrLf };

// The length of the whole lines at the start of [p, p + n): up to the last
// line end. With crOrLf a CR at the very end waits for the byte after it (the
// LF of a CR LF may be in the next piece). 0 when no line ends there.
inline std::size_t wholeLines(const char* p, std::size_t n, LineEnds ends) {
    if (ends == LineEnds::lf) {
        for (std::size_t i = n; i-- > 0;)
            if (p[i] == '\n') return i + 1;
        return 0;
    }
    for (std::size_t i = n; i-- > 0;) {
        if (p[i] == '\n') return i + 1;
        if (p[i] == '\r' && i + 1 < n) return i + 1;
    }
    return 0;
}

// Reads bytes [from, to) of `f` in pieces of `pieceBytes` (0: the default).
// `lines(text, last)` is handed each run of whole lines (a line that crosses a
// piece is carried into the next; the buffer grows for a line longer than it)
// and, with last set, what remains when the range or the file ends; it returns
// false to stop. `betweenPieces`, when set, is called between two pieces.
// Returns the bytes read, short of to - from when the file ended first (it
// shrank), or nullopt on a read error (errno says why). Every read goes to the
// file: a read after the file changed sees the change.
template <class Lines>
std::optional<std::uint64_t> readInPieces(OpenFile& f, std::uint64_t from, std::uint64_t to,
                                          std::size_t pieceBytes, LineEnds ends, const Lines& lines,
                                          const std::function<void()>& betweenPieces = nullptr) {
    std::vector<char> buf(std::max<std::size_t>(pieceBytes ? pieceBytes : defaultPieceBytes, 2));
    std::size_t held = 0; // the carried bytes at the front of buf
    std::uint64_t at = from;
    for (;;) {
        if (held == buf.size()) buf.resize(buf.size() * 2);
        const auto want =
            static_cast<std::size_t>(std::min<std::uint64_t>(buf.size() - held, to - at));
        const std::ptrdiff_t got = want ? readFully(f, at, buf.data() + held, want) : 0;
        if (got < 0) return std::nullopt;
        const auto n = static_cast<std::size_t>(got);
        at += n;
        held += n;
        const bool last = at == to || n < want;
        const std::size_t whole = last ? held : wholeLines(buf.data(), held, ends);
        if ((whole > 0 || last) && !lines(std::string_view(buf.data(), whole), last)) break;
        if (last) break;
        std::memmove(buf.data(), buf.data() + whole, held - whole);
        held -= whole;
        if (betweenPieces) betweenPieces();
    }
    return at - from;
}

} // namespace velmora
