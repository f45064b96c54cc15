#include "monitor/core/resultfile.h"

#include "common/core/exactdecimal.h"
#include "common/core/memory.h"
#include "common/core/piecereader.h"
#include "common/core/twothreads.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace velmora {

namespace {

FileAccess& filesOf(const IngestOptions& options) {
    return options.files ? *options.files : localFiles();
}

bool startsWith(std::string_view s, std::string_view prefix) {
    return s.substr(0, prefix.size()) == prefix;
}

// Every field of a header line, as datpos gives them, up to `limit` + 1 fields.
std::vector<std::string> headerFields(std::string line, const Separators& sep, int limit) {
    std::vector<std::string> fields;
    for (int k = 1; k <= limit + 1; ++k) {
        std::string f = datpos(line, k, sep);
        if (f == "not there") break;
        fields.push_back(std::move(f));
    }
    return fields;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The from_chars route gives the literal route's value only when the separators
// cannot meet the characters of a plain number: after the "." replacement the
// locale reader then sees exactly the digits, sign, one separator and exponent
// of the original text.
bool fastRouteExact(const Separators& sep) {
    auto clashes = [](std::string_view s) {
        return !s.empty() &&
               (isDigit(s[0]) || s[0] == '+' || s[0] == '-' || s[0] == 'e' || s[0] == 'E');
    };
    if (sep.decimal.empty() || clashes(sep.decimal) || clashes(sep.thousands)) return false;
    // replaceFirst puts in one code point; the reader must look for exactly that.
    const auto lead = static_cast<unsigned char>(sep.decimal[0]);
    const std::size_t cp = lead < 0x80             ? 1
                           : (lead & 0xE0) == 0xC0 ? 2
                           : (lead & 0xF0) == 0xE0 ? 3
                                                   : 4;
    return sep.decimal.size() == cp && sep.thousands != sep.decimal;
}

bool isLineEnd(char c) {
    return c == '\r' || c == '\n';
}

// A field the fast route may take: it starts like a plain number, not like
// "inf", "nan" or "+1".
bool plainStart(const char* p, const char* end) {
    if (p == end) return false;
    if (*p == '-') ++p;
    return p != end && (isDigit(*p) || *p == '.');
}

// Line ends of a text: each LF, and each CR not followed by an LF (a CR at
// the very end included). memchr keeps this pass far below the cost of
// reading the numbers.
std::int64_t countLineEnds(std::string_view text) {
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    std::int64_t n = 0;
    for (const char* p = begin;
         (p = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p))));
         ++p)
        ++n;
    for (const char* p = begin;
         (p = static_cast<const char*>(std::memchr(p, '\r', static_cast<std::size_t>(end - p))));
         ++p)
        if (p + 1 == end || p[1] != '\n') ++n; // a CR of its own
    return n;
}

// Past one line end (CR LF, LF or CR) at q, if there is one.
const char* nextLine(const char* q, const char* end) {
    if (q != end && *q == '\r') {
        ++q;
        if (q != end && *q == '\n') ++q;
    } else if (q != end && *q == '\n') {
        ++q;
    }
    return q;
}

// Below this many bytes of data rows a second thread costs more than it saves.
constexpr std::size_t parallelParseBytes = std::size_t(4) << 20;

// What the counting pass finds in bytes [from, to) of a file.
struct RangeCount {
    std::int64_t lines = 0;      // line ends, and a last line without its end
    std::uint64_t read = 0;      // bytes read: short of to - from when the file shrank
    std::string header;          // from 0: the first line, without its line end
    std::uint64_t dataStart = 0; // from 0: where the line after the header starts
};

// Counts the lines of bytes [from, to), which start a line; from 0 also finds
// the header.
std::optional<RangeCount> countRange(OpenFile& f, std::uint64_t from, std::uint64_t to,
                                     const IngestOptions& options) {
    RangeCount c;
    bool headerDone = from != 0;
    char lastByte = '\n';
    const auto lines = [&](std::string_view text, bool) {
        if (!headerDone && !text.empty()) {
            const char* const end = text.data() + text.size();
            const char* p = text.data();
            while (p != end && !isLineEnd(*p))
                ++p;
            c.header.assign(text.data(), p);
            c.dataStart = static_cast<std::uint64_t>(nextLine(p, end) - text.data());
            headerDone = true;
        }
        c.lines += countLineEnds(text);
        if (!text.empty()) lastByte = text.back();
        return true;
    };
    const auto read = readInPieces(f, from, to, options.pieceBytes, LineEnds::crOrLf, lines,
                                   options.betweenPieces);
    if (!read) return std::nullopt;
    c.read = *read;
    if (!isLineEnd(lastByte)) ++c.lines;
    return c;
}

