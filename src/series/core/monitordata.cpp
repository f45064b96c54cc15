/*
 * Reads a data set's window extremes and result cells with every index checked, giving 0 or an
 * empty text outside what was sized. Chooses the analysed columns by kind of data, and moves a
 * data set's parts into another: the rows, the read shape, the analysis parameters and the derived
 * results.
 */
#include "series/core/monitordata.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

namespace velmora {

// Only windowMinBack's sizes are checked, and windowMaxBack is read under the same test: an
// iteration needs the ORSI window, the first kept row and a stored cell.
bool MonitorData::hasWindow(int k, std::int32_t j) const {
    return windowMinBack.hasColumn(k) && j >= orsiIters && j >= windowMinBack.firstRow() &&
           j <= rowCount &&
           static_cast<std::size_t>(j - windowMinBack.firstRow()) < windowMinBack.column(k).size();
}

std::int32_t MonitorData::extremeAt(const DerivedSeries<std::int16_t>& back, int k,
                                    std::int32_t j) const {
    if (!hasWindow(k, j)) return 0;
    const std::int16_t b = back.at(k, j);
    // The stored distance becomes an iteration: with j = 40 and b = 3 the extreme sits at 37.
    return b == noExtreme ? 0 : j - b;
}

double MonitorData::extremeValue(const DerivedSeries<std::int16_t>& back, int k, std::int32_t j,
                                 double none) const {
    if (!hasWindow(k, j)) return 0;
    const std::int32_t at = extremeAt(back, k, j);
    // At 0 no trend value passed the starting bound, so the bound itself (1e10 or -1e10) comes
    // back, as the rescan leaves it.
    return at == 0 ? none : maSeries.at(k, at);
}

double MonitorData::spreadFraction(int k, std::int32_t j) const {
    // Only analysed columns from the first ORSI iteration on have a spread.
    if (!hasWindow(k, j)) return 0;
    const double ma = maSeries.at(k, j);
    // A zero trend gives the fixed 999999. Otherwise, with a trend of 2 and a window of 1.9 to
    // 2.1, the spread is 0.1.
    if (ma == 0) return 999999;
    return std::fabs(windowMax(k, j) - windowMin(k, j)) / std::fabs(ma);
}

const std::string& MonitorData::cell(int k, int c) const {
    static const std::string empty;
    // Each column has seven cells, so column 2, cell 3 is entry 17. Any index out of range reads
    // the one shared empty text.
    const auto i = static_cast<std::size_t>(k) * 7 + static_cast<std::size_t>(c);
    return k >= 0 && c >= 0 && c < 7 && i < bandCellText.size() ? bandCellText[i] : empty;
}

int firstAnalysedColumn(std::optional<DataKind> csvKind, int) {
    // Columns 2 to 7 of forces are the position and the total force, so the analysis starts at
    // column 8.
    return csvKind == DataKind::forces ? forcesColumn(ForcesQuantity::pressureForce) : 2;
}

int lastAnalysedColumn(std::optional<DataKind> csvKind, int columnCount) {
    // With one column the first analysed column, 2, is past the last, 1, so none is analysed.
    return csvKind == DataKind::coefficients ? std::min(3, columnCount) : columnCount;
}

bool isAnalysedColumn(std::optional<DataKind> csvKind, int column, int columnCount) {
    return column >= firstAnalysedColumn(csvKind, columnCount) &&
           column <= lastAnalysedColumn(csvKind, columnCount);
}

void copyRows(const MonitorData& from, MonitorData& to) {
    to.csvFileName = from.csvFileName;
    to.csvStem = from.csvStem;
    to.csvFileDate = from.csvFileDate;
    copyReadShape(from, to);
    to.sourceFormat = from.sourceFormat;
    to.rawSeries = from.rawSeries;
    to.keepWindows = from.keepWindows;
    to.roomRows = from.roomRows;
}

void carryAnalysisParameters(const MonitorData& from, MonitorData& to) {
    to.maIters = from.maIters;
    to.orsiIters = from.orsiIters;
    // The arrays of five fractions cannot be assigned, so they are copied element by element.
    std::copy(std::begin(from.rangeFractions), std::end(from.rangeFractions), to.rangeFractions);
    std::copy(std::begin(from.appliedFractions), std::end(from.appliedFractions),
              to.appliedFractions);
    to.appliedMaIters = from.appliedMaIters;
    to.appliedOrsiIters = from.appliedOrsiIters;
    to.usableIters = from.usableIters;
    to.headerText = from.headerText;
    to.headerLength = from.headerLength;
    to.keepWindows = from.keepWindows;
}

// Only results move: orsiIters and the other parameters stay in `from`, and `to` keeps its own.
void moveDerived(MonitorData& from, MonitorData& to) {
    to.maSeries = std::move(from.maSeries);
    to.warmupSum = std::move(from.warmupSum);
    to.trendSum = std::move(from.trendSum);
    to.windowMinBack = std::move(from.windowMinBack);
    to.windowMaxBack = std::move(from.windowMaxBack);
    to.bandIndex = std::move(from.bandIndex);
    to.windowsOf = std::move(from.windowsOf);
    to.firstBandIter = std::move(from.firstBandIter);
    to.bandJumpIter = std::move(from.bandJumpIter);
    to.bandCellText = std::move(from.bandCellText);
}

void copyReadShape(const MonitorData& from, MonitorData& to) {
    to.rowCount = from.rowCount;
    to.rowsRead = from.rowsRead;
    to.csvKind = from.csvKind;
    to.columnTitles = from.columnTitles;
    to.columnCount = from.columnCount;
}

} // namespace velmora
