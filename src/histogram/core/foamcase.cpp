/*
 * Gathers the y+ and area of every wall face of an OpenFOAM case so the two vectors line up face
 * for face. meshRoots decides where meshes live: the case folder when it has its own boundary
 * file, otherwise its processor folders in numeric order. readCaseWallFaces picks a time folder
 * and calls readMeshWalls once per root, appending to one CaseWallFaces. For each root,
 * readMeshWalls reads the boundary, picks the wall patches, computes the face areas from the faces
 * and points files, and then reads the yPlus boundary values. Each failure returns false with a
 * message in `error` that names the file, and the first failure ends the whole read.
 */
#include "histogram/core/foamcase.h"

#include "common/core/caughtfailure.h"
#include "common/core/memory.h"
#include "common/core/numbertext.h"
#include "common/core/timename.h"
#include "histogram/core/foamfile.h"
#include "histogram/core/foammesh.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <map>
#include <system_error>

namespace velmora {

namespace fs = std::filesystem;

namespace {

std::string join(const std::string& folder, const std::string& rel) {
    return (fs::path(folder) / rel).string();
}

// The file or its compressed form.
bool foamFileExists(FileAccess& files, const std::string& path) {
    // The plain name is tried first, so a case holding both forms is found either way.
    return exists(files, path) || exists(files, path + ".gz");
}

bool hasMesh(FileAccess& files, const std::string& root) {
    return foamFileExists(files, join(root, "constant/polyMesh/boundary"));
}

// The names in `folder`; none when it cannot be read.
std::vector<std::string> namesIn(FileAccess& files, const std::string& folder) {
    std::vector<std::string> names;
    if (const auto items = files.list(folder, false))
        for (const FolderItem& item : *items)
            names.push_back(item.name);
    return names;
}

// processor0, processor1, ... in numeric order; empty when there are none.
std::vector<std::string> processorFolders(FileAccess& files, const std::string& caseFolder) {
    std::vector<std::pair<long, std::string>> found;
    for (const std::string& name : namesIn(files, caseFolder)) {
        // rfind with position 0 is a starts-with test; a name of exactly nine characters is the
        // bare "processor", which has no number to sort by.
        if (name.rfind("processor", 0) != 0 || name.size() == 9) continue;
        // Any suffix that wholeInteger does not take as a whole number drops the folder.
        const auto n = wholeInteger(std::string_view(name).substr(9));
        if (!n || *n < 0) continue;
        const std::string path = join(caseFolder, name);
        if (hasMesh(files, path)) found.emplace_back(*n, path);
    }
    // Pairs sort by number first, so processor2 (2) comes before processor10 (10), which a text
    // sort would reverse.
    std::sort(found.begin(), found.end());
    std::vector<std::string> out;
    for (auto& f : found)
        out.push_back(std::move(f.second));
    return out;
}

// The folders holding a mesh: the case itself, or its processors.
std::vector<std::string> meshRoots(FileAccess& files, const std::string& caseFolder) {
    // A case with its own mesh is read as undecomposed, even if processor folders sit beside it.
    if (hasMesh(files, caseFolder)) return {caseFolder};
    return processorFolders(files, caseFolder);
}

} // namespace

bool isFoamCase(const std::string& folder, FileAccess& files) {
    return !meshRoots(files, folder).empty();
}

// Only the first root's time folders are listed, so a decomposed case offers the times of
// processor0.
std::vector<std::string> yPlusTimes(const std::string& caseFolder, FileAccess& files) {
    const std::vector<std::string> roots = meshRoots(files, caseFolder);
    std::vector<std::pair<double, std::string>> times;
    if (roots.empty()) return {};
    for (const std::string& name : namesIn(files, roots.front())) {
        const auto t = timeFolderValue(name);
        if (t && foamFileExists(files, join(join(roots.front(), name), "yPlus")))
            times.emplace_back(*t, name);
    }
    // Pairs sort by value, so "0.5" comes before "10"; two folders of equal value fall back to
    // name order.
    std::sort(times.begin(), times.end());
    std::vector<std::string> out;
    for (auto& t : times)
        out.push_back(std::move(t.second));
    return out;
}

std::vector<std::string> wallPatchNames(const std::string& caseFolder, FileAccess& files) {
    const std::vector<std::string> roots = meshRoots(files, caseFolder);
    std::vector<std::string> names;
    if (roots.empty()) return names;
    std::vector<FoamPatch> patches;
    std::string error;
    // A missing or unreadable boundary gives an empty list rather than an error, since `error` is
    // thrown away.
    if (!readBoundary(foamFilePath(join(roots.front(), "constant/polyMesh/boundary"), files),
                      patches, error, files))
        return names;
    for (const auto& p : patches)
        if (p.type == "wall") names.push_back(p.name);
    return names;
}

namespace {

// The wall values of one patch of a yPlus field.
struct PatchValues {
    bool haveValue = false;
    std::vector<double> values;
};

// "uniform X;" or "nonuniform List<scalar> N(...);" (or "N{X}", "0()", a bare
// binary 0) after the keyword value; `nFaces` gives a uniform value its length.
bool readWallValue(FoamFile& f, std::int64_t nFaces, PatchValues& out) {
    // Fills `out.values` with exactly nFaces values. A uniform value is copied to every face. A
    // nonuniform list must declare that same count, which keeps a field from another mesh from
    // being read against this one.
    FoamToken t = f.next();
    if (t.isWord("uniform")) {
        const FoamToken v = f.next();
        const auto x = v.kind == FoamTokenKind::Word ? finiteNumber(v.text) : std::nullopt;
        if (!x) return f.fail("a uniform value is not a finite number");
        out.values.assign(static_cast<std::size_t>(nFaces), *x);
    } else if (t.isWord("nonuniform")) {
        t = f.next();
        // The type word is optional: "nonuniform 3(...)" reads the same as "nonuniform
        // List<scalar> 3(...)".
        if (t.isWord("List<scalar>")) t = f.next();
        const auto n = t.kind == FoamTokenKind::Word ? wholeInteger(t.text) : std::nullopt;
        if (!n || *n < 0) return f.fail("a list of values was expected");
        const std::int64_t count = *n;
        if (count != nFaces)
            return f.failWith("The file '" + f.path() + "' holds " + std::to_string(count) +
                              " values for a wall patch of " + std::to_string(nFaces) +
                              " faces: the field does not belong to this mesh.");
        bool brace = false;
        // In a binary file a count of 0 with no "(" is accepted; openList remembers it, and
        // closeList then consumes nothing.
        if (!f.openList(static_cast<std::uint64_t>(count), &brace)) return false;
        reserveLarge(out.values, static_cast<std::size_t>(count));
        if (brace) { // "N{X}" (ASCII only): one value for every face
            double x = 0;
            if (!f.readScalar(x)) return false;
            out.values.assign(static_cast<std::size_t>(count), x);
        } else {
            // Clearing drops any earlier values, so a second value entry replaces the first
            // instead of adding to it.
            out.values.clear();
            if (!f.readScalars(static_cast<std::uint64_t>(count), out.values)) return false;
        }
        if (!f.closeList(brace)) return false;
    } else {
        return f.fail("a field value must be uniform or nonuniform");
    }
    // Set only after the whole list has been read, so readYPlus can tell a patch that never had a
    // value from one that did.
    out.haveValue = true;
    return f.expectPunct(';');
}

struct WallPatch {
    const FoamPatch* patch;
    PatchValues values;
};

// One patch dictionary of boundaryField, after its "{".
bool readFieldPatch(FoamFile& f, WallPatch* wall) {
    // A patch that is not a chosen wall is skipped as a whole dictionary.
    if (!wall) return f.skipDictBody();
    for (;;) {
        const FoamToken key = f.next();
        if (key.is('}')) return true;
        if (key.kind == FoamTokenKind::End) return f.fail("a patch dictionary is not closed");
        // Only the value entry is parsed; type and every other entry are stepped over.
        if (key.isWord("value")) {
            if (!readWallValue(f, wall->patch->nFaces, wall->values)) return false;
        } else if (!f.skipEntryValue()) {
            return false;
        }
    }
}

bool readBoundaryField(FoamFile& f, std::vector<WallPatch>& walls) {
    if (!f.expectPunct('{')) return false;
    for (;;) {
        const FoamToken name = f.next();
        if (name.is('}')) return true;
        // A directive such as #include is dropped together with its one argument token, in the
        // same way as at the top level of the file.
        if (name.kind == FoamTokenKind::Word && !name.text.empty() && name.text[0] == '#') {
            if (f.next().kind == FoamTokenKind::End) return f.fail("a directive has no argument");
            continue;
        }
        if (name.kind != FoamTokenKind::Word && name.kind != FoamTokenKind::String)
            return f.fail("a patch name was expected in boundaryField");
        if (!f.expectPunct('{')) return false;
        WallPatch* wall = nullptr;
        // A patch of the field with no matching wall leaves `wall` null, so readFieldPatch skips
        // its body.
        for (auto& w : walls)
            if (w.patch->name == name.text) wall = &w;
        if (!readFieldPatch(f, wall)) return false;
    }
}

// Reads the wall patches' values of a yPlus file. The error names the file.
bool readYPlus(FileAccess& files, const std::string& path, std::vector<WallPatch>& walls,
               std::string& error) {
    FoamFile f(path, files);
    // Copies the FoamFile's first error out on any failure path, so every early return hands back
    // a message that names the file.
    auto done = [&](bool ok) {
        if (!ok) error = f.error();
        return ok;
    };
    if (!f.readHeader()) return done(false);
    if (f.header().cls != "volScalarField")
        return done(f.fail("the class '" + f.header().cls + "' is not a volScalarField"));
    bool sawBoundary = false;
    // Walks the top-level entries. Only boundaryField is parsed; internalField and the rest are
    // skipped by skipEntryValue.
    for (FoamToken key = f.next(); key.kind != FoamTokenKind::End; key = f.next()) {
        if (key.kind == FoamTokenKind::Word && !key.text.empty() && key.text[0] == '#') {
            if (f.next().kind == FoamTokenKind::End)
                return done(f.fail("a directive has no argument"));
            continue;
        }
        if (key.kind != FoamTokenKind::Word) return done(f.fail("a keyword was expected"));
        if (key.text == "boundaryField") {
            if (!readBoundaryField(f, walls)) return done(false);
            sawBoundary = true;
        } else if (!f.skipEntryValue()) {
            return done(false);
        }
    }
    // A loop that stopped on End may have stopped because of an error, and only ok() tells the two
    // apart.
    if (!f.ok()) return done(false);
    if (!sawBoundary) return done(f.fail("the field has no boundaryField"));
    // Each chosen wall must have been given a value; a patch missing from boundaryField is
    // reported here by name.
    for (const auto& w : walls)
        if (!w.values.haveValue) {
            error = "The file '" + path + "' holds no values for the wall patch '" + w.patch->name +
                    "'.";
            return false;
        }
    return true;
}

std::string patchNames(const std::vector<WallPatch>& walls) {
    std::string s;
    for (const auto& w : walls)
        s += (s.empty() ? "" : ", ") + w.patch->name;
    return s;
}

// The wall patches of a boundary, narrowed to `names` when given; every name
// must be a wall patch there.
bool chooseWalls(const std::vector<FoamPatch>& patches, const std::vector<std::string>& names,
                 const std::string& boundaryPath, std::vector<WallPatch>& walls,
                 std::string& error) {
    // Every asked name is checked before any wall is taken, so one bad name fails the read with no
    // partial result.
    for (const auto& name : names) {
        const auto it = std::find_if(patches.begin(), patches.end(),
                                     [&](const FoamPatch& p) { return p.name == name; });
        if (it == patches.end() || it->type != "wall") {
            error = "The patch '" + name + "' is not a wall patch of '" + boundaryPath + "'.";
            return false;
        }
    }
    // `end` is one past the last face of the previous kept wall. With walls kept in boundary
    // order, a wall at startFace 100 with 50 faces sets end to 150, and a later wall starting at
    // 120 is rejected. Walls with no faces neither check nor move `end`.
    std::int64_t end = 0;
    for (const auto& p : patches) {
        if (p.type != "wall") continue;
        if (!names.empty() && std::find(names.begin(), names.end(), p.name) == names.end())
            continue;
        if (p.nFaces > 0 && p.startFace < end) {
            error = "The file '" + boundaryPath + "' lists wall patches whose faces overlap.";
            return false;
        }
        if (p.nFaces > 0) end = p.startFace + p.nFaces;
        // The WallPatch points into `patches`, so that vector must not change or go away while
        // `walls` is in use.
        walls.push_back(WallPatch{&p, {}});
    }
    if (walls.empty()) {
        error = "The file '" + boundaryPath + "' has no patch of type wall.";
        return false;
    }
    return true;
}

// Areas of the walls' faces from the faces and points files of `mesh`.
bool wallAreas(FileAccess& files, const std::string& mesh, const std::vector<WallPatch>& walls,
               std::vector<double>& areas, std::string& error) {
    std::vector<FaceRange> ranges;
    // Ranges follow the order of `walls` and leave out empty patches, which the face-order claim
    // of CaseWallFaces relies on.
    for (const auto& w : walls)
        if (w.patch->nFaces > 0) ranges.push_back(FaceRange{w.patch->startFace, w.patch->nFaces});
    FaceLists faces;
    if (!readFaceRanges(foamFilePath(join(mesh, "faces"), files), ranges, faces, error, files))
        return false;
    BulkVector<Vec3> points;
    if (!readFacePoints(foamFilePath(join(mesh, "points"), files), faces, points, error, files))
        return false;
    // Areas of earlier roots stay in place; this root's faces are appended after them.
    reserveLarge(areas, areas.size() + faces.size());
    for (std::size_t i = 0; i < faces.size(); ++i) {
        // Face i's point labels are labels[offsets[i]] up to, but not including, labels[offsets[i
        // + 1]].
        const std::uint32_t* f = faces.labels.data() + faces.offsets[i];
        const auto n = static_cast<std::size_t>(faces.offsets[i + 1] - faces.offsets[i]);
        const double area =
            foamFaceArea(n, [&](std::size_t k) { return points[static_cast<std::size_t>(f[k])]; });
        // Finite points so far apart that the area overflows: no figure could show it.
        if (!std::isfinite(area)) {
            error = "The file '" + foamFilePath(join(mesh, "points"), files) +
                    "' places the points of a wall face so far apart that its area is beyond "
                    "the range of numbers.";
            return false;
        }
        areas.push_back(area);
    }
    return true;
}

// The wall faces of one mesh (the case or one processor) appended to `out`.
bool readMeshWalls(FileAccess& files, const std::string& root, const std::string& time,
                   const std::vector<std::string>& names, CaseWallFaces& out, std::string& error) {
    const std::string mesh = join(root, "constant/polyMesh");
    const std::string boundaryPath = foamFilePath(join(mesh, "boundary"), files);
    std::vector<FoamPatch> patches;
    if (!readBoundary(boundaryPath, patches, error, files)) return false;
    std::vector<WallPatch> walls;
    if (!chooseWalls(patches, names, boundaryPath, walls, error)) return false;
    const std::string fieldPath = foamFilePath(join(root, time + "/yPlus"), files);
    if (!foamFileExists(files, fieldPath)) {
        error = "The file '" + fieldPath + "' does not exist.";
        return false;
    }
    // The faces first: they prove the patches' face counts against the faces
    // file, so a uniform field value never fills a count that only a corrupt
    // boundary file claims.
    const std::size_t before = out.area.size();
    if (!wallAreas(files, mesh, walls, out.area, error)) return false;
    if (!readYPlus(files, fieldPath, walls, error)) return false;
    for (auto& w : walls) {
        // Moving also happens for a later patch or root while nothing has been gathered yet, for
        // example after a first patch with no values.
        if (out.yPlus.empty()) { // the usual single wall patch: no copy
            out.yPlus = std::move(w.values.values);
            continue;
        }
        // Reserves to the area count, which is the final yPlus length once the check below passes.
        reserveLarge(out.yPlus, out.area.size());
        out.yPlus.insert(out.yPlus.end(), w.values.values.begin(), w.values.values.end());
    }
    // Both vectors started this root at `before`, so this compares the yPlus values appended
    // against the areas appended.
    if (out.area.size() - before != out.yPlus.size() - before) {
        error = "The file '" + fieldPath + "' does not match the mesh of the patches " +
                patchNames(walls) + ".";
        return false;
    }
    return true;
}

// The folder name asked for, or the one of the same numeric value.
std::optional<std::string> chosenTime(const std::vector<std::string>& times,
                                      const std::string& asked) {
    // `times` is in ascending order, so the latest time is the last one.
    if (asked.empty()) return times.empty() ? std::nullopt : std::optional(times.back());
    // An exact name wins. Otherwise the first folder whose value timeFolderValue reads as equal to
    // the asked one is taken; an asked text with no value matches nothing.
    for (const auto& t : times)
        if (t == asked) return t;
    const auto v = timeFolderValue(asked);
    for (const auto& t : times)
        if (v && timeFolderValue(t) == v) return t;
    return std::nullopt;
}

} // namespace

CaseReadOutcome readCaseWallFaces(const std::string& caseFolder, const CaseReadOptions& options) {
    CaseReadOutcome outcome;
    // A null `files` means the local file system.
    FileAccess& files = options.files ? *options.files : localFiles();
    const std::vector<std::string> roots = meshRoots(files, caseFolder);
    if (roots.empty()) {
        outcome.error = "The folder '" + caseFolder +
                        "' is no OpenFOAM case: it holds no constant/polyMesh/boundary and no "
                        "processor folder with one.";
        return outcome;
    }
    // The time is chosen from the first root's folders. Other processors must have the same
    // folder, or their readMeshWalls reports the missing file.
    const auto time = chosenTime(yPlusTimes(caseFolder, files), options.time);
    if (!time) {
        outcome.error =
            options.time.empty()
                ? "The case '" + caseFolder + "' holds no time folder with a yPlus field."
                : "The case '" + caseFolder + "' holds no yPlus field for the time '" +
                      options.time + "'.";
        return outcome;
    }
    CaseWallFaces faces;
    faces.time = *time;
    // Memory that cannot be had (a mesh beyond this machine) fails the read as
    // a file that cannot be read does.
    try {
        for (const auto& root : roots)
            if (!readMeshWalls(files, root, *time, options.patches, faces, outcome.error))
                return outcome;
    } catch (...) {
        outcome.error = "The case '" + caseFolder +
                        "' cannot be read: " + failureText(std::current_exception()) + ".";
        return outcome;
    }
    // All wall patches can exist and still hold no faces; that case is reported here rather than
    // returning empty vectors.
    if (faces.area.empty()) {
        outcome.error = "The case '" + caseFolder + "' has no wall faces.";
        return outcome;
    }
    outcome.faces = std::move(faces);
    return outcome;
}

} // namespace velmora
