#pragma once
// The parts of the case report, each as an HTML fragment: what the part shows,
// or one line saying why it is left out (the message texts of the commands
// that show the same part on their own).
#include "common/core/numbertext.h"
#include "monitor/core/monparms.h"

#include <string>

namespace velmora {
class Toolkit;
}

namespace velmora::cli {

struct ReportPart {
    std::string html;
    bool shown = false; // false: the fragment is the line saying why it is left out
};

// The y+ histogram of the case's walls as the histogram window draws it, with
// the figures histogram prints; `time` as --time (empty: the latest).
ReportPart yPlusPart(Toolkit& toolkit, const std::string& caseFolder, const std::string& time,
                     const std::string& settingsFolder, const Separators& sep);
// The layer analysis of the case's snappyHexMesh log, as meshlog CASE prints it.
ReportPart layersPart(const std::string& caseFolder, const Separators& sep);
// Every source of the case as analyze reads it: its plot (the first series as
// plot draws it; the residuals in decades, every field on one picture), its
// results table with the band colours, and its worst range at its last iteration.
ReportPart sourcesPart(Toolkit& toolkit, const std::string& caseFolder,
                       const MonitorBoxTexts& boxes, const std::string& settingsFolder,
                       const Separators& sep);
// The run's state (running, ended, failed) and its last time, from its newest solver log.
ReportPart runStatePart(const std::string& caseFolder);

} // namespace velmora::cli