// The start of the line after the first LF at or after `middle` in bytes
// [0, size), when one starts before `size`; 0 when none does. No CR LF pair
// straddles it.
std::optional<std::uint64_t> lineStartAfter(OpenFile& f, std::uint64_t middle, std::uint64_t size,
                                            const IngestOptions& options) {
    std::uint64_t at = 0;
    if (middle >= size) return at;
    const auto lines = [&](std::string_view text, bool) {
        const std::size_t lf = text.find('\n');
        if (lf == std::string_view::npos) return true;
        at = middle + lf + 1;
        return false;
    };
    if (!readInPieces(f, middle, size, options.pieceBytes, LineEnds::lf, lines,
                      options.betweenPieces))
        return std::nullopt;
    return at < size ? at : 0;
}

// What the counting pass finds in the snapshot of a file.
struct FileCount {
    std::int64_t lines = 0;
    std::string header;          // the first line, without its line end
    std::uint64_t dataStart = 0; // where the line after the header starts
    std::uint64_t read = 0;      // bytes read
    // The start of the first line after the middle of the data rows (0: none
    // looked for or found) and the data rows before it.
    std::uint64_t split = 0;
    std::int64_t rowsBeforeSplit = 0;
};

// Counts the lines of bytes [0, size) of the file at `path`, open as `f`, and
// finds the header. With `halves` the line start after the middle is found
// first and the two halves are counted side by side. nullopt when a read fails.
std::optional<FileCount> countFile(const std::string& path, OpenFile& f, std::uint64_t size,
                                   bool halves, const IngestOptions& options) {
    std::optional<std::uint64_t> split = 0;
    if (halves) split = lineStartAfter(f, std::max<std::uint64_t>(size / 2, 1), size, options);
    if (!split) return std::nullopt;
    std::optional<RangeCount> one, two = RangeCount{};
    const auto first = [&] { one = countRange(f, 0, *split ? *split : size, options); };
    const auto second = [&] {
        const auto g = filesOf(options).open(path);
        two = g ? countRange(*g, *split, size, options) : std::nullopt;
    };
    if (*split == 0)
        first();
    else if (!runOnTwoThreads(first, second)) {
        first();
        second();
    }
    if (!one || !two) return std::nullopt;
    // A first half that shrank is all there is to the file now.
    if (*split != 0 && one->read != *split) *two = RangeCount{};
    FileCount c;
    c.lines = one->lines + two->lines;
    c.header = std::move(one->header);
    c.dataStart = one->dataStart;
    c.read = one->read + two->read;
    if (two->read > 0 && one->lines > 1) {
        c.split = *split;
        c.rowsBeforeSplit = one->lines - 1;
    }
    return c;
}

// Past the field that starts at p: at the comma or line end after it.
const char* fieldEnd(const char* p, const char* end) {
    while (p != end && *p != ',' && !isLineEnd(*p))
        ++p;
    return p;
}

// Stores the fields of data rows into pre-sized columns 1..columnCount: every
// cell of each row it is given, 0 for the fields a short row lacks. The fields
// of a column without storage (null) are passed over unread.
struct RowParser {
    double* const* column;
    int columnCount;
    const Separators& sep;
    bool fast;

    // Rows from r on, the first starting at p, until the text ends at `end` or
    // row `last` is stored; returns where the next row begins and counts r on.
    const char* rows(const char* p, const char* end, std::int32_t& r, std::int32_t last) const {
        for (; p != end && r <= last; ++r) {
            int k = 1;
            for (;;) {
                const char* q = column[k] ? field(p, end, column[k][r]) : fieldEnd(p, end);
                ++k;
                if (q == end || *q != ',') {
                    p = q;
                    break;
                }
                ++q; // past the comma; a comma that ends the line opens no field
                if (q == end || isLineEnd(*q) || k > columnCount) {
                    while (q != end && !isLineEnd(*q))
                        ++q;
                    p = q;
                    break;
                }
                p = q;
            }
            for (; k <= columnCount; ++k)
                if (column[k]) column[k][r] = 0.0;
            p = nextLine(p, end);
        }
        return p;
    }

    // Faults in the pages of rows first..last of every stored column at once.
    void populateRows(std::int32_t first, std::int32_t last) const {
        if (last < first) return;
        const auto n = static_cast<std::size_t>(last - first + 1);
        for (int k = 1; k <= columnCount; ++k)
            if (column[k]) populateForWriting(column[k] + first, n * sizeof(double));
    }

    // Stores the value of the field that starts at p; returns its end.
    const char* field(const char* p, const char* end, double& v) const {
        if (fast && plainStart(p, end)) {
            // Most solver numbers are short: the exact shortcut reads them for
            // a fraction of from_chars's cost, with its value.
            const char* const q = decimalOrFromChars(p, end, v);
            if (q && (q == end || *q == ',' || isLineEnd(*q))) return q;
        }
        const char* const q = fieldEnd(p, end);
        v = resultFieldValueLiteral(std::string_view(p, static_cast<std::size_t>(q - p)), sep);
        return q;
    }
};

