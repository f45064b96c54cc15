/*
 * Builds every case file as one byte string from a Mesh and a Layout, and `writeCase` creates the
 * folders and writes `boundary`, `faces`, `points` and `yPlus`. `header` opens each file and sets
 * its format line, plus an arch line when the layout is binary. `rawLabel` and `rawScalar` append
 * values in host byte order, in widths chosen by `labelBits` and `scalarBits`. Patches take
 * consecutive face ranges that begin at `internalFaces`, so the face order and each patch's
 * `nFaces` must agree.
 */
#pragma once
// Writes small OpenFOAM cases in each layout the case reader meets: ASCII or
// binary, faceList or faceCompactList, any label and scalar size, files
// compressed or not. The mesh is given face by face; the first `internalFaces`
// faces are internal, the others belong to the patches in order.

#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace casewriter {

struct Point {
    double x, y, z;
};

struct Patch {
    std::string name;
    std::string type; // "wall", "patch", "empty", "processor"
    int nFaces = 0;
    std::vector<double> values; // y+ of a wall's faces
    std::string valueText;      // when set, written as the value entry as it is
};

struct Layout {
    bool binary = false;
    bool compact = false;
    int labelBits = 32;
    int scalarBits = 64;
    std::string arch;                 // empty: "LSB;label=<labelBits>;scalar=<scalarBits>"
    std::set<std::string> compressed; // "faces", "points", "yPlus", "boundary"
};

struct Mesh {
    std::vector<Point> points;
    std::vector<std::vector<int>> faces;
    int internalFaces = 0;
    std::vector<Patch> patches;
};

inline std::string header(const Layout& l, const char* cls, const char* object) {
    std::string h = "/* a banner comment */\nFoamFile\n{\n    version     2.0;\n    format      ";
    h += l.binary ? "binary" : "ascii";
    h += ";\n    class       ";
    h += cls;
    h += ";\n";
    if (l.binary) {
        // The default arch follows the bit sizes: with labelBits 64 and scalarBits 32 the line
        // reads "LSB;label=64;scalar=32".
        const std::string arch = l.arch.empty() ? "LSB;label=" + std::to_string(l.labelBits) +
                                                      ";scalar=" + std::to_string(l.scalarBits)
                                                : l.arch;
        h += "    arch        \"" + arch + "\";\n";
    }
    h += "    object      ";
    h += object;
    h += ";\n}\n// * * * * //\n\n";
    return h;
}

// Any labelBits other than 64 writes 4 bytes, so a value is cut to int32 before its bytes are
// copied.
inline void rawLabel(std::string& s, const Layout& l, std::int64_t v) {
    if (l.labelBits == 64) {
        s.append(reinterpret_cast<const char*>(&v), 8);
    } else {
        const auto x = static_cast<std::int32_t>(v);
        s.append(reinterpret_cast<const char*>(&x), 4);
    }
}

// Only scalarBits 32 gives 4-byte floats; every other setting writes the 8-byte double unchanged.
inline void rawScalar(std::string& s, const Layout& l, double v) {
    if (l.scalarBits == 32) {
        const auto x = static_cast<float>(v);
        s.append(reinterpret_cast<const char*>(&x), 4);
    } else {
        s.append(reinterpret_cast<const char*>(&v), 8);
    }
}

inline std::string number(double v) {
    char buf[40];
    // %.17g prints enough digits to read the same double back, e.g. 0.1 becomes
    // 0.10000000000000001.
    std::snprintf(buf, sizeof buf, "%.17g", v);
    return buf;
}

// ASCII gives "3\n(1 2 3)\n"; binary puts the raw label bytes straight between the parentheses,
// with no separators.
inline std::string labelList(const Layout& l, const std::vector<std::int64_t>& v) {
    std::string s = std::to_string(v.size()) + "\n(";
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (l.binary)
            rawLabel(s, l, v[i]);
        else
            s += (i ? " " : "") + std::to_string(v[i]);
    }
    return s + ")\n";
}

inline std::string facesText(const Layout& l, const Mesh& m) {
    std::string s;
    if (l.compact) {
        // Offsets start at 0 and gain one entry per face, e.g. faces {0,1,2} and {2,3,4,5} give
        // offsets 0 3 7 and labels 0 1 2 2 3 4 5.
        std::vector<std::int64_t> offsets{0}, labels;
        for (const auto& f : m.faces) {
            labels.insert(labels.end(), f.begin(), f.end());
            offsets.push_back(static_cast<std::int64_t>(labels.size()));
        }
        return header(l, "faceCompactList", "faces") + labelList(l, offsets) + "\n" +
               labelList(l, labels);
    }
    s = header(l, "faceList", "faces") + std::to_string(m.faces.size()) + "\n(\n";
    for (const auto& f : m.faces) {
        // An ASCII face reads "3(0 1 2)"; a binary face puts a newline between its count and the
        // raw block.
        s += std::to_string(f.size()) + (l.binary ? "\n(" : "(");
        for (std::size_t i = 0; i < f.size(); ++i) {
            if (l.binary)
                rawLabel(s, l, f[i]);
            else
                s += (i ? " " : "") + std::to_string(f[i]);
        }
        s += ")\n";
    }
    return s + ")\n";
}

