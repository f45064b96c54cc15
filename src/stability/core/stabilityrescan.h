#pragma once
// The stability analysis done the plain way: every ORSI window scanned afresh,
// O(rowCount x orsiIters) per analysed column. The program does not use it; it
// is the reference that the sliding-window analysis must match bit for bit, in
// the differential tests and in the benchmarks.

#include "stability/core/stability.h"

#include <array>
#include <string>

namespace velmora {

// Writes the same arrays as runStabilityAnalysis under the same preconditions.
// Bands come from bandOf on `thresholds`, or, when `literalBoxTexts` is given,
// from bandOfLiteral on those texts (about a microsecond a call).
void runStabilityAnalysisRescan(MonitorData& data, const Separators& sep,
                                const BandThresholds& thresholds,
                                const std::array<std::string, 5>* literalBoxTexts = nullptr);

} // namespace velmora