// Parses rows first..last from bytes [from, to) of the file at `path`, read in
// pieces through a handle of its own (two of these run side by side). True
// when the range held exactly those rows: otherwise the file changed since it
// was counted.
bool parseRange(const std::string& path, const RowParser& parser, std::uint64_t from,
                std::uint64_t to, std::int32_t first, std::int32_t last,
                const IngestOptions& options) {
    const auto f = filesOf(options).open(path);
    if (!f) return false;
    parser.populateRows(first, last);
    std::int32_t r = first;
    bool fits = true;
    const auto lines = [&](std::string_view text, bool) {
        const char* const end = text.data() + text.size();
        fits = parser.rows(text.data(), end, r, last) == end;
        return fits;
    };
    const auto read = readInPieces(*f, from, to, options.pieceBytes, LineEnds::crOrLf, lines,
                                   options.betweenPieces);
    return read && *read == to - from && fits && r == last + 1;
}

std::string fileNameOf(const std::string& path) {
    return std::filesystem::path(path).filename().string();
}

std::string megabytes(std::uint64_t bytes) {
    return std::to_string((bytes + (1u << 20) - 1) >> 20);
}

} // namespace

std::string datpos(std::string& line, int k, const Separators& sep) {
    if (line.empty() || line.back() != ',') line += ',';
    std::size_t start = 0;
    for (int i = 1; i < k; ++i) {
        const auto comma = line.find(',', start);
        if (comma == std::string::npos) return "not there";
        start = comma + 1;
    }
    const auto comma = line.find(',', start);
    if (comma == std::string::npos) return "not there";
    std::string field = line.substr(start, comma - start);
    replaceFirst(field, ".", sep.decimal);
    return field;
}

std::optional<DataKind> resultFileKind(std::string_view headerLine) {
    if (startsWith(headerLine, "Time (s),PO")) return DataKind::forces;
    if (startsWith(headerLine, "Time (s),FO")) return DataKind::coefficients;
    if (startsWith(headerLine, "Time (s),")) return DataKind::residuals;
    return std::nullopt;
}

void parse1st(MonitorData& data, std::string line, const Separators& sep) {
    data.csvKind = resultFileKind(line);
    data.sourceFormat = SourceFormat::csvExport;
    auto fields = headerFields(std::move(line), sep, maxResultColumns);
    if (static_cast<int>(fields.size()) > maxResultColumns) {
        data.csvKind.reset(); // more titles than the table holds: no known kind
        fields.resize(maxResultColumns);
    }
    data.columnTitles.assign(1, std::string());
    for (auto& f : fields)
        data.columnTitles.push_back(std::move(f));
    data.columnCount = static_cast<std::int16_t>(fields.size());
}

double resultFieldValueLiteral(std::string_view field, const Separators& sep) {
    std::string text(field);
    replaceFirst(text, ".", sep.decimal);
    return localeNumber(text, sep).value_or(0.0);
}

double resultFieldValue(std::string_view field, const Separators& sep) {
    const char* p = field.data();
    const char* end = p + field.size();
    if (fastRouteExact(sep) && plainStart(p, end)) {
        double v = 0;
        const auto r = std::from_chars(p, end, v);
        if (r.ec == std::errc() && r.ptr == end) return v;
    }
    return resultFieldValueLiteral(field, sep);
}

bool lastLineOpen(const std::string& path, FileAccess& files) {
    const auto f = files.open(path);
    const auto info = f ? f->info() : std::nullopt;
    char c = '\n';
    return info && info->size > 0 && f->readAt(info->size - 1, &c, 1) == 1 && !isLineEnd(c);
}

std::uint64_t plannedMemory(std::uint64_t given) {
    const std::uint64_t available = given ? given : availableMemoryBytes();
    return available ? available : std::numeric_limits<std::uint64_t>::max();
}

std::string memoryRefusal(const std::string& subject, std::int64_t rows, std::uint64_t columns,
                          std::uint64_t available, std::int64_t maxRows) {
    const std::uint64_t cells = static_cast<std::uint64_t>(std::max<std::int64_t>(rows, 0) + 1) *
                                std::max<std::uint64_t>(columns, 1);
    // Beyond 2^64 bytes: said as the largest number that fits.
    const std::uint64_t needed =
        cells > std::numeric_limits<std::uint64_t>::max() / plannedBytesPerCell
            ? std::numeric_limits<std::uint64_t>::max()
            : cells * plannedBytesPerCell;
    if (rows <= maxRows && needed <= available) return {};
    return subject + " holds " + std::to_string(rows) + " iterations of " +
           std::to_string(columns) + " columns, which need about " + megabytes(needed) +
           " MB of memory, but only " + megabytes(available) + " MB are free";
}

