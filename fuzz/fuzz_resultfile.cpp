// Result-file ingestion and the analysis after it: the input is the file, its
// first three bytes choose the locale, the moving-average and the ORSI window.
// One pass and two threads must read the same values, every stored value is a
// finite number, every field reads by the fast route as by the literal one, the
// trend is the moving average recomputed plainly (within the rounding of its
// running sum), and the sliding-window analysis gives the cells of the plain
// rescan, none of them showing a non-finite number.
#include "fuzzseries.h"
#include "monitor/core/resultfile.h"
#include "monitor/core/resultsheader.h"
#include "stability/core/stability.h"
#include "stability/core/stabilityrescan.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

using namespace velmora;
using namespace velmora::fuzz;

namespace {

IngestResult ingest(MonitorData& d, const std::string& path, const Separators& sep, int threads) {
    IngestOptions options;
    options.availableMemory = std::uint64_t(512) << 20;
    options.parseThreads = threads;
    return readResultFile(d, path, sep, options);
}

// Every field of every line, by the fast and by the literal route.
void fieldsReadAlike(std::string_view text, const Separators& sep) {
    std::size_t fields = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size() && fields < 2000; ++i) {
        if (i < text.size() && text[i] != ',' && text[i] != '\n' && text[i] != '\r') continue;
        const std::string_view f = text.substr(start, i - start);
        const double fast = resultFieldValue(f, sep);
        const double literal = resultFieldValueLiteral(f, sep);
        check(sameBits(fast, literal), "field reads differently by the fast route", f);
        check(std::isfinite(fast), "field reads as a non-finite value", f);
        start = i + 1;
        ++fields;
    }
}

// The trend of every analysed column against the moving average recomputed
// afresh at each iteration, in long double: the mean of the values so far for
// the first maIters - 1 iterations, then of the maIters values ending at the
// iteration. The program carries a running sum instead, whose rounding grows
// by a few units of the largest value so far (or of the subnormals, where
// values are that small) at each step: it must stay
// within that of the plain mean.
void trendIsTheMovingAverage(const MonitorData& d) {
    if (d.rawSeries.firstRow() != 0 || d.maSeries.firstRow() != 0) return;
    const std::int32_t m = d.maIters;
    for (int c = 1; c <= d.columnCount; ++c) {
        if (!isAnalysedColumn(d.csvKind, c, d.columnCount)) continue;
        long double largest = 0;
        for (std::int32_t it = 1; it <= d.rowCount; ++it) {
            largest = std::max(largest, std::fabs(static_cast<long double>(d.rawSeries.at(c, it))));
            // Sums of values this large may leave the range of a double.
            if (largest * (m + 1) > DBL_MAX / 2) break;
            const std::int32_t from = std::max(1, it - m + 1);
            long double sum = 0;
            for (std::int32_t k = from; k <= it; ++k)
                sum += d.rawSeries.at(c, k);
            const long double mean = sum / (it - from + 1);
            // Each rounding: a unit of the largest value, or of the subnormals.
            const long double unit =
                DBL_EPSILON * largest + std::numeric_limits<double>::denorm_min();
            const long double bound = 4 * unit * (it + m * m + 1);
            const long double got = d.maSeries.at(c, it);
            if (std::fabs(got - mean) <= bound) continue;
            char detail[96];
            std::snprintf(detail, sizeof detail,
                          "column %d, iteration %d: %.3Lg off, %.3Lg allowed", c,
                          static_cast<int>(it), got - mean, bound);
            failed("the trend is not the moving average", detail);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    const Separators& sep = data[0] & 1 ? kComma : kDot;
    const std::string_view text(reinterpret_cast<const char*>(data) + 3, size - 3);
    const std::string& path = writeScratch("result.csv", text);

    MonitorData one, two;
    const IngestResult r1 = ingest(one, path, sep, 1);
    const IngestResult r2 = ingest(two, path, sep, 2);
    check(r1.status == r2.status, "two-thread ingestion differs in its status");
    fieldsReadAlike(text, sep);
    if (r1.status != IngestStatus::ok && r1.status != IngestStatus::unknownKind) return 0;

    sameData(one, two, "two-thread ingestion differs");
    check(one.rowsRead <= one.rowCount && one.rowsRead >= 0, "more rows read than counted");
    check(one.columnCount >= 0 && one.columnCount <= maxResultColumns, "column count out of range");
    check(static_cast<int>(one.columnTitles.size()) >= one.columnCount + 1, "titles missing");
    for (int k = 1; k <= one.columnCount; ++k)
        for (std::int32_t i = 0; i <= one.rowCount; ++i)
            check(std::isfinite(one.rawSeries.at(k, i)), "a stored value is not finite");
    if (r1.status != IngestStatus::ok) return 0;

    // The analysis as the monitoring cycle runs it, with small windows.
    const MonitorBoxTexts boxes = smallWindows(data[1], data[2]);
    const AnalysisOutcome outcome = analyseChecked(one, boxes, sep);
    if (!outcome.analysed()) return 0;
    trendIsTheMovingAverage(one);
    two.csvFileName = one.csvFileName;
    two.csvStem = one.csvStem;
    two.csvFileDate = one.csvFileDate;

    DoResultsHeader(two, boxes, sep);
    const auto thresholds = BandThresholds::fromBoxTexts(boxes.ranges, sep);
    check(thresholds.has_value(), "design ranges do not read");
    runStabilityAnalysisRescan(two, sep, *thresholds);
    check(one.bandCellText == two.bandCellText, "analysis cells differ from the plain rescan");
    check(one.firstBandIter == two.firstBandIter, "first band iterations differ from the rescan");

    // The windows of single iterations of every column but the first analysed
    // made after the analysis, from the data set it left, as the window makes
    // them: the same texts, and once they are in, the same windows and bands.
    const int kept = firstAnalysedColumn(one.csvKind, one.columnCount);
    MonitorData later;
    ingest(later, path, sep, 1);
    AnalysisOptions leaving;
    leaving.keptWindowsColumn = kept;
    later.csvFileName = one.csvFileName;
    later.csvStem = one.csvStem;
    later.csvFileDate = one.csvFileDate;
    check(analyseDataSet(later, boxes, sep, leaving).resultsText() == outcome.resultsText(),
          "results differ with windows left for later");
    KeptWindows rest = keptWindows(later, kept, sep, *thresholds);
    takeKeptWindows(later, rest);
    for (int k = kept; k <= one.columnCount; ++k)
        for (std::int32_t r = 0; r <= one.rowCount; ++r)
            check(later.windowMinBack.at(k, r) == one.windowMinBack.at(k, r) &&
                      later.windowMaxBack.at(k, r) == one.windowMaxBack.at(k, r) &&
                      later.bandIndex.at(k, r) == one.bandIndex.at(k, r),
                  "windows made later differ");

    const auto& table = outcome.table;
    const auto headerLength = static_cast<std::int32_t>(outcome.header.size());
    for (const auto& r : table.ranges)
        check(r.start >= 0 && r.length > 0 &&
                  r.start + r.length <= headerLength + static_cast<std::int32_t>(table.text.size()),
              "a coloured range lies outside the results text");
    return 0;
}
