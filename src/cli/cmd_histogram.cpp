// velmora-cli histogram FILE [--poi P1 P2 P3 P4 P5 P6]: the histogram's label
// texts as NAME=TEXT lines, then the summary file written beside FILE.
// velmora-cli histogram CASE [--time T] [--patches P1,P2] [--poi ...]: the same
// from an OpenFOAM case's mesh and yPlus field; the summary goes into CASE.

#include "cli/clicommon.h"
#include "cli/clihelp.h"
#include "histogram/core/casehistogram.h"
#include "histogram/core/histogramtext.h"
#include "histogram/core/poifiles.h"
#include "histogram/core/poithresholds.h"
#include "histogram/core/yplushistogram.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace velmora::cli {

namespace {

// The histogram command's usage on standard error, and exit status 2.
int usageError() {
    return wrongUsage("histogram");
}

// The message and a line end on standard error, and exit status 1 (input rejected).
int rejected(const std::string& message) {
    std::fprintf(stderr, "%s\n", message.c_str());
    return 1;
}

// One NAME=TEXT line on standard output, such as the closing "summary=" line.
void printLine(const char* name, const std::string& text) {
    std::fprintf(stdout, "%s=%s\n", name, text.c_str());
}

// Splits a comma-separated list and drops empty names: "a,,b," gives a and b, and "," gives none,
// which runHistogram refuses.
std::vector<std::string> splitNames(const std::string& list) {
    std::vector<std::string> names;
    std::size_t pos = 0;
    while (pos <= list.size()) {
        // With no comma left, find gives npos; the min makes the last name run to the end of the
        // text.
        const std::size_t comma = std::min(list.find(',', pos), list.size());
        if (comma > pos) names.push_back(list.substr(pos, comma - pos));
        // After the last name pos is size + 1, which ends the loop; a list ending in a comma gets
        // one more pass that adds nothing.
        pos = comma + 1;
    }
    return names;
}

// The labels are printed before the summary is written into the case, so a failed write still
// leaves them on standard output, with exit 1.
int caseHistogram(const std::string& folder, const CaseReadOptions& options, const PoiValues& poi,
                  const Separators& sep) {
    const CaseHistogramOutcome c = computeCaseHistogram(folder, options, poi);
    if (!c.histogram.ok()) return rejected(c.histogram.failure->message);
    const HistogramResult& r = *c.histogram.result;
    const HistogramLabels l = histogramLabels(r, sep);
    print(histogramLabelLines(l));
    // The summary's stem is made from the case's name and the time that was read.
    const std::string stem = caseSummaryStem(c.caseName, c.time);
    const SummaryWrite w = writeCaseHistogramSummary(folder, stem, r, sep);
    if (!w.ok) return rejected(w.message);
    printLine("summary", summaryStemFileName(stem, l));
    return 0;
}

} // namespace

int runHistogram(int argc, char** argv) {
    std::string file;
    std::optional<PoiTexts> poiArgs;
    std::optional<std::string> time, patches;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--poi") == 0) {
            // --poi is allowed once and needs kPoiCount values after it; they are kept as typed
            // and checked later.
            if (poiArgs || argc - i - 1 < kPoiCount) return usageError();
            PoiTexts texts;
            for (int k = 0; k < kPoiCount; ++k)
                texts[static_cast<std::size_t>(k)] = argv[++i];
            poiArgs = texts;
        } else if (std::strcmp(argv[i], "--time") == 0 || std::strcmp(argv[i], "--patches") == 0) {
            // The third character tells the two options apart: 't' for --time, 'p' for --patches.
            auto& option = argv[i][2] == 't' ? time : patches;
            if (option || i + 1 >= argc) return usageError();
            option = argv[++i];
        } else if (argv[i][0] == '-' && argv[i][1] == '-') {
            return usageError();
        } else if (file.empty()) {
            file = argv[i];
        } else {
            return usageError();
        }
    }
    if (file.empty()) return usageError();
    std::error_code ec;
    // With the error_code, a missing path counts as no folder instead of throwing, so it is read
    // as a CSV file and rejected there.
    const bool isCase = std::filesystem::is_directory(file, ec);
    // --time and --patches choose within a case; a CSV file has neither.
    if (!isCase && (time || patches)) return usageError();
    CaseReadOptions options;
    if (time) options.time = *time;
    if (patches) {
        options.patches = splitNames(*patches);
        // A list with no names, such as ",", is wrong usage.
        if (options.patches.empty()) return usageError();
    }

    const Separators sep = systemSeparators();
    // POIs given on the command line win over the ones the program restores from its settings
    // folder.
    const PoiTexts texts = poiArgs ? *poiArgs : restoredPois(programFolder(), sep);
    const PoiReading poi = checkedPoiValues(texts, sep);
    // Values that fail the check are refused before any data is read.
    if (!poi.values) return rejected(poi.message);

    if (isCase) return caseHistogram(file, options, *poi.values, sep);

    const HistogramOutcome outcome = computeHistogram(file, *poi.values);
    if (!outcome.ok()) return rejected(outcome.failure->message);
    const HistogramResult& r = *outcome.result;

    const HistogramLabels l = histogramLabels(r, sep);
    print(histogramLabelLines(l));

    const std::filesystem::path path(file);
    // The summary goes into the file's parent folder; for a bare file name parent_path is empty.
    const SummaryWrite w =
        writeHistogramSummary(path.parent_path().string(), path.filename().string(), r, sep);
    if (!w.ok) return rejected(w.message);
    // Printed only after the summary has been written.
    printLine("summary", summaryFileName(path.filename().string(), l));
    return 0;
}

} // namespace velmora::cli
