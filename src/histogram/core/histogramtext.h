#pragma once
// The texts the histogram shows and writes: the value labels, the row labels,
// the averages over the bars, the progress count and the summary file.

#include "common/core/numbertext.h"
#include "histogram/core/yplushistogram.h"

#include <array>
#include <string>
#include <vector>

namespace velmora {

struct HistogramLabels {
    std::string rowsT;                  // faces, "###,###,###,###" (0 shows as the empty text)
    std::string areaTotLab;             // total area, "###,###,###,##0.000"
    std::string ypAveLab;               // area-weighted mean y+, "###,###,###,##0.000"
    std::string ypCellAveLab;           // plain mean y+, "###,###,###,##0.000"
    std::string ypMaxLab;               // "###,###,###,##0.000"
    std::string ypMinLab;               // "###,###,###,##0.00000"
    std::array<std::string, 8> numClab; // rows 0..6: "count (pct%)"; 7: face total
    std::array<std::string, 8> perSlab; // rows 0..6: area share "0.0%"; 7: sum of the shares
    std::array<std::string, kRangeCount> bar; // area-weighted mean over each bar (digits5)
};

HistogramLabels histogramLabels(const HistogramResult& r, const Separators& sep);

// The face count shown while a file is read.
std::string progressText(std::int32_t linesRead, const Separators& sep);

// "<csv name without its last four characters>_yPlusAve_<ypAveLab>.txt"
std::string summaryFileName(const std::string& csvName, const HistogramLabels& labels);

// "<stem>_yPlusAve_<ypAveLab>.txt"
std::string summaryStemFileName(const std::string& stem, const HistogramLabels& labels);

// The stem of a case's summary name, in place of the CSV name: "<case>_<time>".
std::string caseSummaryStem(const std::string& caseName, const std::string& time);

// The five summary lines (written with CR LF): the CSV name, "Cells = ",
// "Total Area = ", "yPlus area Average = ", "yPlus cell Average = ".
std::vector<std::string> summaryLines(const std::string& csvName, const HistogramResult& r,
                                      const Separators& sep);

struct SummaryWrite {
    bool ok = false;
    std::string path;    // the file written (or attempted)
    std::string message; // on failure: the text to show, naming the file
};

// Writes the summary beside the CSV file: into `folder` (empty: the current
// folder), replacing a file of that name. Never fails silently.
SummaryWrite writeHistogramSummary(const std::string& folder, const std::string& csvName,
                                   const HistogramResult& r, const Separators& sep);

// Writes the summary of a case's histogram into the case folder, named after
// `stem` (caseSummaryStem), which is also its first line.
SummaryWrite writeCaseHistogramSummary(const std::string& caseFolder, const std::string& stem,
                                       const HistogramResult& r, const Separators& sep);

} // namespace velmora
