/*
 * Reads OpenFOAM dictionary and list files through a buffered ByteSource, either as tokens or as
 * raw binary values. readHeader must come first: it records format, class and arch, and the binary
 * flag and sizes it sets steer every later read. next() yields punctuation, quoted strings and
 * words after blanks and comments, and the skip methods use it to step over entries, dictionaries
 * and typed lists. List reads follow count, "(", items, ")", with QuickCursor fast paths that
 * parse straight from the buffer when enough bytes are present. The first failure message is kept
 * in error_, and later reads check ok() and return false.
 */
#include "histogram/core/foamfile.h"

#include "common/core/exactdecimal.h"
#include "common/core/numbertext.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <system_error>
#include <vector>

namespace velmora {

namespace {

// A word longer than this is no keyword or number of a mesh or field file.
constexpr std::size_t kLongestWord = 4096;
// Enough bytes for any number as OpenFOAM writes it.
constexpr std::size_t kNumberBytes = 96;

inline bool isBlank(int c) {
    return c == ' ' || c == '\n' || c == '\t' || c == '\r' || c == '\f' || c == '\v';
}
// These bytes end a word even with no blank before them, so "3(" splits into a word and a "(".
inline bool isPunct(int c) {
    return c == '(' || c == ')' || c == '{' || c == '}' || c == '[' || c == ']' || c == ';';
}

// A cursor over buffered bytes for the quick reads: a token is read only
// where the general read would see the same bytes (no comment starting, at
// least a number's worth buffered, so no refill could change the parse).
struct QuickCursor {
    // Read position inside the ByteSource's current buffer; the caller moves the source to it only
    // after the quick read succeeds.
    const char* p;
    // End of the bytes buffered so far; nothing past it may be read.
    const char* e;
    // Skips blanks, then says yes only when at least kNumberBytes remain and no "/" (a possible
    // comment) comes next. Otherwise the general read, which can refill and skip comments, takes
    // over.
    bool token() {
        while (p < e && isBlank(*p))
            ++p;
        return e - p >= static_cast<std::ptrdiff_t>(kNumberBytes) && *p != '/';
    }
    bool punct(char c) {
        if (!token() || *p != c) return false;
        ++p;
        return true;
    }
    // Plain digits take the loop: 17 digits stay below 10^17, well inside int64. "123 " gives 123
    // at once. A sign, an 18th digit or a non-digit start goes to std::from_chars instead.
    bool number(std::int64_t& v) {
        if (!token()) return false;
        // Up to 17 digits cannot overflow: read them here; std::from_chars otherwise.
        std::int64_t x = 0;
        const char* s = p;
        // Casting the difference to unsigned char turns every non-digit, those below '0' included,
        // into a value of 10 or more.
        while (s - p < 17 && static_cast<unsigned char>(*s - '0') < 10)
            x = x * 10 + (*s++ - '0');
        if (s > p && static_cast<unsigned char>(*s - '0') >= 10) {
            v = x;
            p = s;
            return true;
        }
        // A number from_chars cannot take, overflow included, returns false and leaves it to the
        // general read, which reports it.
        const auto r = std::from_chars(p, e, v);
        if (r.ec != std::errc()) return false;
        p = r.ptr;
        return true;
    }
    bool number(double& v) {
        if (!token()) return false;
        const char* end = decimalOrFromChars(p, e, v);
        // A non-finite value is not taken here, so parseDouble or readScalar reads it again and
        // fails with its own message.
        if (!end || !std::isfinite(v)) return false;
        p = end;
        return true;
    }
};

// Faces of more points than this are read by the general path.
constexpr std::int64_t kQuickFacePoints = 64;

// "32" of "label=32"; 0 for anything else.
int bitsOf(const std::string& text) {
    // Out-of-range or non-numeric sizes give 0. After division by 8 that fails the size check in
    // parseArch.
    const auto v = wholeInteger(text);
    return v && *v >= std::numeric_limits<int>::min() && *v <= std::numeric_limits<int>::max()
               ? static_cast<int>(*v)
               : 0;
}

} // namespace

std::string foamFilePath(const std::string& path, FileAccess& files) {
    // The .gz name is returned only when the plain file is absent, so a plain file always wins.
    if (!exists(files, path) && exists(files, path + ".gz")) return path + ".gz";
    return path;
}

FoamFile::FoamFile(const std::string& path, FileAccess& files) : files_(&files), src_(path, files) {
    if (!src_.ok()) error_ = src_.error();
}

// Keeps the first message only, so the error that started a chain of failures is the one reported.
// A failed source reports its own error instead of a parse message.
bool FoamFile::fail(const std::string& what) {
    if (error_.empty()) {
        if (!src_.ok())
            error_ = src_.error();
        else
            error_ = "The file '" + src_.path() + "' cannot be read: " + what + " (at byte " +
                     std::to_string(src_.offset()) + ").";
    }
    return false;
}

bool FoamFile::failWith(const std::string& message) {
    if (error_.empty()) error_ = message;
    return false;
}

bool FoamFile::skipBlanksOnly() {
    for (int c = src_.peek(); isBlank(c); c = src_.peek())
        src_.advance(1);
    return true;
}

// Blanks, "// ..." to the line end and "/* ... */".
bool FoamFile::skipBlanks() {
    for (;;) {
        skipBlanksOnly();
        if (src_.peek() != '/') return true;
        // A "/" as the last byte of the file is no comment; it is left to be read as a word.
        if (src_.ensure(2) < 2) return true;
        const char second = src_.cur()[1];
        if (second == '/') {
            // A line comment with no newline after it ends the file, which is not an error.
            if (!src_.skipPast('\n', 1)) return true; // a comment ending the file
        } else if (second == '*') {
            src_.advance(2);
            for (;;) {
                if (!src_.skipPast('*', 1)) return fail("a comment is not closed");
                if (src_.peek() == '/') {
                    src_.advance(1);
                    break;
                }
            }
        } else {
            return true;
        }
    }
}

// Returns the default token, which callers read as End, both at end of file and once any error is
// set. Callers must check ok() to tell the two apart.
FoamToken FoamFile::next() {
    FoamToken t;
    if (!ok() || !skipBlanks()) return t;
    const int c = src_.peek();
    if (c < 0) return t;
    if (isPunct(c)) {
        src_.advance(1);
        t.kind = FoamTokenKind::Punct;
        t.punct = static_cast<char>(c);
        return t;
    }
    if (c == '"') {
        src_.advance(1);
        t.kind = FoamTokenKind::String;
        for (int d = src_.get(); d != '"'; d = src_.get()) {
            if (d < 0) {
                fail("a quoted text is not closed");
                return FoamToken{};
            }
            // A backslash makes the next byte literal, so \" does not close the string.
            if (d == '\\') d = src_.get();
            t.text.push_back(static_cast<char>(d));
            if (t.text.size() > kLongestWord) {
                fail("a quoted text is too long");
                return FoamToken{};
            }
        }
        return t;
    }
    t.kind = FoamTokenKind::Word;
    // A word runs to a blank, punctuation, a quote or the end of the file, so "//" right after a
    // word, with no blank, becomes part of the word.
    for (int d = src_.peek(); d >= 0 && !isBlank(d) && !isPunct(d) && d != '"'; d = src_.peek()) {
        t.text.push_back(static_cast<char>(d));
        src_.advance(1);
        if (t.text.size() > kLongestWord) {
            fail("a word is too long");
            return FoamToken{};
        }
    }
    return t;
}

bool FoamFile::expectPunct(char c) {
    const FoamToken t = next();
    if (t.is(c)) return true;
    return fail(std::string("expected '") + c + "'");
}

bool FoamFile::expectWord(const char* w) {
    const FoamToken t = next();
    if (t.isWord(w)) return true;
    return fail(std::string("expected '") + w + "'");
}

// Splits the arch text at ";". Later parts override earlier ones, so "LSB;label=64;scalar=64"
// gives 8-byte labels and scalars. The host must also be little-endian. error_ is set directly, so
// this message carries no byte offset.
bool FoamFile::parseArch(const std::string& arch) {
    // "LSB;label=32;scalar=64": byte order, then the sizes in bits.
    header_.arch = arch;
    bool lsb = false;
    std::size_t pos = 0;
    // The <= also visits the empty part after a trailing ";", which matches nothing.
    while (pos <= arch.size()) {
        std::size_t semi = arch.find(';', pos);
        if (semi == std::string::npos) semi = arch.size();
        const std::string part = arch.substr(pos, semi - pos);
        if (part == "LSB") lsb = true;
        if (part == "MSB") lsb = false;
        if (part.rfind("label=", 0) == 0) header_.labelBytes = bitsOf(part.substr(6)) / 8;
        if (part.rfind("scalar=", 0) == 0) header_.scalarBytes = bitsOf(part.substr(7)) / 8;
        pos = semi + 1;
    }
    const bool sizesKnown = (header_.labelBytes == 4 || header_.labelBytes == 8) &&
                            (header_.scalarBytes == 4 || header_.scalarBytes == 8);
    if (!lsb || !sizesKnown || std::endian::native != std::endian::little) {
        error_ = "The file '" + src_.path() +
                 "' has a binary layout this program cannot read: arch \"" + arch +
                 "\" (little-endian 32 or 64-bit labels and scalars are read).";
        return false;
    }
    return true;
}

bool FoamFile::readHeader() {
    if (!ok()) return false;
    FoamToken t = next();
    if (!t.isWord("FoamFile")) return fail("this is not an OpenFOAM file (no FoamFile header)");
    if (!expectPunct('{')) return false;
    std::string arch;
    for (;;) {
        const FoamToken key = next();
        if (key.is('}')) break;
        if (key.kind != FoamTokenKind::Word) return fail("the FoamFile header is not complete");
        FoamToken value = next();
        // Only the first token of a value is kept; any further tokens up to ";" are read and
        // dropped.
        std::string text = value.text;
        while (value.kind != FoamTokenKind::End && !value.is(';'))
            value = next();
        if (!value.is(';')) return fail("the FoamFile header is not complete");
        if (key.text == "format") header_.format = text;
        if (key.text == "class") header_.cls = text;
        if (key.text == "arch") arch = text;
    }
    if (header_.format == "binary") {
        header_.binary = true;
        // Without an arch entry OpenFOAM writes 32-bit labels and 64-bit scalars.
        return parseArch(arch.empty() ? "LSB;label=32;scalar=64" : arch);
    }
    // A header with no format entry leaves format empty and fails here.
    if (header_.format != "ascii")
        return fail("the format '" + header_.format + "' is neither ascii nor binary");
    return true;
}

// The directive word has already been read; only its single argument token is consumed.
bool FoamFile::skipDirective(const FoamToken& t) {
    // "#include "file"", "#includeFunc name", "#remove x": the directive and one argument.
    (void)t;
    const FoamToken arg = next();
    if (arg.kind == FoamTokenKind::End) return fail("a directive has no argument");
    return true;
}

// skipDictBody, skipDictEntries and skipEntryValue call each other for each nested "{", so this
// limit bounds the recursion depth however deep the file nests.
bool FoamFile::skipDictBody() {
    if (dictDepth_ >= kDeepestDictionary)
        return fail("dictionaries nest more than " + std::to_string(kDeepestDictionary) +
                    " levels deep");
    ++dictDepth_;
    const bool ok = skipDictEntries();
    --dictDepth_;
    return ok;
}

bool FoamFile::skipDictEntries() {
    for (;;) {
        const FoamToken t = next();
        if (t.is('}')) return true;
        if (t.kind == FoamTokenKind::End) return fail("a dictionary is not closed");
        if (t.kind == FoamTokenKind::Word && !t.text.empty() && t.text[0] == '#') {
            if (!skipDirective(t)) return false;
            continue;
        }
        if (t.kind != FoamTokenKind::Word && t.kind != FoamTokenKind::String)
            return fail("a keyword was expected in a dictionary");
        if (!skipEntryValue()) return false;
    }
}

// Returns 0 for an unknown type, and skipTypedList turns that into an error.
int FoamFile::itemBytes(const std::string& listType) const {
    // "List<T>": the raw size of one item of a binary list of T.
    const int s = header_.scalarBytes;
    if (listType == "List<scalar>") return s;
    if (listType == "List<label>") return header_.labelBytes;
    if (listType == "List<vector>") return 3 * s;
    if (listType == "List<sphericalTensor>") return s;
    if (listType == "List<symmTensor>") return 6 * s;
    if (listType == "List<tensor>") return 9 * s;
    return 0;
}

bool FoamFile::skipTypedList(const std::string& listType) {
    const int bytes = itemBytes(listType);
    if (bytes == 0) return fail("a list of the unknown type '" + listType + "'");
    std::uint64_t count = 0;
    bool brace = false;
    if (!readListStart(count, &brace)) return false;
    // A brace list such as "3{0}" holds one value; its tokens are skipped up to the closing "}".
    if (brace) {
        for (FoamToken t = next(); !t.is('}'); t = next())
            if (t.kind == FoamTokenKind::End) return fail("the file ends inside a list");
        return true;
    }
    // Flat lists hold no inner parentheses; vector and tensor items each have their own "(...)".
    const bool flat = listType == "List<scalar>" || listType == "List<label>" ||
                      listType == "List<sphericalTensor>";
    // Binary lists of any type skip count × item bytes. A bare binary empty list skips nothing,
    // and closeList accepts it through bareEmpty_.
    if (header_.binary) {
        if (!skipFlatItems(count, bytes)) return false;
    } else if (flat) {
        // No parenthesis inside: the first ")" closes the list.
        if (!src_.skipPast(')', 1)) return fail("the file ends inside a list");
        return true;
    } else if (!skipParenItems(count)) {
        return false;
    }
    return closeList();
}

// Reads to the ";" at list depth 0. For "value uniform (0 0 0);" depth goes to 1 and back to 0,
// and the ";" ends the entry. A "{" at depth 0 ends the entry after its dictionary, since
// sub-dictionaries end with no ";".
bool FoamFile::skipEntryValue() {
    std::int64_t depth = 0; // of lists: counted, not followed on the stack
    for (;;) {
        const FoamToken t = next();
        if (t.kind == FoamTokenKind::End) return fail("an entry is not closed by ';'");
        if (t.is('{')) {
            if (!skipDictBody()) return false;
            if (depth == 0) return true; // a sub-dictionary needs no ";"
            continue;
        }
        // A typed list is skipped by its count, which also steps over raw binary bytes that next()
        // could not tokenize.
        if (t.kind == FoamTokenKind::Word && t.text.rfind("List<", 0) == 0) {
            if (!skipTypedList(t.text)) return false;
            continue;
        }
        if (t.is('(') || t.is('[')) ++depth;
        if (t.is(')') || t.is(']')) --depth;
        if (t.is(';') && depth <= 0) return true;
    }
}

// Buffers up to kNumberBytes so std::from_chars sees the whole number, not a piece cut at a buffer
// edge. A list count is text even in a binary file, so this is used for both formats.
bool FoamFile::parseInt(std::int64_t& v) {
    skipBlanks();
    if (src_.ensure(kNumberBytes) == 0) return fail("the file ends inside a list");
    const auto r = std::from_chars(src_.cur(), src_.end(), v);
    if (r.ec != std::errc()) return fail("a whole number was expected");
    src_.advance(static_cast<std::size_t>(r.ptr - src_.cur()));
    return true;
}

bool FoamFile::parseDouble(double& v) {
    skipBlanks();
    if (src_.ensure(kNumberBytes) == 0) return fail("the file ends inside a list");
    // out_of_range still moves past the text, so the error's byte offset points after the number.
    const auto r = std::from_chars(src_.cur(), src_.end(), v);
    if (r.ec == std::errc::result_out_of_range) {
        // A subnormal or huge text: as close as a double gets, never infinite by error.
        src_.advance(static_cast<std::size_t>(r.ptr - src_.cur()));
        return fail("a number is out of the range of a double");
    }
    if (r.ec != std::errc()) return fail("a number was expected");
    src_.advance(static_cast<std::size_t>(r.ptr - src_.cur()));
    if (!std::isfinite(v)) return fail("a number is not finite");
    return true;
}

// Reads as many ASCII numbers as the buffer allows and returns how many it took. The first number
// needing a refill or a comment skip ends it, and the caller reads that one by the general path.
// Binary files take none.
template <class T, class Take> std::uint64_t FoamFile::quickNumbers(std::uint64_t n, Take&& take) {
    if (!ok() || header_.binary) return 0;
    QuickCursor q{src_.cur(), src_.end()};
    std::uint64_t got = 0;
    for (T v{}; got < n && q.number(v); ++got)
        take(v);
    // Blanks stepped over before a number left to the general read are blanks it skips too.
    src_.advance(static_cast<std::size_t>(q.p - src_.cur()));
    return got;
}

// Skips `gap` ASCII items by finding the gap-th ")" in the buffer, then reads one "(x y z)". src_
// moves only on success; on failure nothing is consumed.
bool FoamFile::quickVectorAfter(std::uint64_t gap, double v[3]) {
    if (!ok() || header_.binary) return false;
    const char* from = src_.cur();
    if (gap > 0) {
        // Each item before holds one ")": the gap-th ends the last of them.
        std::uint64_t left = gap;
        // nthByte counts `left` down once for each ")" it passes, and returns null when the buffer
        // runs out first.
        const char* hit = nthByte(src_.cur(), src_.end(), ')', left);
        if (!hit) return false;
        from = hit + 1;
    }
    QuickCursor q{from, src_.end()};
    double x[3];
    if (!q.punct('(') || !q.number(x[0]) || !q.number(x[1]) || !q.number(x[2]) || !q.punct(')'))
        return false;
    std::copy(x, x + 3, v);
    src_.advance(static_cast<std::size_t>(q.p - src_.cur()));
    return true;
}

// Reads "n(a b ...)" with n at most kQuickFacePoints entirely from the buffer. `out`, `range` and
// src_ change only after the closing ")" is seen, so a false return leaves everything for
// readListStart to read again.
bool FoamFile::quickLabelList(std::uint64_t& n, BulkVector<std::uint32_t>& out, LabelRange& range) {
    QuickCursor q{src_.cur(), src_.end()};
    std::int64_t count = 0;
    if (!ok() || !q.number(count) || count < 0 || count > kQuickFacePoints || !q.punct('('))
        return false;
    std::int64_t labels[kQuickFacePoints];
    for (std::int64_t i = 0; i < count; ++i)
        if (!q.number(labels[i])) return false;
    if (!q.punct(')')) return false;
    for (std::int64_t i = 0; i < count; ++i) {
        range.add(labels[i]);
        out.push_back(static_cast<std::uint32_t>(labels[i]));
    }
    n = static_cast<std::uint64_t>(count);
    src_.advance(static_cast<std::size_t>(q.p - src_.cur()));
    return true;
}

// Binary lists check the "(" with peek instead of next(), because raw bytes follow it and would be
// read as tokens. Only blanks are skipped there, not comments. A bare 0 count is accepted as an
// empty list.
bool FoamFile::openList(std::uint64_t count, bool* uniformBrace) {
    if (uniformBrace) *uniformBrace = false;
    bareEmpty_ = false;
    if (header_.binary) {
        // Binary: the count, blanks, then "(" and the raw bytes; an empty list
        // may also stand as a bare 0.
        skipBlanksOnly();
        if (src_.peek() == '(') {
            src_.advance(1);
            return true;
        }
        if (count == 0) {
            bareEmpty_ = true;
            return true;
        }
        return fail("expected '(' after a list's count");
    }
    const FoamToken t = next();
    if (t.is('(')) return true;
    // "N{X}" is accepted only when the caller can handle it (uniformBrace given) and the count is
    // positive.
    if (t.is('{') && uniformBrace && count > 0) {
        *uniformBrace = true;
        return true;
    }
    return fail("expected '(' after a list's count");
}

bool FoamFile::readListStart(std::uint64_t& count, bool* uniformBrace) {
    std::int64_t n = 0;
    if (!parseInt(n)) return false;
    // Negative counts are rejected before conversion, where they would wrap to huge unsigned
    // values.
    if (n < 0) return fail("a list has a negative count");
    count = static_cast<std::uint64_t>(n);
    return openList(count, uniformBrace);
}

// Must be passed the same uniformBrace that openList set, so the right closing mark is expected.
bool FoamFile::closeList(bool uniformBrace) {
    // A bare binary empty list has nothing to close; the flag is reset so the next list starts
    // clean.
    if (bareEmpty_) {
        bareEmpty_ = false;
        return true;
    }
    if (header_.binary && !uniformBrace) {
        skipBlanksOnly();
        if (src_.peek() == ')') {
            src_.advance(1);
            return true;
        }
        return fail(src_.peek() < 0 ? "the file ends before a list is complete"
                                    : "a list does not end where its count says");
    }
    const FoamToken t = next();
    if (t.is(uniformBrace ? '}' : ')')) return true;
    return fail(t.kind == FoamTokenKind::End ? "the file ends before a list is complete"
                                             : "a list does not end where its count says");
}

// Binary labels are read raw as 4 or 8 bytes, following the arch entry, and widened to int64;
// ASCII labels are parsed as text.
bool FoamFile::readLabel(std::int64_t& v) {
    if (!ok()) return false;
    if (!header_.binary) return parseInt(v);
    if (header_.labelBytes == 4) {
        std::int32_t x;
        if (!src_.readValue(x)) return fail("the file ends inside a list");
        v = x;
    } else {
        if (!src_.readValue(v)) return fail("the file ends inside a list");
    }
    return true;
}

namespace {
// Copies labels in chunks of whatever is buffered. memcpy allows values at any alignment. Each
// value is passed whole to `range` before being narrowed to 32 bits for `out`. Returns false when
// the file ends before n values.
template <class Raw>
bool appendRaw(ByteSource& src, std::uint64_t n, BulkVector<std::uint32_t>& out,
               LabelRange& range) {
    while (n > 0) {
        if (src.ensure(sizeof(Raw)) < sizeof(Raw)) return false;
        const auto inBuf = static_cast<std::uint64_t>(src.end() - src.cur()) / sizeof(Raw);
        const auto take = static_cast<std::size_t>(std::min(n, inBuf));
        const char* p = src.cur();
        for (std::size_t i = 0; i < take; ++i) {
            Raw x;
            std::memcpy(&x, p + i * sizeof(Raw), sizeof(Raw));
            range.add(x);
            out.push_back(static_cast<std::uint32_t>(x));
        }
        src.advance(take * sizeof(Raw));
        n -= take;
    }
    return true;
}
} // namespace

// In ASCII, bulk quick reads alternate with single general reads. For n = 1000, the quick path
// might take 900, parseInt one (for example after a comment), then the quick path resumes. The for
// loop's ++i counts that single read.
bool FoamFile::readLabels(std::uint64_t n, BulkVector<std::uint32_t>& out, LabelRange& range) {
    if (!ok()) return false;
    if (header_.binary) {
        const bool got = header_.labelBytes == 4 ? appendRaw<std::int32_t>(src_, n, out, range)
                                                 : appendRaw<std::int64_t>(src_, n, out, range);
        return got || fail("the file ends inside a list");
    }
    const auto take = [&](std::int64_t v) {
        range.add(v);
        out.push_back(static_cast<std::uint32_t>(v));
    };
    for (std::uint64_t i = 0; i < n; ++i) {
        i += quickNumbers<std::int64_t>(n - i, take);
        if (i == n) break;
        std::int64_t v = 0;
        if (!parseInt(v)) return false;
        take(v);
    }
    return true;
}

bool FoamFile::readLabelList(std::uint64_t& n, BulkVector<std::uint32_t>& out, LabelRange& range) {
    // Only ASCII files try the quick form; binary lists always go through the count, raw labels
    // and ")".
    if (!header_.binary && quickLabelList(n, out, range)) return true;
    return readListStart(n) && readLabels(n, out, range) && closeList();
}

bool FoamFile::readScalar(double& v) {
    if (!ok()) return false;
    if (!header_.binary) return parseDouble(v);
    // 4-byte scalars are widened to double. A non-finite value fails in both sizes.
    if (header_.scalarBytes == 4) {
        float x;
        if (!src_.readValue(x)) return fail("the file ends inside a list");
        v = x;
    } else {
        if (!src_.readValue(v)) return fail("the file ends inside a list");
    }
    if (!std::isfinite(v)) return fail("a number is not finite");
    return true;
}

bool FoamFile::readScalars(std::uint64_t n, std::vector<double>& out) {
    if (!ok()) return false;
    // ASCII files and 4-byte binary scalars go item by item (quickNumbers takes none in binary);
    // only 8-byte binary is copied in bulk below.
    if (!header_.binary || header_.scalarBytes != 8) {
        const auto take = [&](double v) { out.push_back(v); };
        for (std::uint64_t i = 0; i < n; ++i) {
            i += quickNumbers<double>(n - i, take);
            if (i == n) break;
            double v = 0;
            if (!readScalar(v)) return false;
            take(v);
        }
        return true;
    }
    while (n > 0) {
        if (src_.ensure(sizeof(double)) < sizeof(double))
            return fail("the file ends inside a list");
        const auto inBuf = static_cast<std::uint64_t>(src_.end() - src_.cur()) / sizeof(double);
        const auto take = static_cast<std::size_t>(std::min(n, inBuf));
        const char* p = src_.cur();
        for (std::size_t i = 0; i < take; ++i) {
            double v;
            std::memcpy(&v, p + i * sizeof(double), sizeof(double));
            if (!std::isfinite(v)) {
                // Moves past the bad value before failing, so the error's byte offset points just
                // past it.
                src_.advance((i + 1) * sizeof(double));
                return fail("a number is not finite");
            }
            out.push_back(v);
        }
        src_.advance(take * sizeof(double));
        n -= take;
    }
    return true;
}

bool FoamFile::readVector(double v[3]) {
    if (header_.binary) return readScalar(v[0]) && readScalar(v[1]) && readScalar(v[2]);
    if (quickVectorAfter(0, v)) return true;
    return expectPunct('(') && parseDouble(v[0]) && parseDouble(v[1]) && parseDouble(v[2]) &&
           expectPunct(')');
}

// Binary skips n × itemBytes bytes. ASCII counts n runs of non-blank, non-punctuation bytes
// without parsing them. Punctuation before n runs means the list is shorter than its count.
bool FoamFile::skipFlatItems(std::uint64_t n, int itemBytes) {
    if (!ok()) return false;
    if (header_.binary) {
        if (!src_.skip(n * static_cast<std::uint64_t>(itemBytes)))
            return fail("the file ends inside a list");
        return true;
    }
    // ASCII: count the starts of n blank-separated items without parsing them.
    while (n > 0) {
        skipBlanks();
        const int c = src_.peek();
        if (c < 0) return fail("the file ends inside a list");
        if (isPunct(c)) return fail("a list ends before its count says");
        while (true) {
            const char* p = src_.cur();
            const char* e = src_.end();
            while (p < e && !isBlank(*p) && !isPunct(*p))
                ++p;
            src_.advance(static_cast<std::size_t>(p - src_.cur()));
            // A run that reaches the buffer end with more file left may go on in the next buffer,
            // so the scan continues after peek refills.
            if (p < e || src_.peek() < 0) break;
        }
        --n;
    }
    return true;
}

namespace {

// The offset of the list's closing ")" in the last bytes [lo, lo + size) of a
// file: its own line, after which come only blank and "//" comment lines.
std::optional<std::uint64_t> listCloseAtEnd(const char* tail, std::size_t size, std::uint64_t lo,
                                            bool whole) {
    // Walks lines backward from the end. Blank and "//" lines are passed over, and the first other
    // line must be a lone ")". For a tail ending ")\n\n// ***\n" this returns the offset of that
    // ")". Anything else gives no result.
    for (std::size_t e = size;;) {
        std::size_t b = e;
        while (b > 0 && tail[b - 1] != '\n')
            --b;
        // Without `whole`, a line reaching the start of the tail may be cut, so it cannot be
        // judged.
        if (b == 0 && !whole) return std::nullopt; // the line may begin before the tail
        std::size_t i = b, j = e;
        while (i < j && isBlank(tail[i]))
            ++i;
        while (j > i && isBlank(tail[j - 1]))
            --j;
        if (j - i == 1 && tail[i] == ')') return lo + i;
        const bool comment = j - i >= 2 && tail[i] == '/' && tail[i + 1] == '/';
        if ((i < j && !comment) || b == 0) return std::nullopt;
        // Steps over the "\n" that ends the previous line.
        e = b - 1;
    }
}

} // namespace

// Puts src_ at item `first` (counted from 0) of an ASCII list of nItems items with one ")" each,
// uncompressed only. It counts ")" backward from the list's close: for nItems 10 and first 4, need
// is 7, and the 7th ")" before the close ends item 3. Any false return, made before src_ moves,
// sets no error.
bool FoamFile::seekItemFromEnd(std::uint64_t nItems, std::uint64_t first) {
    if (!ok() || header_.binary || src_.compressed() || first == 0 || first > nItems) return false;
    const std::uint64_t listBegin = src_.offset();
    const auto in = files_->open(src_.path());
    const auto info = in ? in->info() : std::nullopt;
    if (!info || info->size <= listBegin) return false;
    const std::uint64_t size = info->size;
    std::vector<char> block(std::size_t{1} << 20);
    auto load = [&](std::uint64_t from, std::uint64_t to) {
        const auto n = static_cast<std::size_t>(to - from);
        return readFully(*in, from, block.data(), n) == static_cast<std::ptrdiff_t>(n);
    };
    // The closing ")" is searched for in at most the last 64 KiB, or from the list start when the
    // list is shorter than that.
    std::uint64_t lo = size - std::min<std::uint64_t>(size - listBegin, 65536);
    if (!load(lo, size)) return false;
    const auto close =
        listCloseAtEnd(block.data(), static_cast<std::size_t>(size - lo), lo, lo == listBegin);
    if (!close) return false;
    // The ")" closing item first - 1 is the (nItems - first + 1)-th before the list's.
    std::uint64_t need = nItems - first + 1;
    for (std::uint64_t hi = *close; hi > listBegin; hi = lo) {
        lo = hi - std::min<std::uint64_t>(hi - listBegin, block.size());
        if (!load(lo, hi)) return false;
        const char* b = block.data();
        const char* e = b + (hi - lo);
        // Starting at UINT64_MAX with no match possible, nthByte just counts the ")" bytes in the
        // block.
        std::uint64_t left = UINT64_MAX;
        nthByte(b, e, ')', left);
        const std::uint64_t found = UINT64_MAX - left;
        if (found < need) {
            need -= found;
            continue;
        }
        // The need-th from the block's end is the (found - need + 1)-th from its start.
        std::uint64_t nth = found - need + 1;
        const char* hit = nthByte(b, e, ')', nth);
        // src_ moves forward from the list start by the distance to just past that ")".
        return src_.skip(lo + static_cast<std::uint64_t>(hit - b) + 1 - listBegin) ||
               fail("the file cannot be read");
    }
    // Reached when the list has fewer ")" than needed, so the position cannot be found this way.
    return false;
}

// ASCII items are skipped by counting n ")" bytes. Binary faces each hold their own count, "(",
// raw labels and ")", so they are read one face at a time.
bool FoamFile::skipParenItems(std::uint64_t n) {
    if (!ok()) return false;
    if (!header_.binary) {
        if (!src_.skipPast(')', n)) return fail("the file ends inside a list");
        return true;
    }
    // Binary faces of a faceList: each a count and its raw labels.
    for (std::uint64_t i = 0; i < n; ++i) {
        std::uint64_t k = 0;
        if (!readListStart(k) || !skipFlatItems(k, header_.labelBytes) || !closeList())
            return false;
    }
    return true;
}

} // namespace velmora
