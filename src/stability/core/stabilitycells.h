#pragma once
// Pieces shared by the stability analysis and its plain-rescan reference.

#include "common/core/numbertext.h"
#include "series/core/monitordata.h"

#include <cstdint>
#include <string>

namespace velmora {

// True when the data set is ready for the analysis: maIters >= 2, rowCount >=
// maIters, orsiIters >= 0, the raw series of every column sized to rows
// 0..rowCount, the trend, window series and band indices of every analysed
// column too (the windows and bands from one row on), and the band tables and
// cells sized for columnCount.
bool stabilityPreconditionsHold(const MonitorData& d);

// Result cell of a trend value and its spread fraction at iteration j.
std::string bandCellText(double trend, double spread, std::int32_t j, const Separators& sep);

// Result cell of column c at iteration j: the trend value, "_", the spread in
// percent to two digits, "%at", j, "i" (1.500_1.2%at700i).
std::string bandCellTextAt(const MonitorData& d, int c, std::int32_t j, const Separators& sep);

} // namespace velmora
