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
// Memory: a result file of a million rows and 19 columns is held in about 16
// bytes per data cell with everything the window reads. Every column is
// therefore stored on its own, derived series exist only for the analysed
// columns, and the windows and bands take two bytes and one byte a cell.
// Reading a column or row that was never sized gives 0.
//
// Copies share the rows of the series (see SharedColumn): a copy costs a few
// pointers per column, and the copy written to copies the rows it changes.

#include "series/core/columnseries.h"
#include "series/core/datakind.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace velmora {

// The band of one iteration (0..5), in a byte.
using BandIndex = std::int8_t;
// Band index of an iteration whose trend value is 0: no colour, not drawn.
constexpr BandIndex zeroTrendBand = -1;
// A window extreme that no trend value reached (see MonitorData::windowMinBack).
constexpr std::int16_t noExtreme = -1;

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
    // The trend, of the analysed columns only: nothing reads the trend of
    // another column (the plot and the read-out show analysed columns).
    DerivedSeries<double> maSeries;
    std::vector<double> warmupSum; // one running sum per column: the sum at the last warm-up row
    // The running sum of the moving average at rowCount, per column: an analysis
    // extended over appended rows goes on from it, so it adds exactly what a
    // full analysis adds.
    std::vector<double> trendSum;
    // The window extremes of the analysed columns, rows orsiIters..rowCount, as
    // the distance from iteration j back to the iteration whose trend value is
    // the extreme (noExtreme: none below 1e10, or above -1e10); the values are
    // read from maSeries. Two bytes a cell instead of eight, and the first-met
    // iteration comes with it.
    DerivedSeries<std::int16_t> windowMinBack;
    DerivedSeries<std::int16_t> windowMaxBack;
    DerivedSeries<BandIndex> bandIndex; // analysed columns; zeroTrendBand where the trend is 0
    // False when nothing reads the windows and bands of single iterations (the
    // command line's texts): they are then kept for the last iteration only,
    // which a later extension and a watch read.
    bool keepWindows = true;

    // Whose windows and bands of single iterations the data set holds, by
    // column: an analysis that keeps them for one column leaves the other
    // analysed columns' to come (see keptWindows), and a series is drawn only
    // once its windows are held. Reset with the derived series.
    enum class Windows : std::uint8_t { none, held, coming };
    std::vector<Windows> windowsOf; // [k]
    bool holdsWindows(int k) const { return windowsState(k) == Windows::held; }
    bool windowsComing(int k) const { return windowsState(k) == Windows::coming; }
    Windows windowsState(int k) const {
        return k >= 0 && static_cast<std::size_t>(k) < windowsOf.size()
                   ? windowsOf[static_cast<std::size_t>(k)]
                   : Windows::none;
    }

    // The smallest and largest trend value over the ORSI window ending at
    // iteration j, as the rescan's strict comparisons starting from 1e10 and
    // -1e10 find them, and the iteration where each sits (0 for none). 0 for a
    // column or iteration without a window.
    double windowMin(int k, std::int32_t j) const {
        return extremeValue(windowMinBack, k, j, 1e10);
    }
    double windowMax(int k, std::int32_t j) const {
        return extremeValue(windowMaxBack, k, j, -1e10);
    }
    std::int32_t windowMinAt(int k, std::int32_t j) const { return extremeAt(windowMinBack, k, j); }
    std::int32_t windowMaxAt(int k, std::int32_t j) const { return extremeAt(windowMaxBack, k, j); }
    bool hasWindow(int k, std::int32_t j) const;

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
        windowMinBack.reset(columnCount);
        windowMaxBack.reset(columnCount);
        bandIndex.reset(columnCount);
        // Windows kept for the last iteration only start there.
        const std::int32_t windowsFrom = keepWindows ? 0 : rowCount;
        windowMinBack.startAt(windowsFrom);
        windowMaxBack.startAt(windowsFrom);
        bandIndex.startAt(windowsFrom);
        for (int k = 1; k <= columnCount; ++k) {
            if (!analysed(k)) continue;
            maSeries.sizeColumn(k, rowCount, roomRows);
            windowMinBack.sizeColumn(k, rowCount, keepWindows ? roomRows : 0);
            windowMaxBack.sizeColumn(k, rowCount, keepWindows ? roomRows : 0);
            bandIndex.sizeColumn(k, rowCount, keepWindows ? roomRows : 0);
        }
        windowsOf.assign(static_cast<std::size_t>(columnCount) + 1, Windows::none);
        warmupSum.assign(static_cast<std::size_t>(columnCount) + 1, 0.0);
        trendSum.assign(static_cast<std::size_t>(columnCount) + 1, 0.0);
        firstBandIter.assign((static_cast<std::size_t>(columnCount) + 1) * 5, 0);
        bandJumpIter.assign((static_cast<std::size_t>(columnCount) + 1) * 5, 0);
        bandCellText.assign((static_cast<std::size_t>(columnCount) + 1) * 7, std::string());
    }

  private:
    std::int32_t extremeAt(const DerivedSeries<std::int16_t>& back, int k, std::int32_t j) const;
    double extremeValue(const DerivedSeries<std::int16_t>& back, int k, std::int32_t j,
                        double none) const;
    static std::int32_t bandValue(const std::vector<std::int32_t>& t, int k, int b) {
        const auto i = static_cast<std::size_t>(k) * 5 + static_cast<std::size_t>(b);
        return k >= 0 && b >= 0 && b < 5 && i < t.size() ? t[i] : 0;
    }
};

// An immutable copy of a data set for a job on another thread: it shares the
// rows with the data set it was taken of, which may go on appending rows (the
// copy does not see them) and copies the rows it overwrites first. Taken on
// the thread that changes the data set.
using DataSnapshot = std::shared_ptr<const MonitorData>;
inline DataSnapshot snapshotOf(const MonitorData& d) {
    return std::make_shared<const MonitorData>(d);
}

// Puts what a reader filled into `to`: the file's name, stem and date, the read
// shape, the format and the raw series (shared, not copied); the rows a new
// analysis starts from.
void copyRows(const MonitorData& from, MonitorData& to);
// The parameters of the analysis held by `from` (the windows, ranges and
// header of the last APPLY or file), put into `to`: a data set read anew starts
// from them, as a file read into the data set in memory does.
void carryAnalysisParameters(const MonitorData& from, MonitorData& to);
// Moves the derived series, the band tables and the cells of `from` into `to`
// (the analysis's results, without its parameters); `from` keeps none.
void moveDerived(MonitorData& from, MonitorData& to);

// Puts the read shape of `from` into `to`: its row counts, kind, column titles
// and column count (what a file's header and rows leave before any series).
void copyReadShape(const MonitorData& from, MonitorData& to);

// The columns the stability analysis works on for a kind of data: coefficients
// columns 2 and 3 (those that exist), forces from the pressure force on
// (8..columnCount), any other kind 2..columnCount. Column 1 never.
bool isAnalysedColumn(std::optional<DataKind> csvKind, int column, int columnCount);
int firstAnalysedColumn(std::optional<DataKind> csvKind, int columnCount);
int lastAnalysedColumn(std::optional<DataKind> csvKind, int columnCount);

} // namespace velmora
