/*
 * Builds y+ histograms: the case reader supplies wall faces, histogramOfFaces feeds each face's y+
 * and area to an accumulator, and the outcome carries either the result or a failure. The case
 * name is set even when reading fails.
 */
#include "histogram/core/casehistogram.h"

#include <filesystem>

namespace velmora {

HistogramOutcome histogramOfFaces(const std::vector<double>& yPlus, const std::vector<double>& area,
                                  const PoiValues& poi, const ProgressFn& progress) {
    HistogramOutcome out;
    HistogramAccumulator acc(poi, progress);
    // Arrays of unequal length are cut to the shorter one.
    for (std::size_t i = 0; i < yPlus.size() && i < area.size(); ++i) {
        // countFace is asked before each add; once it refuses, the loop stops and no partial
        // result is returned.
        if (!acc.countFace()) {
            out.failure =
                HistogramFailure{HistogramFailureKind::TooManyFaces, tooManyFacesMessage(), 0};
            return out;
        }
        acc.add(yPlus[i], area[i]);
    }
    out.result = acc.finish();
    return out;
}

std::string caseFolderName(const std::string& caseFolder) {
    std::filesystem::path p(caseFolder);
    // A trailing separator leaves an empty filename, so "runs/case1/" is taken as "runs/case1".
    if (!p.has_filename()) p = p.parent_path();
    // "." or ".." stand for the folder they name.
    if (p.filename() == "." || p.filename() == "..")
        p = std::filesystem::weakly_canonical(std::filesystem::absolute(p));
    return p.filename().string();
}

CaseHistogramOutcome computeCaseHistogram(const std::string& caseFolder,
                                          const CaseReadOptions& options, const PoiValues& poi,
                                          const ProgressFn& progress) {
    CaseHistogramOutcome out;
    out.caseName = caseFolderName(caseFolder);
    const CaseReadOutcome read = readCaseWallFaces(caseFolder, options);
    if (!read.ok()) {
        out.histogram.failure =
            HistogramFailure{HistogramFailureKind::CaseNotReadable, read.error, 0};
        return out;
    }
    out.time = read.faces->time;
    out.histogram = histogramOfFaces(read.faces->yPlus, read.faces->area, poi, progress);
    return out;
}

} // namespace velmora
