#pragma once
// A series data set: everything known of one result file or one followed
// source (its name and kind, the column titles, the raw series, the analysis
// parameters and the derived series, bands and cells). The readers fill it and
// the analysis extends it. It is a value: one per loaded file or followed
// source; whoever shows it holds it by reference.
//
// Series are indexed (column, iteration) as the results text and the plot speak
// of them: column 1 is the "Time (s)" field, iteration r is data row r, and
// index 0 of both exists and reads 0.
//
// Memory: a result file of a million rows and 19 columns must fit in at most 40
// bytes per data cell at peak. Every column is therefore stored on its own and
// derived series exist only for the analysed columns, where they are read.
// Reading a column or row that was never sized gives 0.

#include "series/core/columnseries.h"
#include "series/core/datakind.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velmora {

struct MonitorData {
    // --- current file ---
    std::string csvFileName;
    std::string csvStem;
    std::string csvFileDate; // the locale's general date-and-time text of its modification time
    std::int32_t rowCount = 0;
    std::int32_t rowsRead = 0;
    std::optional<DataKind> csvKind;                     // none: a file of no known kind
    SourceFormat sourceFormat = SourceFormat::csvExport; // set by the reader that filled it
    // columnTitles[k] for k = 1..columnCount (index 0 unused); the second entry
    // of the described title table is the decimal text of k and is not stored.
    std::vector<std::string> columnTitles;
    std::int16_t columnCount = 0;

    // --- parameters of the analysis ---
    std::int16_t maIters = 0;
    std::int16_t orsiIters = 0;
    float rangeFractions[5] = {};
    float appliedFractions[5] = {};
    std::int16_t appliedMaIters = 0;
    std::int16_t appliedOrsiIters = 0;
    std::int32_t usableIters = 0;
    std::string headerText;
    std::int32_t headerLength = 0; // in characters of the text as shown (CR LF = 2)

    // --- series ---
    ColumnSeries<double, BulkAllocator<double>> rawSeries; // every column 1..columnCount
    // Derived series: 0 until the analysis writes them (see ZeroedAllocator).
    template <typename T> using DerivedSeries = ColumnSeries<T, ZeroedAllocator<T>>;
    DerivedSeries<double> maSeries; // every column 1..columnCount
    std::vector<double> warmupSum;  // one running sum per column: the sum at the last warm-up row
    // The running sum of the moving average at rowCount, per column: an analysis
    // extended over appended rows goes on from it, so it adds exactly what a
    // full analysis adds.
    std::vector<double> trendSum;
    DerivedSeries<double> windowMin; // analysed columns, rows orsiIters..rowCount
    DerivedSeries<double> windowMax;
    // The first-met iterations are not read by any window; they are kept only
    // when keepWindowAt is set (tests compare them with the plain rescan).
    bool keepWindowAt = false;
    DerivedSeries<std::int32_t> windowMinAt;
    DerivedSeries<std::int32_t> windowMaxAt;
    DerivedSeries<std::int16_t> bandIndex; // analysed columns; 9999 where the trend is 0

    // abs(windowMax - windowMin) / abs(maSeries) at (k, j); 999999 where the trend is 0.
    // Derived on demand rather than stored: it is read only for single iterations.
    double spreadFraction(int k, std::int32_t j) const;

    // --- per column and band (b = 0..4) ---
    std::vector<std::int32_t> firstBandIter; // [k * 5 + b]
    std::vector<std::int32_t> bandJumpIter;  // [k * 5 + b]
    std::int32_t firstBand(int k, int b) const { return bandValue(firstBandIter, k, b); }
    std::int32_t bandJump(int k, int b) const { return bandValue(bandJumpIter, k, b); }

    // --- result cells: bandCellText[k * 7 + c], c = 0..6 ---
    std::vector<std::string> bandCellText;
    const std::string& cell(int k, int c) const;

    // Sizes every derived series, the band tables and the cells for the current
    // columnCount and rowCount, discarding their contents. `analysed(k)` says
    // which columns get the per-iteration series.
    // Rows the derived series leave room for when sized (0: none beyond
    // rowCount); set by a reader that follows a growing file.
    std::int32_t roomRows = 0;
    template <typename Pred> void sizeDerived(Pred analysed) {
        maSeries.reset(columnCount);
        windowMin.reset(columnCount);
        windowMax.reset(columnCount);
        windowMinAt.reset(columnCount);
        windowMaxAt.reset(columnCount);
        bandIndex.reset(columnCount);
        for (int k = 1; k <= columnCount; ++k) {
            maSeries.sizeColumn(k, rowCount, roomRows);
            if (!analysed(k)) continue;
            windowMin.sizeColumn(k, rowCount, roomRows);
            windowMax.sizeColumn(k, rowCount, roomRows);
            bandIndex.sizeColumn(k, rowCount, roomRows);
            if (keepWindowAt) {
                windowMinAt.sizeColumn(k, rowCount, roomRows);
                windowMaxAt.sizeColumn(k, rowCount, roomRows);
            }
        }
        warmupSum.assign(static_cast<std::size_t>(columnCount) + 1, 0.0);
        trendSum.assign(static_cast<std::size_t>(columnCount) + 1, 0.0);
        firstBandIter.assign((static_cast<std::size_t>(columnCount) + 1) * 5, 0);
        bandJumpIter.assign((static_cast<std::size_t>(columnCount) + 1) * 5, 0);
        bandCellText.assign((static_cast<std::size_t>(columnCount) + 1) * 7, std::string());
    }

  private:
    static std::int32_t bandValue(const std::vector<std::int32_t>& t, int k, int b) {
        const auto i = static_cast<std::size_t>(k) * 5 + static_cast<std::size_t>(b);
        return k >= 0 && b >= 0 && b < 5 && i < t.size() ? t[i] : 0;
    }
};

// The columns the stability analysis works on for a kind of data: coefficients
// columns 2 and 3 (those that exist), forces from the pressure force on
// (8..columnCount), any other kind 2..columnCount. Column 1 never.
bool isAnalysedColumn(std::optional<DataKind> csvKind, int column, int columnCount);
int firstAnalysedColumn(std::optional<DataKind> csvKind, int columnCount);
int lastAnalysedColumn(std::optional<DataKind> csvKind, int columnCount);

} // namespace velmora
