#include "monitor/core/resultfile.h"

#include "common/core/memory.h"
#include "common/core/twothreads.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <vector>

namespace velmora {

namespace {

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

// Number of lines of a text; CR LF, LF and CR each end one, and a line end at
// the very end does not start another line. memchr keeps this pass far below
// the cost of reading the numbers.
std::int64_t countLines(std::string_view text) {
    if (text.empty()) return 0;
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
    if (!isLineEnd(text.back())) ++n;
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

// Stores the fields of data rows into pre-sized columns 1..columnCount: every
// cell of each row it is given, 0 for the fields a short row lacks.
struct RowParser {
    double* const* column;
    int columnCount;
    const Separators& sep;
    bool fast;
    const char* end;

    // Rows first..last, the first starting at p; returns where the next begins.
    const char* rows(const char* p, std::int32_t first, std::int32_t last) const {
        for (std::int32_t r = first; r <= last; ++r) {
            int k = 1;
            for (;;) {
                double v = 0;
                const char* q = nullptr;
                if (fast && plainStart(p, end)) {
                    const auto res = std::from_chars(p, end, v);
                    if (res.ec == std::errc() &&
                        (res.ptr == end || *res.ptr == ',' || isLineEnd(*res.ptr)))
                        q = res.ptr;
                }
                if (!q) {
                    q = p;
                    while (q != end && *q != ',' && !isLineEnd(*q))
                        ++q;
                    v = resultFieldValueLiteral(
                        std::string_view(p, static_cast<std::size_t>(q - p)), sep);
                }
                column[k][r] = v;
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
                column[k][r] = 0.0;
            p = nextLine(p, end);
        }
        return p;
    }
};

struct FreeBuffer {
    void operator()(char* p) const { std::free(p); }
};

// An uninitialised buffer of `bytes`, aligned for huge pages when it is large.
std::unique_ptr<char[], FreeBuffer> fileBuffer(std::size_t bytes) {
    return std::unique_ptr<char[], FreeBuffer>(static_cast<char*>(allocateLarge(bytes)));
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

bool lastLineOpen(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    const bool open = std::fseek(f, -1, SEEK_END) == 0 && [f] {
        const int c = std::fgetc(f);
        return c != EOF && !isLineEnd(static_cast<char>(c));
    }();
    std::fclose(f);
    return open;
}

IngestResult readResultFile(MonitorData& data, const std::string& path, const Separators& sep,
                            const IngestOptions& options) {
    std::uint64_t available =
        options.availableMemory ? options.availableMemory : availableMemoryBytes();
    if (available == 0) available = std::numeric_limits<std::uint64_t>::max();

    std::error_code ec;
    const std::uint64_t size = std::filesystem::file_size(path, ec);
    if (ec) return {IngestStatus::unreadable, ec.message()};
    if (size > available)
        return {IngestStatus::tooLarge, "The file " + fileNameOf(path) + " is " + megabytes(size) +
                                            " MB, more than the " + megabytes(available) +
                                            " MB of memory that are free, so I skipped this file"};

    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return {IngestStatus::unreadable, std::strerror(errno)};
    // One read into one buffer serves the count and the values. A file that grows
    // meanwhile is read as it was when its size was taken.
    auto buffer = fileBuffer(size);
    if (!buffer) {
        std::fclose(f);
        return {IngestStatus::tooLarge,
                "The file " + fileNameOf(path) + " is " + megabytes(size) +
                    " MB, more than the memory that is free, so I skipped this file"};
    }
    std::size_t got = 0;
    while (got < size) {
        const std::size_t n = std::fread(buffer.get() + got, 1, size - got, f);
        if (n == 0) break;
        got += n;
    }
    const bool failed = std::ferror(f) != 0;
    const int err = errno;
    std::fclose(f);
    if (failed) return {IngestStatus::unreadable, std::strerror(err)};

    const std::string_view text(buffer.get(), got);
    const std::int64_t lines = countLines(text);
    if (lines == 0) {
        data.rowCount = -1;
        data.rowsRead = 0;
        return {IngestStatus::noLines, {}};
    }
    const std::int64_t rows = lines - 1;

    const char* const end = text.data() + text.size();
    const char* p = text.data();
    while (p != end && !isLineEnd(*p))
        ++p;
    const std::string header(text.data(), p);

    if (resultFileKind(header)) {
        const auto columns = std::min<std::size_t>(
            headerFields(header, sep, maxResultColumns).size(), maxResultColumns + 1);
        const std::uint64_t cells = static_cast<std::uint64_t>(rows + 1) * columns;
        const std::uint64_t needed = got + cells * plannedBytesPerCell;
        if (rows > std::numeric_limits<std::int32_t>::max() || needed > available)
            return {IngestStatus::tooLarge, "The file " + fileNameOf(path) + " holds " +
                                                std::to_string(rows) + " iterations of " +
                                                std::to_string(columns) +
                                                " columns, which need about " + megabytes(needed) +
                                                " MB of memory, but only " + megabytes(available) +
                                                " MB are free, so I skipped this file"};
    }

    data.rowCount = static_cast<std::int32_t>(
        std::min<std::int64_t>(rows, std::numeric_limits<std::int32_t>::max()));
    data.rowsRead = 0;
    parse1st(data, header, sep);
    if (!data.csvKind) return {IngestStatus::unknownKind, {}};

    const int columnCount = data.columnCount;
    const std::int32_t rowCount = data.rowCount;
    data.rawSeries.reset(columnCount);
    std::vector<double*> column(static_cast<std::size_t>(columnCount) + 1, nullptr);
    for (int k = 1; k <= columnCount; ++k) {
        // Unwritten until the parse: it stores every cell, 0 where a row is short.
        data.rawSeries.sizeColumnForOverwrite(k, rowCount);
        column[static_cast<std::size_t>(k)] = data.rawSeries.column(k).data();
        column[static_cast<std::size_t>(k)][0] = 0.0;
    }

    const RowParser parser{column.data(), columnCount, sep, fastRouteExact(sep), end};
    p = nextLine(p, end); // p stood on the header's line end
    // A large file is parsed in two threads over disjoint rows, split at the
    // line end nearest the middle; each row depends only on its own line, so
    // the values are those of one pass.
    const char* split = nullptr;
    std::int32_t firstRows = rowCount;
    const bool twoThreads = options.parseThreads == 0
                                ? static_cast<std::size_t>(end - p) >= parallelParseBytes
                                : options.parseThreads >= 2;
    if (twoThreads && rowCount >= 2) {
        const char* q = p + (end - p) / 2;
        while (q != end && !isLineEnd(*q))
            ++q;
        q = nextLine(q, end);
        const std::int64_t before =
            countLines(std::string_view(p, static_cast<std::size_t>(q - p)));
        if (q != end && before < rowCount) {
            split = q;
            firstRows = static_cast<std::int32_t>(before);
        }
    }
    if (split && !runOnTwoThreads([&] { parser.rows(p, 1, firstRows); },
                                  [&] { parser.rows(split, firstRows + 1, rowCount); }))
        split = nullptr; // no thread to be had: one pass
    if (!split) parser.rows(p, 1, rowCount);
    data.rowsRead = rowCount;
    return {IngestStatus::ok, {}};
}

} // namespace velmora