IngestResult readResultFile(MonitorData& data, const std::string& path, const Separators& sep,
                            const IngestOptions& options) {
    const std::uint64_t available = plannedMemory(options.availableMemory);

    FileAccess& files = filesOf(options);
    const auto info = files.look(path);
    if (!info) return {IngestStatus::unreadable, std::strerror(errno)};
    const std::uint64_t size = info->size;
    if (size > available)
        return {IngestStatus::tooLarge, "The file " + fileNameOf(path) + " is " + megabytes(size) +
                                            " MB, more than the " + megabytes(available) +
                                            " MB of memory that are free, so I skipped this file"};

    // The file is read as it was when its size was taken (one that grows
    // meanwhile gains no rows), in pieces, twice: a count of its lines sizes
    // the series, then the parse fills them. A file that changed in between
    // (it shrank, or was written anew) is left for a later look.
    const auto f = files.open(path);
    if (!f) return {IngestStatus::unreadable, std::strerror(errno)};
    const bool twoThreads =
        options.parseThreads == 0 ? size >= parallelParseBytes : options.parseThreads >= 2;
    const auto count = countFile(path, *f, size, twoThreads, options);
    if (!count) return {IngestStatus::unreadable, std::strerror(errno)};
    const std::uint64_t got = count->read;
    if (count->lines == 0) {
        data.rowCount = -1;
        data.rowsRead = 0;
        return {IngestStatus::noLines, {}};
    }
    const std::int64_t rows = count->lines - 1;
    const std::string& header = count->header;

    if (resultFileKind(header)) {
        const auto columns = std::min<std::size_t>(
            headerFields(header, sep, maxResultColumns).size(), maxResultColumns + 1);
        const std::string refused =
            memoryRefusal("The file " + fileNameOf(path), rows, columns, available,
                          std::numeric_limits<std::int32_t>::max());
        if (!refused.empty()) return {IngestStatus::tooLarge, refused + ", so I skipped this file"};
    }

    const auto rowCount = static_cast<std::int32_t>(
        std::min<std::int64_t>(rows, std::numeric_limits<std::int32_t>::max()));
    // The kind and titles as the header gives them (more than 30 fields: no kind).
    MonitorData titles;
    parse1st(titles, header, sep);
    if (!titles.csvKind) {
        data.rowCount = rowCount;
        data.rowsRead = 0;
        parse1st(data, header, sep);
        return {IngestStatus::unknownKind, {}};
    }
    const int columnCount = titles.columnCount;

    // Parsed aside: the data set stays as it was until the parse has succeeded.
    ColumnSeries<double, BulkAllocator<double>> raw;
    raw.reset(columnCount);
    std::vector<double*> column(static_cast<std::size_t>(columnCount) + 1, nullptr);
    for (int k = 1; k <= columnCount; ++k) {
        if (options.analysedColumnsOnly && !isAnalysedColumn(titles.csvKind, k, columnCount))
            continue;
        // Unwritten until the parse: it stores every cell, 0 where a row is short.
        raw.sizeColumnForOverwrite(k, rowCount);
        column[static_cast<std::size_t>(k)] = raw.column(k).data();
        column[static_cast<std::size_t>(k)][0] = 0.0;
    }

    const RowParser parser{column.data(), columnCount, sep, fastRouteExact(sep)};
    // A large file is parsed in two threads over disjoint rows, split at a line
    // start after the middle; each row depends only on its own line, so the
    // values are those of one pass.
    const std::uint64_t start = count->dataStart;
    const std::uint64_t split = count->split;
    const auto before =
        static_cast<std::int32_t>(std::min<std::int64_t>(count->rowsBeforeSplit, rowCount));
    bool parsed = false;
    if (split != 0 && before < rowCount) {
        bool one = false, two = false;
        if (runOnTwoThreads(
                [&] { one = parseRange(path, parser, start, split, 1, before, options); },
                [&] { two = parseRange(path, parser, split, got, before + 1, rowCount, options); }))
            parsed = one && two;
        else
            parsed = parseRange(path, parser, start, got, 1, rowCount, options);
    } else {
        parsed = rowCount == 0 || parseRange(path, parser, start, got, 1, rowCount, options);
    }
    if (!parsed) return {IngestStatus::unreadable, "the file changed while it was read"};

    data.rowCount = rowCount;
    data.rowsRead = rowCount;
    parse1st(data, header, sep);
    data.rawSeries = std::move(raw);
    return {IngestStatus::ok, {}};
}

} // namespace velmora
