#pragma once
// What the fuzz targets of the series readers share: two data sets compared bit
// for bit, and the analysis as the monitoring cycle runs it, whose texts must
// show no non-finite number.
#include "fuzzsupport.h"
#include "monitor/core/analysispipeline.h"

#include <cstdint>
#include <string>

namespace velmora::fuzz {

// Counts, kind, titles and every value of rows 0..rowCount the same.
inline void sameData(const MonitorData& a, const MonitorData& b, const char* what) {
    check(a.csvKind == b.csvKind && a.columnCount == b.columnCount && a.rowCount == b.rowCount &&
              a.rowsRead == b.rowsRead && a.columnTitles == b.columnTitles,
          what, "counts, kind or titles");
    for (int k = 1; k <= a.columnCount; ++k)
        for (std::int32_t r = 0; r <= a.rowCount; ++r)
            check(sameBits(a.rawSeries.at(k, r), b.rawSeries.at(k, r)), what, "a value");
}

// The parameter boxes with small windows chosen by two input bytes.
inline MonitorBoxTexts smallWindows(std::uint8_t ma, std::uint8_t orsi) {
    MonitorBoxTexts boxes;
    boxes.maIters = std::to_string(2 + ma % 6);
    boxes.orsiIters = std::to_string(orsi % 12);
    boxes.ranges = {"1", "2", "4", "8", "16"};
    return boxes;
}

// Names the data set as a file "f.csv" and analyses it; no message, header or
// result cell may show a non-finite number.
inline AnalysisOutcome analyseChecked(MonitorData& d, const MonitorBoxTexts& boxes,
                                      const Separators& sep) {
    d.csvFileName = "f.csv";
    d.csvStem = "f";
    d.csvFileDate = "01/01/2026 00:00";
    AnalysisOutcome outcome = analyseDataSet(d, boxes, sep);
    for (const auto& m : outcome.messages)
        check(!hasNonFiniteText(m), "non-finite number in a message", m);
    check(!hasNonFiniteText(outcome.header.substr(0, outcome.header.find("f.csv"))),
          "non-finite number in the header", outcome.header);
    for (const auto& cell : d.bandCellText)
        check(!hasNonFiniteText(cell), "non-finite number in a result cell", cell);
    return outcome;
}

} // namespace velmora::fuzz
