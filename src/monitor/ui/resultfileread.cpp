#include "monitor/ui/resultfileread.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace velmora {

void ResultFileRead::run() {
    ingest = readResultFile(data, path, sep);
    if (ingest.status == IngestStatus::ok) outcome = analyseDataSet(data, boxes, sep, options);
}

void MemoryAnalysis::run() {
    copyRows(*from, data);
    carryAnalysisParameters(*from, data);
    outcome = analyseDataSet(data, boxes, sep, options);
}

void MemoryAnalysis::takeOver(MonitorData& shown) {
    // A header build sizes the derived series anew; without one none was written.
    if (!outcome.headerBuilt) moveDerived(shown, data);
    std::swap(shown, data);
}

void carryAnalysisParameters(const MonitorData& from, MonitorData& to) {
    to.maIters = from.maIters;
    to.orsiIters = from.orsiIters;
    std::copy(std::begin(from.rangeFractions), std::end(from.rangeFractions), to.rangeFractions);
    std::copy(std::begin(from.appliedFractions), std::end(from.appliedFractions),
              to.appliedFractions);
    to.appliedMaIters = from.appliedMaIters;
    to.appliedOrsiIters = from.appliedOrsiIters;
    to.usableIters = from.usableIters;
    to.headerText = from.headerText;
    to.headerLength = from.headerLength;
    to.keepWindows = from.keepWindows;
}

} // namespace velmora
