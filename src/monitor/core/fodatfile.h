#pragma once
// One file of OpenFOAM's function-object output (postProcessing/<name>/<start
// time>/<file>.dat): what it is by its name, how its columns map onto the
// columns of the result file of the same kind, and the parse of its data rows.
//
// Lines starting with "#" are comments; the last comment line before the data
// names the columns. Fields are separated by tabs and blanks; vectors stand in
// parentheses, so "(" and ")" separate fields too.

#include "common/core/numbertext.h"
#include "series/core/datakind.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

enum class FoFileRole {
    force,        // force.dat: total, pressure and viscous force vectors
    moment,       // moment.dat (moments.dat): the same three moment vectors
    forcesNested, // forces.dat of older releases: ((pressure) (viscous) (porous)) for force and
                  // moment
    coefficient,  // coefficient.dat or forceCoeffs.dat
    residual,     // solverInfo.dat (X_initial columns) or residuals.dat (one column per field)
};

struct FoFileName {
    FoFileRole role;
    // A restart into an existing folder appends its start time: force_500.dat.
    std::optional<double> appendedTime;
};

// The role of a file by its name, or nullopt for a name of no known kind.
std::optional<FoFileName> classifyFoFileName(std::string_view fileName);

// Titles of the result-file columns a file of this role fills, in the column
// order of the matching result file (1-based columns; index 0 unused):
// forces "Time (s)", POSITION_X..Z, TOTAL_FORCE_*, PRESSURE_FORCE_*,
// VISCOUS_FORCE_*, PRESSURE_MOMENT_*, VISCOUS_MOMENT_* (19 columns).
const std::vector<std::string>& forcesTitles();

// How the tokens of a data row go into columns. Token 0 is the time.
struct FoLayout {
    FoFileRole role = FoFileRole::force;
    // The column titles this file gives, in result-file order (coefficients and
    // residuals: only those present; forces: forcesTitles()).
    std::vector<std::string> titles;
    // target[i]: the title index (1-based into `titles`) that token i fills;
    // 0 for the time token, -1 for a token that is skipped.
    std::vector<int> target;
    // Nested forces only: token of the x component of the pressure, viscous and
    // porous force (-1 when absent); the total is their sum.
    std::array<int, 3> totalParts{-1, -1, -1};
    // Forces: the "# CofR" header value, written into POSITION_X..Z of each row.
    std::array<double, 3> cofr{};
};

struct FoHeader {
    std::optional<FoLayout> layout; // nullopt: `message` says why
    std::string message;
    std::size_t dataStart = 0; // offset of the first line after the header comments
};

// Reads the comment lines at the start of `text` and builds the layout for a
// file of `role`. Fails (with a message naming `fileName`) when there is no
// column line or it names no column this role knows.
FoHeader parseFoHeader(std::string_view text, FoFileRole role, const std::string& fileName);

// Where the rows of one parse go: column[c] for the layout's title index c
// (nullptr: not stored), time for the time token. Rows are stored from index
// `firstRow` on.
struct FoRowSink {
    std::vector<double*> column; // indexed like FoLayout::titles (1-based)
    double* time = nullptr;
};

struct FoRowsParsed {
    std::int64_t rows = 0;    // data rows stored
    std::size_t consumed = 0; // bytes of `text` that held them (up to a line end)
};

// Parses data rows of `text` from offset `from`: only lines with a line end
// (a last line without one may still be being written), comment and blank
// lines skipped, at most `maxRows` rows. Every cell of each stored row is
// written: a missing field is 0, a field that is not a number is read as the
// result-file ingestion reads a field (0 when it does not read).
FoRowsParsed parseFoRows(std::string_view text, std::size_t from, const FoLayout& layout,
                         const FoRowSink& sink, std::int64_t firstRow, std::int64_t maxRows,
                         const Separators& sep);

// Data rows of `text` from offset `from` (complete lines that are neither
// comments nor blank), and the offset just after the `rows`-th of them.
std::int64_t countFoRows(std::string_view text, std::size_t from);
std::size_t offsetAfterFoRows(std::string_view text, std::size_t from, std::int64_t rows);

// The time of the first data row at or after `from`, if there is one.
std::optional<double> firstFoTime(std::string_view text, std::size_t from);

} // namespace velmora
