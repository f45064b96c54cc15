// The naive reference of the result-file analysis, as a whole program:
//   tool_rescan_analyze FILE [--ma N] [--orsi N] [--sliding]
// reads the file the simple way (getline, split on commas, strtod), shrinks the
// ORSI window as the results header does, and runs the plain rescan of every
// ORSI window (--sliding: the sliding-window analysis instead, on the same
// reading). Ranges 1, 2, 4, 8, 16 %. Prints, per analysed column, the first
// iteration of each band, so its output can be compared with other programs.
// Windows default to 50 and 500.
#include "stability/core/stability.h"
#include "stability/core/stabilityrescan.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

using namespace velmora;

namespace {

// Exit code 2 marks bad arguments, while 1 marks a file that cannot be read or analysed.
int usage() {
    std::fputs("Usage: tool_rescan_analyze FILE [--ma N] [--orsi N] [--sliding]\n", stderr);
    return 2;
}

// Drops CR so CR LF lines split like LF ones and keeps empty fields in the middle, but drops an
// empty last one: "1,,3" gives three fields, "1,2,\r" two.
std::vector<std::string> splitCommas(const std::string& line) {
    std::vector<std::string> fields;
    std::string field;
    for (char c : line) {
        if (c == ',') {
            fields.push_back(field);
            field.clear();
        } else if (c != '\r') {
            field += c;
        }
    }
    if (!field.empty()) fields.push_back(field);
    return fields;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    const char* path = argv[1];
    int maIters = 50;
    int orsiIters = 500;
    bool sliding = false;
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--ma") == 0 && i + 1 < argc)
            maIters = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--orsi") == 0 && i + 1 < argc)
            orsiIters = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--sliding") == 0)
            sliding = true;
        else
            return usage();
    }
    // The window lengths are stored as 16-bit fields below, which these bounds keep in range.
    if (maIters < 2 || maIters > 32767 || orsiIters < 0 || orsiIters > 16383) return usage();

    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::perror(path);
        return 1;
    }
    std::string line;
    if (!std::getline(in, line)) {
        std::fputs("empty file\n", stderr);
        return 1;
    }
    MonitorData d;
    // The forces and coefficients prefixes are tested first because the plain "Time (s)," test
    // would match them too.
    if (line.rfind("Time (s),PO", 0) == 0)
        d.csvKind = DataKind::forces;
    else if (line.rfind("Time (s),FO", 0) == 0)
        d.csvKind = DataKind::coefficients;
    else if (line.rfind("Time (s),", 0) == 0)
        d.csvKind = DataKind::residuals;
    else {
        std::fputs("not a result file\n", stderr);
        return 1;
    }
    const auto titles = splitCommas(line);
    if (titles.size() > 30) {
        std::fputs("more than 30 columns\n", stderr);
        return 1;
    }
    d.columnCount = static_cast<std::int16_t>(titles.size());

    std::vector<std::vector<double>> rows;
    // Each row is padded with zeros or truncated to the header's column count; a field strtod
    // cannot read becomes 0.
    while (std::getline(in, line)) {
        const auto fields = splitCommas(line);
        std::vector<double> row(static_cast<std::size_t>(d.columnCount), 0.0);
        for (std::size_t k = 0; k < fields.size() && k < row.size(); ++k)
            row[k] = std::strtod(fields[k].c_str(), nullptr);
        rows.push_back(std::move(row));
    }
    d.rowCount = static_cast<std::int32_t>(rows.size());
    // The moving average needs more rows than its window, e.g. window 50 needs at least 51 rows.
    if (d.rowCount - maIters < 1) {
        std::fputs("not enough rows for the moving average\n", stderr);
        return 1;
    }
    d.maIters = static_cast<std::int16_t>(maIters);
    // The ORSI window shrinks to the rows past the moving-average window: 300 rows with window 50
    // give 250, 600 rows keep 500.
    d.orsiIters = static_cast<std::int16_t>(std::min(orsiIters, d.rowCount - maIters));
    d.rawSeries.reset(d.columnCount);
    // Series columns and rows are indexed from 1, the parsed rows from 0, hence the minus one on
    // both indices.
    for (int k = 1; k <= d.columnCount; ++k) {
        d.rawSeries.sizeColumn(k, d.rowCount);
        auto& col = d.rawSeries.column(k);
        for (std::int32_t r = 1; r <= d.rowCount; ++r)
            col[static_cast<std::size_t>(r)] =
                rows[static_cast<std::size_t>(r) - 1][static_cast<std::size_t>(k) - 1];
    }
    // The row copies are released before the analysis allocates its own storage.
    rows.clear();
    rows.shrink_to_fit();
    // Derived storage is sized only for the columns the analysis will use.
    d.sizeDerived([&](int k) { return isAnalysedColumn(d.csvKind, k, d.columnCount); });

    const Separators sep{".", ","};
    const auto th = BandThresholds::fromBoxTexts({"1", "2", "4", "8", "16"}, sep);
    // Both analyses run on the same data set and thresholds, so their printed bands can be
    // compared directly.
    if (sliding)
        runStabilityAnalysis(d, sep, *th);
    else
        runStabilityAnalysisRescan(d, sep, *th);

    const char* kind = d.csvKind == DataKind::forces         ? "force"
                       : d.csvKind == DataKind::coefficients ? "coeff"
                                                             : "resid";
    std::printf("%s: %d rows, ma %d, orsi %d, %s\n", kind, d.rowCount, d.maIters, d.orsiIters,
                sliding ? "sliding window" : "plain rescan");
    // Each analysed column prints its number, title and the first iteration of each of the five
    // bands.
    for (int k = 1; k <= d.columnCount; ++k) {
        if (!isAnalysedColumn(d.csvKind, k, d.columnCount)) continue;
        std::printf("%d %s:", k, titles[static_cast<std::size_t>(k) - 1].c_str());
        for (int b = 0; b < 5; ++b)
            std::printf(" %d", d.firstBand(k, b));
        std::printf("\n");
    }
    return 0;
}
