#pragma once
// The y+ histogram of an OpenFOAM case: the wall faces read from the mesh and
// a time folder's yPlus field, summed by the same computation as a CSV export
// of those faces in the same order.

#include "histogram/core/foamcase.h"
#include "histogram/core/yplushistogram.h"

#include <string>

namespace velmora {

struct CaseHistogramOutcome {
    HistogramOutcome histogram;
    std::string time;     // the time folder read (set on success)
    std::string caseName; // the case folder's own name
};

// Failures (kind CaseNotReadable) carry the reader's message naming the file;
// nothing is computed from a case that did not read whole.
CaseHistogramOutcome computeCaseHistogram(const std::string& caseFolder,
                                          const CaseReadOptions& options, const PoiValues& poi,
                                          const ProgressFn& progress = {});

// The histogram of faces given as y+ and area arrays of equal length, in that order.
HistogramOutcome histogramOfFaces(const std::vector<double>& yPlus, const std::vector<double>& area,
                                  const PoiValues& poi, const ProgressFn& progress = {});

// The name of a case folder as the summary uses it (a trailing separator ignored).
std::string caseFolderName(const std::string& caseFolder);

} // namespace velmora
