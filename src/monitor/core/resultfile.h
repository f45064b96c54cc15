#pragma once
// Result files of the solver exports: the header (its kind and column titles)
// and the data rows, read into the monitoring data set.

#include "common/core/fileaccess.h"
#include "common/core/numbertext.h"
#include "series/core/datakind.h"
#include "series/core/monitordata.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace velmora {

// The most header fields a result file may have.
constexpr int maxResultColumns = 30;

// Field k (from 1) of a comma-separated line, with its first "." turned into the
// locale's decimal separator; "not there" when the line has fewer than k fields.
// A comma is appended to `line` when it does not end in one, so "a,b," and "a,b"
// split alike.
std::string datpos(std::string& line, int k, const Separators& sep);

// The kind of a header line by its first characters: "Time (s),PO" forces,
// "Time (s),FO" coefficients, "Time (s)," residuals, anything else none.
std::optional<DataKind> resultFileKind(std::string_view headerLine);

// Parses the header line into csvKind, columnTitles (k = 1..columnCount) and
// columnCount. A header of more than 30 fields is a file of no known kind
// (no csvKind; only the first 30 titles are kept).
void parse1st(MonitorData& data, std::string line, const Separators& sep);

// The value of one data field: first "." to the locale's separator, then read
// with the locale's rules; a field that does not read is 0. Plain fields take a
// std::from_chars route that gives exactly the same value.
double resultFieldValue(std::string_view field, const Separators& sep);
// The same, always by the literal route (replace, then localeNumber).
double resultFieldValueLiteral(std::string_view field, const Separators& sep);

enum class IngestStatus {
    ok,          // header of a known kind; rowCount, the titles and rawSeries are set
    noLines,     // an empty file: rowCount is -1, nothing else changed
    unknownKind, // header of no known kind: rowCount, no csvKind, the titles set; rawSeries kept
    unreadable,  // cannot be opened or read: nothing changed (leave the file for later)
    tooLarge,    // would not fit in memory: nothing changed; `message` says so
};

struct IngestResult {
    IngestStatus status = IngestStatus::unreadable;
    std::string message; // unreadable: the system's reason; tooLarge: the text for the user
};

struct IngestOptions {
    // Memory the file may use, in bytes; 0 asks the system (available memory).
    std::uint64_t availableMemory = 0;
    // Threads that parse the data rows: 0 chooses (two for 4 MiB of rows and
    // more, else one), 1 one pass, 2 two over disjoint rows whatever the size.
    // The values are the same whichever is used.
    int parseThreads = 0;
    // Bytes the file is read in (0: the reader's choice, about a megabyte). The
    // values are the same whatever the size.
    std::size_t pieceBytes = 0;
    // Called between two pieces of a read (tests change the file there).
    std::function<void()> betweenPieces = nullptr;
    // Stores only the columns the stability analysis reads (isAnalysedColumn
    // of the header's kind) and leaves the others empty, their fields skipped
    // unread: for a reader that shows the results text, and the window, which
    // draws and reads out only columns with a trend.
    bool analysedColumnsOnly = false;
    // Where the file is read (null: this machine's files).
    FileAccess* files = nullptr;
};

// Bytes of memory a data cell is planned with: the value itself and what the
// analysis derives from it.
constexpr std::uint64_t plannedBytesPerCell = 40;

// The memory plan every reader of series follows. `given` bytes, or when 0 the
// memory the system has available (no limit when it cannot tell).
std::uint64_t plannedMemory(std::uint64_t given);
// A data set of `rows` iterations of `columns` columns is refused before
// anything is allocated when it needs more than `available` bytes or holds
// more than `maxRows` rows: then the text for the user after `subject` (the
// file or source), else empty.
std::string memoryRefusal(const std::string& subject, std::int64_t rows, std::uint64_t columns,
                          std::uint64_t available, std::int64_t maxRows);

// Reads a result file as it was when the read began (the bytes up to its size
// then), in pieces of about a megabyte, so that the file is never held whole:
// a first pass counts its rows (lines - 1; CR LF, LF and CR all end a line), a
// second stores the values: rawSeries is sized 0..columnCount by 0..rowCount and
// every cell of it written (of the analysed columns only, with
// analysedColumnsOnly). Never more rows than counted are stored; a short row
// stores the fields it has; fields beyond columnCount are ignored. Sets
// rowCount, rowsRead, csvKind, columnTitles, and columnCount as the reading pass
// does; the caller sets the file name, stem and date.
// A file that changed between the passes (it shrank, or its rows are not those
// counted) is unreadable for now, with nothing changed: a later look reads it
// again. A file or series that would not fit in the available memory is
// refused before anything is allocated for it.
IngestResult readResultFile(MonitorData& data, const std::string& path, const Separators& sep,
                            const IngestOptions& options = {});

// True when the file's last byte is not a line end: a writer may still be
// adding to it. False for an empty file and for one that cannot be read.
bool lastLineOpen(const std::string& path, FileAccess& files = localFiles());

} // namespace velmora
