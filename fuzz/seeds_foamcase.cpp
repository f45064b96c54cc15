// Writes the seed corpus of fuzz_foamcase: the wall faces of the pitzDaily
// fixture (its two walls, 473 faces, with the points they use) and a mesh of
// every face shape, each in the ASCII and binary layouts, faceList and
// faceCompactList, some files compressed. Not part of any build:
//   c++ -std=c++20 -Isrc -Itests -Ifuzz fuzz/seeds_foamcase.cpp build/libvelmora_core.a -lz
//   ./a.out tests/fixtures/yplus-case/ascii fuzz/corpus/foamcase
#include "foamcaseinput.h"
#include "histogram/casewriter.h"
#include "histogram/core/foamcase.h"
#include "histogram/core/foammesh.h"

#include <cstdio>
#include <map>

using namespace velmora;
using namespace casewriter;

namespace {

// The fixture's walls as a mesh of their own: no internal faces, points renumbered.
Mesh fixtureWalls(const std::string& caseFolder) {
    std::vector<FoamPatch> patches;
    std::string error;
    const std::string mesh = caseFolder + "/constant/polyMesh/";
    readBoundary(mesh + "boundary", patches, error);
    std::vector<FaceRange> ranges;
    Mesh m;
    for (const auto& p : patches) {
        if (p.type == "wall") ranges.push_back({p.startFace, p.nFaces});
        m.patches.push_back(
            {p.name, p.type, p.type == "wall" ? static_cast<int>(p.nFaces) : 0, {}, {}});
    }
    FaceLists faces;
    readFaceRanges(mesh + "faces", ranges, faces, error);
    BulkVector<Vec3> points; // face labels become positions in it
    readFacePoints(mesh + "points", faces, points, error);
    for (const auto& p : points)
        m.points.push_back({p.x, p.y, p.z});
    for (std::size_t i = 0; i < faces.size(); ++i) {
        std::vector<int> f;
        for (auto k = faces.offsets[i]; k < faces.offsets[i + 1]; ++k)
            f.push_back(static_cast<int>(faces.labels[static_cast<std::size_t>(k)]));
        m.faces.push_back(f);
    }
    const CaseReadOutcome read = readCaseWallFaces(caseFolder, {});
    std::size_t at = 0;
    for (auto& p : m.patches)
        for (int i = 0; i < p.nFaces; ++i)
            p.values.push_back(read.faces->yPlus[at++]);
    return m;
}

Mesh shapes() {
    Mesh m;
    m.points = {{0, 0, 0},      {1, 0, 0},  {0, 1, 0},  {10, 0, 0},   {11, 0, 0}, {11, 1, 0},
                {10.5, 1.5, 0}, {10, 1, 0}, {30, 0, 0}, {34, 0, 0},   {34, 4, 0}, {32, 1, 0},
                {30, 4, 0},     {40, 0, 0}, {41, 0, 0}, {41, 1, 0.5}, {40, 1, 0}};
    m.faces = {{1, 2, 3}, {0, 1, 2}, {3, 4, 5, 6, 7}, {8, 9, 10, 11, 12}, {13, 14, 15, 16}};
    m.internalFaces = 1;
    m.patches = {{"wall1", "wall", 4, {0.5, 1.5, 10, 25}, {}},
                 {"empty0", "wall", 0, {}, "value nonuniform 0();"},
                 {"procBoundary0to1", "processor", 0, {}, {}}};
    return m;
}

void writeSeed(const std::string& path, const Mesh& m, const Layout& l, unsigned char flags) {
    const std::string s = fuzz::joinFoamCaseInput(
        flags, {boundaryText(l, m), facesText(l, m), pointsText(l, m), yPlusText(l, m)});
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(s.data(), 1, s.size(), f);
    std::fclose(f);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    const std::string out = argv[2];
    const Mesh walls = fixtureWalls(argv[1]);
    const Mesh shape = shapes();
    int n = 0;
    for (const bool binary : {false, true})
        for (const bool compact : {false, true}) {
            Layout l;
            l.binary = binary;
            l.compact = compact;
            const std::string name =
                std::string(binary ? "binary" : "ascii") + (compact ? "_compact" : "_list");
            writeSeed(out + "/pitzDaily_walls_" + name, walls, l, 0);
            writeSeed(out + "/shapes_" + name, shape, l, binary ? 0x4 : 0);
            n += 2;
        }
    Layout wide;
    wide.binary = true;
    wide.labelBits = 64;
    wide.scalarBits = 32;
    writeSeed(out + "/shapes_binary_label64_scalar32", shape, wide, 0x2);
    std::printf("%d seeds\n", n + 1);
    return 0;
}
