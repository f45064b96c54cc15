#pragma once
// The parts of an OpenFOAM mesh that the wall faces need: the boundary file,
// the faces of some face ranges and the points those faces use. Internal
// faces and unused points are stepped over (seeking in binary, scanning
// without parsing in ASCII), so memory follows the wall faces, not the mesh.

#include "common/core/fileaccess.h"
#include "histogram/core/facearea.h"
#include "series/core/columnseries.h"

#include <cstdint>
#include <string>
#include <vector>

namespace velmora {

struct FoamPatch {
    std::string name;
    std::string type;
    std::int64_t nFaces = 0;
    std::int64_t startFace = 0;
};

// Reads a boundary file (a list of named patch dictionaries). On failure
// returns false with `error` naming the file.
bool readBoundary(const std::string& path, std::vector<FoamPatch>& patches, std::string& error,
                  FileAccess& files = localFiles());

struct FaceRange {
    std::int64_t start = 0;
    std::int64_t count = 0;
};

// Faces one after another: face i is labels[offsets[i] .. offsets[i+1]).
// Millions of wall faces fill these: blocks aligned to huge pages.
struct FaceLists {
    BulkVector<std::int64_t> offsets{0};
    BulkVector<std::uint32_t> labels; // point labels, then positions (32 bits: see readFacePoints)
    std::int64_t lowestLabel = 0;     // of the labels as read (none: 0 and -1)
    std::int64_t highestLabel = -1;
    std::size_t size() const { return offsets.size() - 1; }
};

// Reads the faces of `ranges` (ascending, not overlapping) from a faces file of
// class faceList or faceCompactList, ASCII or binary, appending them to `out`
// in range order. Fails when a range lies beyond the file's faces.
bool readFaceRanges(const std::string& path, const std::vector<FaceRange>& ranges, FaceLists& out,
                    std::string& error, FileAccess& files = localFiles());

// Reads the points that `faces` use from a points file into `points`, in
// ascending label order, and turns every face label into the position of its
// point there. Fails when a label is negative or beyond the file's points, or
// beyond 2^32 - 1 (a mesh of that many points is a file of over 100 GB).
bool readFacePoints(const std::string& path, FaceLists& faces, BulkVector<Vec3>& points,
                    std::string& error, FileAccess& files = localFiles());

} // namespace velmora
