/*
 * Turns a HistogramResult into locale-formatted label texts, builds summary file names from them,
 * and writes the five-line summary. histogramLabels feeds both the window and, through ypAveLab,
 * the summary file name, so the name carries the same rounded area average that is shown.
 */
#include "histogram/core/histogramtext.h"

#include "common/core/textfile.h"

#include <cmath>
#include <filesystem>

namespace velmora {

namespace {

constexpr const char* kGroupedInt = "###,###,###,###";
constexpr const char* kCount = "###,###,##0";
constexpr const char* kThree = "###,###,###,##0.000";
constexpr const char* kFive = "###,###,###,##0.00000";
constexpr const char* kOne = "0.0";

std::string pattern(std::optional<double> v, const char* pat, const Separators& sep) {
    // Both an absent value and an infinite or NaN one print as the undefined text, never as a
    // number.
    if (!v || !std::isfinite(*v)) return kUndefinedText;
    return patternText(*v, pat, sep);
}

std::string general(std::optional<double> v, const Separators& sep) {
    if (!v || !std::isfinite(*v)) return kUndefinedText;
    return generalText(*v, sep);
}

// Wraps plain fields so they pass through the same absent/finite checks as the optional means.
std::optional<double> some(double v) {
    return v;
}

} // namespace

HistogramLabels histogramLabels(const HistogramResult& r, const Separators& sep) {
    HistogramLabels l;
    l.rowsT = patternText(r.faceCount, kGroupedInt, sep);
    l.areaTotLab = pattern(some(r.areaTotal), kThree, sep);
    l.ypAveLab = pattern(r.areaWeightedMean(), kThree, sep);
    l.ypCellAveLab = pattern(r.cellMean(), kThree, sep);
    // Without faces the start values (0 and 1E+11) are no figures of the file.
    l.ypMaxLab = r.hasFaces() ? pattern(some(r.yPlusMax), kThree, sep) : kUndefinedText;
    // The minimum keeps five decimals where the maximum keeps three, so small y+ values stay
    // visible.
    l.ypMinLab = r.hasFaces() ? pattern(some(r.yPlusMin), kFive, sep) : kUndefinedText;
    for (std::size_t k = 0; k < kRangeCount; ++k) {
        // The float share is scaled in float. For example, 0.125f gives 12.5, shown as "12.5%".
        const float pct = r.rangeShare[k] * 100.0f; // single precision, as the share is
        l.perSlab[k] = r.sharesDefined() ? patternText(pct, kOne, sep) + "%" : kUndefinedText;
        const auto facePct = r.facePercent(static_cast<int>(k));
        // The face percentage is absent when there are no faces, so only the bracketed part turns
        // undefined while the count still shows.
        l.numClab[k] = patternText(r.rangeFaces[k], kCount, sep) + " (" +
                       (facePct ? patternText(*facePct, kOne, sep) + "%" : kUndefinedText) + ")";
        l.bar[k] = digits5(r.rangeMeanYPlus[k], sep);
    }
    // Row 7 shows the sum of the stored float shares, not a fixed 100.
    const float sumPct = r.shareSum * 100.0f;
    l.perSlab[7] = r.sharesDefined() ? patternText(sumPct, kOne, sep) + "%" : kUndefinedText;
    l.numClab[7] = patternText(r.faceSum, kCount, sep);
    return l;
}

std::string progressText(std::int32_t linesRead, const Separators& sep) {
    return patternText(linesRead, kGroupedInt, sep);
}

std::string summaryFileName(const std::string& csvName, const HistogramLabels& labels) {
    // Drop the last four characters (".csv"), counted as code points.
    std::size_t cut = csvName.size();
    // Each pass steps back over one code point: it moves one byte, then past any UTF-8
    // continuation bytes (10xxxxxx). So "data.csv" becomes "data". A name shorter than four
    // characters leaves an empty stem.
    for (int chars = 0; chars < 4 && cut > 0; ++chars) {
        --cut;
        while (cut > 0 && (static_cast<unsigned char>(csvName[cut]) & 0xC0) == 0x80)
            --cut;
    }
    return summaryStemFileName(csvName.substr(0, cut), labels);
}

std::string summaryStemFileName(const std::string& stem, const HistogramLabels& labels) {
    return stem + "_yPlusAve_" + labels.ypAveLab + ".txt";
}

std::string caseSummaryStem(const std::string& caseName, const std::string& time) {
    return caseName + "_" + time;
}

std::vector<std::string> summaryLines(const std::string& csvName, const HistogramResult& r,
                                      const Separators& sep) {
    return {csvName, "Cells = " + generalText(r.faceCount),
            "Total Area = " + general(some(r.areaTotal), sep),
            "yPlus area Average = " + general(r.areaWeightedMean(), sep),
            "yPlus cell Average = " + general(r.cellMean(), sep)};
}

namespace {
SummaryWrite writeSummary(const std::string& folder, const std::string& name,
                          const std::string& firstLine, const HistogramResult& r,
                          const Separators& sep) {
    SummaryWrite w;
    // An empty folder leaves the bare name, which resolves against the current folder.
    w.path = folder.empty() ? name : (std::filesystem::path(folder) / name).string();
    std::string error;
    w.ok = writeLinesCrLf(w.path, summaryLines(firstLine, r, sep), &error);
    if (!w.ok) {
        // The reason from writeLinesCrLf is added only when it gave one; otherwise the sentence
        // just ends with ".".
        w.message = "The summary file '" + w.path + "' could not be written" +
                    (error.empty() ? std::string(".") : ": " + error + ".");
    }
    return w;
}
} // namespace

SummaryWrite writeHistogramSummary(const std::string& folder, const std::string& csvName,
                                   const HistogramResult& r, const Separators& sep) {
    // The labels are built here only for ypAveLab in the name. The summary lines format their own
    // values.
    return writeSummary(folder, summaryFileName(csvName, histogramLabels(r, sep)), csvName, r, sep);
}

SummaryWrite writeCaseHistogramSummary(const std::string& caseFolder, const std::string& stem,
                                       const HistogramResult& r, const Separators& sep) {
    // The stem serves twice: in the file name and as the first summary line.
    return writeSummary(caseFolder, summaryStemFileName(stem, histogramLabels(r, sep)), stem, r,
                        sep);
}

} // namespace velmora
