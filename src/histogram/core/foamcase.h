#pragma once
// The wall faces of an OpenFOAM case as the y+ histogram needs them: for every
// face of the wall patches (type wall in the boundary file, optionally narrowed
// by name), its y+ from a time folder's yPlus field and its area from the mesh.
// A decomposed case (processor0, processor1, ...) gives its processors' wall
// faces in processor order; processor patches are not walls.

#include "common/core/fileaccess.h"

#include <optional>
#include <string>
#include <vector>

namespace velmora {

// True when `folder` holds a mesh (constant/polyMesh/boundary) or processor
// folders that do.
bool isFoamCase(const std::string& folder, FileAccess& files = localFiles());

// The time folders of the case holding a yPlus field (plain or .gz), by
// ascending numeric value; for a decomposed case those of processor0.
std::vector<std::string> yPlusTimes(const std::string& caseFolder,
                                    FileAccess& files = localFiles());

// The names of the wall patches of the case (of processor0 for a decomposed
// case), in boundary order; empty when it is no case or its boundary cannot be read.
std::vector<std::string> wallPatchNames(const std::string& caseFolder,
                                        FileAccess& files = localFiles());

struct CaseReadOptions {
    std::string time;                 // empty: the latest time with a yPlus field
    std::vector<std::string> patches; // empty: every wall patch
    FileAccess* files = nullptr;      // where the case is read (null: this machine's files)
};

struct CaseWallFaces {
    std::string time;          // the time folder read
    std::vector<double> yPlus; // per wall face: patch order, then face order
    std::vector<double> area;  // the same faces' areas
};

struct CaseReadOutcome {
    std::optional<CaseWallFaces> faces; // set on success
    std::string error;                  // on failure: the text to show, naming the file
    bool ok() const { return faces.has_value(); }
};

CaseReadOutcome readCaseWallFaces(const std::string& caseFolder, const CaseReadOptions& options);

} // namespace velmora
