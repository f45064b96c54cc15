#pragma once
// One OpenFOAM data file read forwards: its FoamFile header, then tokens and
// lists in ASCII or binary. Binary lists are a count, "(", count items of raw
// bytes (sizes from the header's arch entry) and ")": the raw bytes are taken
// by their count, never scanned for a closing parenthesis. Failures are kept
// as a message naming the file; every read after a failure returns false.

#include "common/core/bytesource.h"
#include "series/core/columnseries.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace velmora {

struct FoamHeader {
    std::string format; // "ascii" or "binary"
    std::string cls;    // class: faceList, faceCompactList, vectorField, volScalarField ...
    std::string arch;   // e.g. "LSB;label=32;scalar=64"
    bool binary = false;
    int labelBytes = 4;  // 4 or 8
    int scalarBytes = 8; // 4 or 8
};

enum class FoamTokenKind { End, Word, Punct, String };

struct FoamToken {
    FoamTokenKind kind = FoamTokenKind::End;
    std::string text; // a word (numbers included) or the string's content
    char punct = 0;   // one of ( ) { } [ ] ;
    bool is(char c) const { return kind == FoamTokenKind::Punct && punct == c; }
    bool isWord(const char* w) const { return kind == FoamTokenKind::Word && text == w; }
};

// The path of `path` as it is, or with ".gz" when only the compressed file exists.
std::string foamFilePath(const std::string& path, FileAccess& files = localFiles());

// The smallest and largest of the labels read.
struct LabelRange {
    std::int64_t lo = INT64_MAX;
    std::int64_t hi = INT64_MIN;
    void add(std::int64_t v) {
        lo = v < lo ? v : lo;
        hi = v > hi ? v : hi;
    }
};

class FoamFile {
  public:
    explicit FoamFile(const std::string& path, FileAccess& files = localFiles());

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    const std::string& path() const { return src_.path(); }
    const FoamHeader& header() const { return header_; }
    // True once the file is known to be gzip-compressed (after the header).
    bool compressed() const { return src_.compressed(); }

    // Reads the FoamFile dictionary; fails on a missing header, an unknown
    // format or a binary layout other than little-endian 32/64-bit labels and scalars.
    bool readHeader();

    // The next token after blanks and comments.
    FoamToken next();
    bool expectPunct(char c);
    bool expectWord(const char* w);
    // Steps over one entry's value up to and including its ";" (or a whole
    // sub-dictionary), taking binary lists by their count. Sub-dictionaries
    // nested deeper than kDeepestDictionary fail the file.
    bool skipEntryValue();
    // Steps over a dictionary whose "{" has been read, up to its "}".
    bool skipDictBody();
    // OpenFOAM's own files nest dictionaries a few levels deep; a file nested
    // far deeper is refused before its nesting could use up the stack.
    static constexpr int kDeepestDictionary = 200;

    // A list's count and its opening: after it, items follow. `uniformBrace`
    // is set for the "N{value}" form (ASCII only). A binary empty list may be a
    // bare 0. `count` itself may come from an already read token.
    bool readListStart(std::uint64_t& count, bool* uniformBrace = nullptr);
    bool openList(std::uint64_t count, bool* uniformBrace = nullptr);
    bool closeList(bool uniformBrace = false);

    // One item of a flat list of labels or scalars.
    bool readLabel(std::int64_t& v);
    bool readScalar(double& v);
    // Appends the next n labels of a flat list to `out`, widening `range` by
    // each; a label outside 0 .. 2^32 - 1 is stored cut to 32 bits, so the
    // caller refuses labels by their range before using them.
    bool readLabels(std::uint64_t n, BulkVector<std::uint32_t>& out, LabelRange& range);
    // One list of labels "n(l0 ... )" (a face, ASCII or binary) appended to
    // `out` as readLabels does; `n` is its count.
    bool readLabelList(std::uint64_t& n, BulkVector<std::uint32_t>& out, LabelRange& range);
    // Appends the next n scalars of a flat list to `out`.
    bool readScalars(std::uint64_t n, std::vector<double>& out);
    // A vector item: "(x y z)" in ASCII, three raw scalars in binary.
    bool readVector(double v[3]);
    // Steps over `gap` vector items and reads the next one, in place while
    // the buffer holds them (millions of points are read this way).
    bool readVectorAfter(std::uint64_t gap, double v[3]) {
        if (!header_.binary)
            return quickVectorAfter(gap, v) || (skipParenItems(gap) && readVector(v));
        constexpr std::size_t vb = 3 * sizeof(double);
        if (header_.binary && header_.scalarBytes == 8 && ok() &&
            gap < static_cast<std::uint64_t>(src_.end() - src_.cur()) / vb) {
            const auto skip = static_cast<std::size_t>(gap) * vb;
            std::memcpy(v, src_.cur() + skip, vb);
            // A number that is not finite is refused by the item-wise read below.
            if (std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2])) {
                src_.advance(skip + vb);
                return true;
            }
        }
        return skipFlatItems(gap, 3 * header_.scalarBytes) && readVector(v);
    }
    // Steps over n flat items (labels or scalars) of the current list.
    bool skipFlatItems(std::uint64_t n, int itemBytes);
    // Steps over n items that each hold exactly one ")" in ASCII (faces,
    // vectors); binary vectors are 3 scalars, binary faces are sub-lists.
    bool skipParenItems(std::uint64_t n);

    // In a plain (uncompressed) ASCII file whose list of nItems items, each
    // holding exactly one ")", was just opened and ends the file: moves to the
    // first byte of item `first` by counting the items' closing parentheses
    // back from the list's end. False, with nothing read or changed, when the
    // file does not end in the list's own ")" line (then only blanks and "//"
    // comment lines), or the count runs past the list's start: read forward then
    // (unless ok() is false: the file failed).
    bool seekItemFromEnd(std::uint64_t nItems, std::uint64_t first);

    // Records the first failure; always returns false. `what` is said of the
    // file at the current byte; failWith keeps its message as given.
    bool fail(const std::string& what);
    bool failWith(const std::string& message);
    std::uint64_t offset() const { return src_.offset(); }

  private:
    bool skipBlanks();
    bool skipBlanksOnly();
    bool parseInt(std::int64_t& v);
    bool parseDouble(double& v);
    // Reads of the usual ASCII layout straight from the buffer (blanks between
    // tokens, no comment, a number's worth of bytes buffered at every token):
    // true having read the item, or false having consumed nothing, and the
    // general read then takes it and says what is wrong. Where both apply they
    // read the same text the same way; millions of items are read like this.
    // Up to n numbers of a flat list, each handed to take(v); returns how many.
    template <class T, class Take> std::uint64_t quickNumbers(std::uint64_t n, Take&& take);
    // Steps over `gap` items holding one ")" each and reads the vector after them.
    bool quickVectorAfter(std::uint64_t gap, double v[3]);
    bool quickLabelList(std::uint64_t& n, BulkVector<std::uint32_t>& out, LabelRange& range);
    bool parseArch(const std::string& arch);
    bool skipDirective(const FoamToken& t);
    bool skipDictEntries();
    bool skipTypedList(const std::string& listType);
    int itemBytes(const std::string& listType) const;

    FileAccess* files_;
    ByteSource src_;
    FoamHeader header_;
    std::string error_;
    bool bareEmpty_ = false; // the last list opened was a binary bare "0"
    int dictDepth_ = 0;      // dictionaries being stepped over, one inside the other
};

} // namespace velmora
