#pragma once
// Stability analysis of a result file: the moving average of every column, and
// for each analysed column the spread of the trend over the ORSI window, its
// band against the five percentage ranges and the first iteration in each band.

#include "common/core/numbertext.h"
#include "series/core/monitordata.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace velmora {

// The five range limits, prepared once per analysis from the texts of the
// range boxes (smallest percentage first).
struct BandThresholds {
    // t[k]: the box number / 100 written as 15-digit decimal text and read back.
    std::array<double, 5> t{};
    // boundary[k]: the largest non-negative double x whose two-digit rounding
    // (through text, as bandOfLiteral does it) is not above t[k]. So for x >= 0,
    // "rounded x > t[k]" is exactly "x > boundary[k]".
    std::array<double, 5> boundary{};

    // nullopt when a box text does not read as a number ("0" put in front, the
    // locale's separators).
    static std::optional<BandThresholds> fromBoxTexts(const std::array<std::string, 5>& pTBtexts,
                                                      const Separators& sep);
};

// Band 0..5 of a spread fraction (not a percentage): the smallest k whose range
// holds the two-digit rounded fraction, 5 when outside the largest. Decided on
// the prepared boundaries, with exactly the outcome of bandOfLiteral. NaN and
// +infinity are band 5.
std::int16_t bandOf(double fraction, const BandThresholds& t);

// The band rule done literally through text: twoDigitText of the fraction, read
// back as a single, written as decimal text and read as a double with "0" in
// front; compared with each threshold from the largest down. Non-finite
// fractions (and a rounded value beyond the single range) are band 5. Returns -1
// when a box text, or the rounded text of a negative fraction, is not a number.
// About a microsecond a call: a reference, and the source of the boundaries.
std::int16_t bandOfLiteral(double fraction, const std::array<std::string, 5>& pTBtexts,
                           const Separators& sep);

// Fills maSeries, warmupSum, trendSum, the window offsets (windowMinBack,
// windowMaxBack; of the last iteration only unless data.keepWindows),
// bandIndex (likewise), firstBandIter, bandJumpIter and bandCellText for the
// analysed columns of data.csvKind. With keepWindows and a `keptColumn`, only
// that column's windows and bands are written for every iteration; the other
// columns' stay 0 (not a page of them touched) until takeKeptWindows brings
// them. data.windowsOf says which columns' windows were written (held) and
// which are to come.
// Preconditions: the derived series are sized (MonitorData::sizeDerived with
// isAnalysedColumn) and zero, maIters >= 2, rowCount >= maIters, orsiIters >= 0;
// when they do not hold nothing is written. O(rowCount) per column; the columns
// of a large data set are shared between two threads.
void runStabilityAnalysis(MonitorData& data, const Separators& sep,
                          const BandThresholds& thresholds, int keptColumn = 0);

// The windows and bands of every iteration of the analysed columns but
// `keptColumn`, of a data set that runStabilityAnalysis analysed with
// keepWindows (and that keptColumn), in series of their own: `data` is only
// read, so a window may go on showing it meanwhile. Empty when the data set
// is not such a one.
struct KeptWindows {
    MonitorData::DerivedSeries<std::int16_t> minBack;
    MonitorData::DerivedSeries<std::int16_t> maxBack;
    MonitorData::DerivedSeries<BandIndex> band;
};
KeptWindows keptWindows(const MonitorData& data, int keptColumn, const Separators& sep,
                        const BandThresholds& thresholds);
// Swaps them into the data set they were made from, column by column: the
// data set then holds what a full analysis keeps (those columns' windows are
// held), and `windows` what it held.
void takeKeptWindows(MonitorData& data, KeptWindows& windows);

// Extends an analysis over rows appended to the data set. `analysedRows` rows
// were analysed (by runStabilityAnalysis or this) with the present maIters,
// orsiIters, thresholds and kind, and rowCount has since grown, rawSeries
// holding the new rows. Grows the derived series to rowCount and fills the new
// rows, the first iterations and cells of bands first met in them and the
// last-iteration cell: exactly what a full analysis of all rows gives, since
// nothing of the earlier rows depends on later ones. Returns false, writing
// nothing, when the derived series are not those of `analysedRows` rows, or
// analysedRows is below maIters or orsiIters: then analyse in full. Only what
// the new rows need is touched (the window before them is re-read once).
bool extendStabilityAnalysis(MonitorData& data, std::int32_t analysedRows, const Separators& sep,
                             const BandThresholds& thresholds);

// Drops from the series of an analysed data set the rows that no extension
// reads again: of the values the moving average's window before the next row,
// of the trend the ORSI window before the last row, of the windows and bands
// the last row (the band at the last iteration). For a watch of many sources,
// where nothing shows the series: the rows dropped are what most of its memory
// would be. An extension goes on from what is kept with the same values; a
// full analysis needs every row read again (analyseDataSet says so).
void keepRowsForExtension(MonitorData& data);

} // namespace velmora
