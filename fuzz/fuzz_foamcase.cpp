// The OpenFOAM case reader: the input holds a case's boundary, faces, points
// and yPlus files (ASCII or binary, any header, some of them compressed). The
// reader must fail with a message naming a file, or give one finite,
// non-negative area and one finite y+ per wall face; the histogram of those
// faces must add up and show no non-finite text.
#include "foamcaseinput.h"
#include "fuzzsupport.h"
#include "histogram/core/casehistogram.h"
#include "histogram/core/foamcase.h"
#include "histogram/core/histogramtext.h"

#include <zlib.h>

#include <cmath>
#include <filesystem>

using namespace velmora;
using namespace velmora::fuzz;

namespace {

const std::string& caseFolder() {
    static std::string folder;
    if (folder.empty()) {
        folder = scratchPath("foamcase");
        std::filesystem::create_directories(folder + "/constant/polyMesh");
        std::filesystem::create_directories(folder + "/1");
    }
    return folder;
}

void writePart(const std::string& path, std::string_view bytes, bool gz) {
    std::error_code ec;
    std::filesystem::remove(path, ec);
    std::filesystem::remove(path + ".gz", ec);
    if (!gz) {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        check(f != nullptr, "scratch file cannot be written", path);
        if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        return;
    }
    gzFile f = gzopen((path + ".gz").c_str(), "wb1");
    check(f != nullptr, "scratch file cannot be written", path);
    if (!bytes.empty()) gzwrite(f, bytes.data(), static_cast<unsigned>(bytes.size()));
    gzclose(f);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const unsigned flags = data[0];
    const auto parts =
        splitFoamCaseInput(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
    const std::string& folder = caseFolder();
    for (std::size_t k = 0; k < 4; ++k)
        writePart(folder + "/" + kFoamCaseFiles[k], k < parts.size() ? parts[k] : "",
                  (flags >> k) & 1u);

    const CaseReadOutcome read = readCaseWallFaces(folder, {});
    if (!read.ok()) {
        check(read.error.find(folder) != std::string::npos, "message names no file of the case",
              read.error);
        return 0;
    }
    const CaseWallFaces& f = *read.faces;
    check(f.yPlus.size() == f.area.size() && !f.area.empty(), "faces and values differ in number");
    for (std::size_t i = 0; i < f.area.size(); ++i) {
        check(std::isfinite(f.area[i]) && f.area[i] >= 0, "area not finite or negative");
        check(std::isfinite(f.yPlus[i]), "y+ not finite");
    }
    const HistogramOutcome h =
        histogramOfFaces(f.yPlus, f.area, {0.1f, 1.0f, 8.0f, 20.0f, 30.0f, 300.0f});
    check(h.ok(), "the histogram of read faces failed");
    const HistogramResult& r = *h.result;
    check(r.faceSum == r.faceCount && static_cast<std::size_t>(r.faceCount) == f.area.size(),
          "face counts do not add up");
    const HistogramLabels l = histogramLabels(r, kDot);
    const std::string all = l.rowsT + l.areaTotLab + l.ypAveLab + l.ypCellAveLab + l.ypMaxLab +
                            l.ypMinLab + l.perSlab[7];
    check(!hasNonFiniteText(all), "non-finite number in a label", all);
    return 0;
}
