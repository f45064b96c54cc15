/*
 * Builds the two header lines of the results text from the parameter boxes and the file's row
 * count, and decides how many iterations of stable results the data allow. DoResultsHeader checks
 * the boxes, stores them as the applied parameters and derives usableIters. It then takes one of
 * three paths: the full window, a shrunk window, or a message only. setHeaderText is shared with
 * rebuildHeaderForMoreRows, which reuses the applied parameters when rows arrive and leaves the
 * derived series alone.
 */
#include "monitor/core/resultsheader.h"

#include "monitor/core/shownlength.h"

#include <cstdlib>

namespace velmora {

namespace {

std::string showingLine(const MonitorData& data) {
    return "Showing % stable values over " + std::to_string(data.orsiIters) +
           " iterations using a moving average over " + std::to_string(data.maIters) +
           " iterations.";
}

void setHeaderText(MonitorData& data, const std::string& second) {
    data.headerText = "From CSV file: '" + data.csvStem + "' dated: " + data.csvFileDate +
                      " containing " + std::to_string(data.rowCount) + " iterations.\r\n" + second +
                      "\r\n";
    data.headerLength = shownLength(data.headerText);
}

} // namespace

ResultsHeaderOutcome DoResultsHeader(MonitorData& data, const MonitorBoxTexts& boxes,
                                     const Separators& sep) {
    ResultsHeaderOutcome out;

    // The same check as APPLY: a window of 1 would divide 0 by 0 and a box that
    // is not a number has no value at all.
    const auto applied = parametersToApply(boxes, sep);
    if (!applied) {
        out.messages.push_back(validateMonParams(boxes, sep));
        out.checkFailed = true;
        data.usableIters = 0;
        return out;
    }

    // Kept so the not-enough-data path can put maIters back; orsiIters and rangeFractions keep the
    // new box values there.
    const std::int16_t earlierMaIters = data.maIters;
    data.maIters = applied->maIters;
    data.orsiIters = applied->orsiIters;
    for (std::size_t i = 0; i < 5; ++i)
        data.rangeFractions[i] = applied->fractions[i];

    // These copies are taken before orsiIters may be shrunk below, so rebuildHeaderForMoreRows can
    // tell a shrunk window by orsiIters differing from appliedOrsiIters.
    data.appliedMaIters = data.maIters;
    data.appliedOrsiIters = data.orsiIters;
    for (std::size_t i = 0; i < 5; ++i)
        data.appliedFractions[i] = data.rangeFractions[i];

    // For example, rowCount 120 and maIters 20 give 100: with orsiIters 50 the "Showing" line
    // follows, with orsiIters 150 the "You wanted" line and orsiIters becomes 100.
    data.usableIters = data.rowCount - data.maIters;

    std::string second;
    if (data.usableIters >= data.orsiIters) {
        second = showingLine(data);
    } else if (data.usableIters >= 1) {
        second = "You wanted % over " + std::to_string(data.orsiIters) +
                 " iterations, but there is only enough data to show % over " +
                 std::to_string(data.usableIters) + " iterations using a moving average over " +
                 std::to_string(data.maIters) + " iterations.";
        data.orsiIters = static_cast<std::int16_t>(data.usableIters);
    } else {
        out.messages.push_back(
            "Using a moving average over " + std::to_string(data.maIters) + " iterations on " +
            std::to_string(data.rowCount) + " iterations does not allow results yet, need " +
            std::to_string(std::abs(static_cast<std::int64_t>(data.usableIters)) + 1) +
            " more iterations of input data.");
        data.maIters = earlierMaIters;
        return out;
    }

    // Sized after orsiIters may have been shrunk, so the derived series follow the window actually
    // shown.
    data.sizeDerived([&](int k) { return isAnalysedColumn(data.csvKind, k, data.columnCount); });

    setHeaderText(data, second);
    out.replaceResultsText = true;
    return out;
}

bool rebuildHeaderForMoreRows(MonitorData& data) {
    // A shrunk window or a maIters below 1 needs a full build, so nothing is touched here.
    if (data.orsiIters != data.appliedOrsiIters || data.maIters < 1) return false;
    const std::int32_t usable = data.rowCount - data.maIters;
    // More rows only raise usable, but a smaller rowCount could drop it below the window; then the
    // caller builds the header anew.
    if (usable < data.orsiIters) return false;
    data.usableIters = usable;
    setHeaderText(data, showingLine(data));
    return true;
}

std::string shortFileMessage(std::int32_t rowsRead, std::int32_t orsiIters) {
    return "There are only " + std::to_string(rowsRead) +
           " iterations of data in the file and we are looking for " + std::to_string(orsiIters) +
           " iteration stable results so I skipped this file";
}

} // namespace velmora
