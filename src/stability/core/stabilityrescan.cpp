/*
 * Recomputes the stability results by brute force. A first pass writes the moving average of each
 * analysed column. A second pass reads those stored averages: from orsiIters on, it scans the
 * whole ORSI window afresh for the extremes, spread and band, then fills the result cells.
 */
#include "stability/core/stabilityrescan.h"

#include "stability/core/stabilitycells.h"

#include <cmath>
#include <utility>

namespace velmora {

void runStabilityAnalysisRescan(MonitorData& d, const Separators& sep,
                                const BandThresholds& thresholds,
                                const std::array<std::string, 5>* literalBoxTexts) {
    // Rows are indexed from 0, so a data set whose window series no longer start at row 0 is left
    // untouched, as is one failing the preconditions.
    if (!stabilityPreconditionsHold(d) || d.windowMinBack.firstRow() != 0) return;
    const auto bandOfHere = [&](double x) {
        return literalBoxTexts ? bandOfLiteral(x, *literalBoxTexts, sep) : bandOf(x, thresholds);
    };

    // Moving average, step by step as described: warm-up means, the warm-up sum
    // stored at its last row, then the running sum over maIters values.
    for (int c = 1; c <= d.columnCount; ++c) {
        if (!isAnalysedColumn(d.csvKind, c, d.columnCount)) continue;
        const auto& raw = d.rawSeries.column(c);
        double* const ma = d.maSeries.column(c).data();
        std::int32_t a = d.maIters - 1;
        if (a > d.rowCount) a = d.rowCount - 1;
        double s = 0;
        int n = 0;
        // The additions run in the sliding analysis's order, since results are compared bit for
        // bit: with maIters 3, ma[1] = raw[1] and ma[2] = (raw[1] + raw[2]) / 2.
        for (std::int32_t it = 1; it <= a; ++it) {
            s = s + raw[it];
            n = n + 1;
            ma[it] = s / n;
        }
        d.warmupSum[c] = s;
        ma[a] = s / n;
        for (std::int32_t it = d.maIters; it <= d.rowCount; ++it) {
            if (it == d.maIters) s = d.warmupSum[c];
            s = s + raw[it] - raw[it - d.maIters];
            ma[it] = s / d.maIters;
        }
    }

    for (int c = 1; c <= d.columnCount; ++c) {
        if (!isAnalysedColumn(d.csvKind, c, d.columnCount)) continue;
        bool seen[5] = {false, false, false, false, false};
        const double* const trend = std::as_const(d.maSeries).column(c).data();
        std::int16_t* const minBack = d.windowMinBack.column(c).data();
        std::int16_t* const maxBack = d.windowMaxBack.column(c).data();
        BandIndex* const band = d.bandIndex.column(c).data();
        for (std::int32_t j = d.orsiIters; j <= d.rowCount; ++j) {
            // Sentinels of ±1e10 with strict comparisons: ties keep the earliest iteration, and a
            // window with no row above 0 leaves both positions at 0, stored as noExtreme.
            double mn = 1e10;
            double mx = -1e10;
            std::int32_t mnAt = 0;
            std::int32_t mxAt = 0;
            for (std::int32_t k = j - d.orsiIters; k <= j; ++k) {
                if (k <= 0) continue;
                const double v = trend[k];
                if (v < mn) {
                    mn = v;
                    mnAt = k;
                }
                if (v > mx) {
                    mx = v;
                    mxAt = k;
                }
            }
            // Stored as the way back to the iteration of each extreme.
            minBack[j] = mnAt == 0 ? noExtreme : static_cast<std::int16_t>(j - mnAt);
            maxBack[j] = mxAt == 0 ? noExtreme : static_cast<std::int16_t>(j - mxAt);

            const double ma = trend[j];
            double spread;
            // A zero trend gets a fixed spread of 999999 and its own band instead of a division;
            // extremes 1.00 and 1.03 around a trend of 1.02 give about 0.0294.
            if (ma == 0) {
                spread = 999999;
                band[j] = zeroTrendBand;
            } else {
                spread = std::fabs(mx - mn) / std::fabs(ma);
                band[j] = static_cast<BandIndex>(bandOfHere(spread));
            }

            // Taken again from the spread, so a zero trend is ranked here by 999999 while band[j]
            // holds zeroTrendBand.
            const std::int16_t b = bandOfHere(spread);
            // Cell 0 is the first analysed iteration, cell 5 - b the first later one in band b
            // (0..4), cell 6 the last; bands 5 and -1 are never recorded.
            if (j == d.orsiIters) {
                d.bandCellText[static_cast<std::size_t>(c) * 7] = bandCellTextAt(d, c, j, sep);
            } else if (b >= 0 && b <= 4 && !seen[b]) {
                seen[b] = true;
                d.firstBandIter[static_cast<std::size_t>(c) * 5 + b] = j;
                d.bandJumpIter[static_cast<std::size_t>(c) * 5 + b] = j;
                d.bandCellText[static_cast<std::size_t>(c) * 7 + 5 - b] =
                    bandCellTextAt(d, c, j, sep);
            }
        }
        d.bandCellText[static_cast<std::size_t>(c) * 7 + 6] = bandCellTextAt(d, c, d.rowCount, sep);
    }
}

} // namespace velmora
