#pragma once
// The results text of a CSV export among the fixtures, named and dated as a
// source of function-object output would be: what a source's text is compared
// with.

#include "monitor/core/analysispipeline.h"
#include "monitor/core/resultfile.h"
#include "support/testfiles.h"

#include <string>

namespace velmora {

inline std::string exportResultsText(const QString& csv, const std::string& name,
                                     const MonitorBoxTexts& b, const std::string& date,
                                     const Separators& sep) {
    MonitorData d;
    if (readResultFile(d, fixturePath(csv).toStdString(), sep).status != IngestStatus::ok)
        return "not read";
    d.csvFileName = name;
    d.csvStem = name;
    d.csvFileDate = date;
    const AnalysisOutcome out = analyseDataSet(d, b, sep);
    return out.analysed() ? out.resultsText() : "not analysed";
}

} // namespace velmora
