#include "monitor/ui/resultfileread.h"

#include <QScopeGuard>

#include <utility>

namespace velmora {

void ResultFileRead::run() {
    // The window draws and reads out only columns with a trend: the others
    // are neither parsed nor held.
    IngestOptions only;
    only.analysedColumnsOnly = true;
    ingest = readResultFile(data, path, sep, only);
    if (ingest.status != IngestStatus::ok) return;
    if (data.keepWindows)
        options.keptWindowsColumn = firstAnalysedColumn(data.csvKind, data.columnCount);
    outcome = analyseDataSet(data, boxes, sep, options);
}

void WindowsRead::run() {
    // Dropped here also when this throws: the rows it shares are freed with
    // the data set they belong to.
    const auto drop = qScopeGuard([this] { from.reset(); });
    if (const auto thresholds = BandThresholds::fromBoxTexts(boxes.ranges, sep))
        windows = keptWindows(from.data(), keptColumn, sep, *thresholds);
}

void MemoryAnalysis::run() {
    const auto drop = qScopeGuard([this] { from.reset(); });
    copyRows(from.data(), data); // shares the rows: nothing is copied
    carryAnalysisParameters(from.data(), data);
    from.reset();
    outcome = analyseDataSet(data, boxes, sep, options);
}

void MemoryAnalysis::takeOver(MonitorData& shown) {
    // A header build sizes the derived series anew; without one none was written.
    if (!outcome.headerBuilt) moveDerived(shown, data);
    std::swap(shown, data);
}

} // namespace velmora