inline std::string pointsText(const Layout& l, const Mesh& m) {
    std::string s = header(l, "vectorField", "points") + std::to_string(m.points.size()) + "\n(";
    for (const auto& p : m.points) {
        if (l.binary) {
            rawScalar(s, l, p.x);
            rawScalar(s, l, p.y);
            rawScalar(s, l, p.z);
        } else {
            s += "\n(" + number(p.x) + " " + number(p.y) + " " + number(p.z) + ")";
        }
    }
    return s + (l.binary ? ")\n" : "\n)\n");
}

inline std::string boundaryText(const Layout& l, const Mesh& m) {
    std::string s =
        header(l, "polyBoundaryMesh", "boundary") + std::to_string(m.patches.size()) + "\n(\n";
    // Each patch starts where the one before it ended, e.g. internalFaces 5 and patches of 2 and 3
    // faces give startFace 5 and 7.
    int start = m.internalFaces;
    for (const auto& p : m.patches) {
        s += "    " + p.name + "\n    {\n        type " + p.type + ";\n";
        if (p.type == "wall") s += "        inGroups 1(wall);\n";
        s += "        nFaces " + std::to_string(p.nFaces) + ";\n        startFace " +
             std::to_string(start) + ";\n    }\n";
        start += p.nFaces;
    }
    return s + ")\n";
}

inline std::string yPlusText(const Layout& l, const Mesh& m) {
    std::string s = header(l, "volScalarField", "yPlus") +
                    "dimensions      [0 0 0 0 0 0 0];\n\ninternalField   uniform 0;\n\n"
                    "boundaryField\n{\n";
    for (const auto& p : m.patches) {
        // A wall's yPlus entry is written with type calculated, and every other patch keeps its
        // own type.
        s += "    " + p.name + "\n    {\n        type            " +
             (p.type == "wall" ? std::string("calculated") : p.type) + ";\n";
        // Set valueText takes precedence over a wall's values and over the uniform 0, so a test
        // can write any value entry verbatim.
        if (!p.valueText.empty()) {
            s += "        " + p.valueText + "\n";
        } else if (p.type == "wall") {
            s += "        value           nonuniform List<scalar> \n" +
                 std::to_string(p.values.size()) + "\n(";
            for (std::size_t i = 0; i < p.values.size(); ++i) {
                if (l.binary)
                    rawScalar(s, l, p.values[i]);
                else
                    s += "\n" + number(p.values[i]);
            }
            s += l.binary ? ")\n;\n" : "\n)\n;\n";
        } else if (p.type != "empty") {
            s += "        value           uniform 0;\n";
        }
        s += "    }\n";
    }
    return s + "}\n";
}

inline void writeFile(const std::string& path, const std::string& bytes, bool gz) {
    // A compressed file is written under the path with ".gz" appended, not under the plain name.
    if (gz) {
        gzFile f = gzopen((path + ".gz").c_str(), "wb");
        gzwrite(f, bytes.data(), static_cast<unsigned>(bytes.size()));
        gzclose(f);
        return;
    }
    std::ofstream(path, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Writes `m` as the case `folder` with its yPlus field in the time folder `time`.
inline void writeCase(const std::string& folder, const Mesh& m, const Layout& l,
                      const std::string& time = "1") {
    namespace fs = std::filesystem;
    const std::string mesh = folder + "/constant/polyMesh/";
    fs::create_directories(mesh);
    fs::create_directories(folder + "/" + time);
    // A file is compressed only when its exact name ("faces", "points", "yPlus", "boundary") is in
    // the layout's set.
    auto gz = [&](const char* name) { return l.compressed.count(name) > 0; };
    writeFile(mesh + "boundary", boundaryText(l, m), gz("boundary"));
    writeFile(mesh + "faces", facesText(l, m), gz("faces"));
    writeFile(mesh + "points", pointsText(l, m), gz("points"));
    writeFile(folder + "/" + time + "/yPlus", yPlusText(l, m), gz("yPlus"));
}

} // namespace casewriter
