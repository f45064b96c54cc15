#pragma once
// What a series data set holds and where it comes from: the kind of data and
// the format of its source, and the columns of the forces kind.

#include <array>
#include <optional>
#include <string_view>

namespace velmora {

// The kind of data of a data set; a data set of no known kind has none.
enum class DataKind {
    forces,       // forces and moments: Time, position, total, pressure and viscous vectors
    coefficients, // force coefficients
    residuals,    // initial residuals of the solved fields
};

// The format of a source of series: how its rows are read. A source list
// holds sources of any format.
enum class SourceFormat {
    csvExport,       // a result file exported by the post-processor
    functionObjects, // the .dat files of an OpenFOAM function object
    solverLog,       // the residuals of the solver's logs
};

// The columns of a forces data set: "Time (s)" in column 1, then each quantity
// as a vector of three columns, _X, _Y and _Z, in this order.
enum class ForcesQuantity {
    position,
    totalForce,
    pressureForce,
    viscousForce,
    pressureMoment,
    viscousMoment,
};
constexpr std::array<std::string_view, 6> forcesQuantityTitles = {
    "POSITION",      "TOTAL_FORCE",     "PRESSURE_FORCE",
    "VISCOUS_FORCE", "PRESSURE_MOMENT", "VISCOUS_MOMENT"};

// Column of component `axis` (0 x, 1 y, 2 z) of a forces quantity.
constexpr int forcesColumn(ForcesQuantity q, int axis = 0) {
    return 2 + 3 * static_cast<int>(q) + axis;
}
constexpr int forcesColumnCount = forcesColumn(ForcesQuantity::viscousMoment, 2);
// The columns that come from moment.dat, and those a forces data set has without them.
constexpr int firstMomentColumn = forcesColumn(ForcesQuantity::pressureMoment);
constexpr int forcesColumnsWithoutMoments = firstMomentColumn - 1;

static_assert(forcesColumnCount == 19 && firstMomentColumn == 14);

} // namespace velmora
