#include "monitor/core/analysispipeline.h"

#include "monitor/core/resultsheader.h"
#include "stability/core/stability.h"

namespace velmora {

AnalysisOutcome analyseDataSet(MonitorData& data, const MonitorBoxTexts& boxes,
                               const Separators& sep, const AnalysisOptions& options) {
    AnalysisOutcome out;
    if (data.rawSeries.firstRow() > 0) {
        out.allRowsNeeded = true;
        return out;
    }
    if (options.buildHeader) {
        ResultsHeaderOutcome header = DoResultsHeader(data, boxes, sep);
        out.messages = std::move(header.messages);
        if (header.replaceResultsText) {
            out.headerBuilt = true;
            out.header = data.headerText;
        }
        // A refusal leaves the ORSI window of the earlier file in place, so the
        // row-count test below would judge the file against it: stop here, with
        // the check's message only.
        if (header.checkFailed) {
            out.status = AnalysisStatus::checkFailed;
            return out;
        }
    }

    if (!data.csvFileName.empty() && data.rowCount < data.orsiIters) {
        out.messages.push_back(shortFileMessage(data.rowsRead, data.orsiIters));
        return out;
    }
    if (data.usableIters < 1) return out; // the header build has said why

    // The check above has read every range box as a number, so the thresholds
    // are there; should they not be, the data set is refused like by the check.
    const auto thresholds = BandThresholds::fromBoxTexts(boxes.ranges, sep);
    if (!thresholds) {
        out.status = AnalysisStatus::checkFailed;
        return out;
    }
    runStabilityAnalysis(data, sep, *thresholds, options.keptWindowsColumn);
    const int first = firstAnalysedColumn(data.csvKind, data.columnCount);
    const int last = lastAnalysedColumn(data.csvKind, data.columnCount);
    out.header = data.headerText;
    out.table = writeResultsTable(data, first, last, data.headerLength, options.maxTitleLength,
                                  options.bandColours);
    out.status = AnalysisStatus::analysed;
    return out;
}

AnalysisOutcome extendAnalysis(MonitorData& data, std::int32_t analysedRows,
                               const MonitorBoxTexts& boxes, const Separators& sep,
                               const AnalysisOptions& options) {
    const auto thresholds = BandThresholds::fromBoxTexts(boxes.ranges, sep);
    // The window in use is the applied one unless too little data shrank it.
    if (!options.buildHeader || !thresholds || analysedRows < 1 || analysedRows > data.rowCount ||
        !areAppliedParameters(boxes, data, sep) || data.maIters != data.appliedMaIters)
        return analyseDataSet(data, boxes, sep, options);
    // The header goes first: it refuses a window that more rows would change.
    // Should the extension refuse, the full run builds the header anew.
    if (!rebuildHeaderForMoreRows(data) ||
        !extendStabilityAnalysis(data, analysedRows, sep, *thresholds))
        return analyseDataSet(data, boxes, sep, options);
    AnalysisOutcome out;
    out.extended = true;
    out.headerBuilt = true;
    out.header = data.headerText;
    const int first = firstAnalysedColumn(data.csvKind, data.columnCount);
    const int last = lastAnalysedColumn(data.csvKind, data.columnCount);
    out.table = writeResultsTable(data, first, last, data.headerLength, options.maxTitleLength,
                                  options.bandColours);
    out.status = AnalysisStatus::analysed;
    return out;
}

} // namespace velmora
