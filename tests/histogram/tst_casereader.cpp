// The y+ histogram read straight from an OpenFOAM case: the real pitzDaily run
// in three variants against the CSV files an independent script made from it,
// the layouts and quirks of the format on small written cases, and inputs that
// must be refused with a message naming the file.
#include "common/core/twothreads.h"
#include "histogram/casewriter.h"
#include "histogram/core/casehistogram.h"
#include "histogram/core/facearea.h"
#include "histogram/core/foamcase.h"
#include "histogram/core/yplushistogram.h"
#include "histogram/yplusreference.h"

#include <QTemporaryDir>
#include <QTest>

#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>

using namespace velmora;
namespace fs = std::filesystem;
using casewriter::Layout;
using casewriter::Mesh;

// Registers Layout as a Qt metatype so a QTest data column can carry it by value into
// layoutsAndFaceShapes.
Q_DECLARE_METATYPE(casewriter::Layout)

namespace {

// These six values are passed to every histogram call in this file, and the expected range counts
// below were checked against results computed with them.
const PoiValues kPoi{0.1f, 1.0f, 8.0f, 20.0f, 30.0f, 300.0f};

// Joins the fixtures root compiled in as VELMORA_FIXTURES with a relative path. An empty rel
// yields the yplus-case folder itself, which patchesNarrowTheWalls uses as a folder that is no
// case.
std::string fixture(const std::string& rel) {
    return std::string(VELMORA_FIXTURES) + "/yplus-case/" + rel;
}

bool sameBits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Reads the file as raw bytes, so CR bytes and binary payloads survive unchanged; a missing file
// gives an empty string, not an error.
std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The temporary stream creates or truncates the file and is flushed and closed at the end of the
// statement, before the caller reads the file again.
void writeText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// A copy of a fixture variant that a test may change.
std::string copyVariant(const QTemporaryDir& tmp, const std::string& variant) {
    // The copy lands inside the temporary folder, so the fixture stays untouched and the copy
    // disappears with tmp.
    const std::string to = tmp.path().toStdString() + "/" + variant;
    fs::copy(fixture(variant), to, fs::copy_options::recursive);
    return to;
}

// Faces of every shape the area rule distinguishes, after two internal faces
// and an inlet face, with points no wall face uses.
Mesh shapesMesh() {
    Mesh m;
    // Each shape has its own group of points, offset along x so no two shapes share a point; face
    // labels below index this list, e.g. the pentagon uses labels 3 to 7 and the warped quad lifts
    // point 21 to z = 0.5.
    m.points = {{0, 0, 0},  {1, 0, 0},  {0, 1, 0},                                // triangle
                {10, 0, 0}, {11, 0, 0}, {11, 1, 0},   {10.5, 1.5, 0}, {10, 1, 0}, // pentagon
                {20, 0, 0}, {22, 0, 0}, {23, 1, 0},   {22, 2, 0},                 // hexagon
                {20, 2, 0}, {19, 1, 0},                                           //
                {30, 0, 0}, {34, 0, 0}, {34, 4, 0},   {32, 1, 0},     {30, 4, 0}, // concave
                {40, 0, 0}, {41, 0, 0}, {41, 1, 0.5}, {40, 1, 0},                 // warped
                {50, 0, 0}, {51, 0, 0}, {51, 1, 0},   {50, 1, 0}};                // unused
    // Internal faces come first, then each patch's faces in patch order: the inlet is face 2, the
    // wall faces are 3 to 7 and the empty patch's face is 8.
    m.faces = {{23, 24, 25, 26}, {26, 25, 24},    {23, 24, 25}, // internal, internal, inlet
               {0, 1, 2},        {3, 4, 5, 6, 7}, {8, 9, 10, 11, 12, 13}, {14, 15, 16, 17, 18},
               {19, 20, 21, 22}, {23, 25, 26}}; // ..., empty
    // Must equal the number of faces before the first patch; with 2 here, the patch sizes 1 + 5 +
    // 1 account for the remaining seven faces.
    m.internalFaces = 2;
    // Only the wall carries values, one per wall face in face order; the layout tests expect
    // exactly these five numbers back.
    m.patches = {{"inlet", "patch", 1, {}, {}},
                 {"wing", "wall", 5, {0.5, 1.5, 10, 25, 400}, {}},
                 {"frontAndBack", "empty", 1, {}, {}}};
    return m;
}

// Areas of the five wall faces: plane figures by elementary geometry; the
// warped quadrilateral (0.75 * sqrt(2)) by the reference script of the fixtures.
const std::vector<double> kShapeAreas{0.5, 1.25, 6.0, 10.0, 1.0606601717798212};

// Checks the count first, then each area within a relative 1e-14. That allows rounding from a
// different summation order but not a wrong formula, and 17 significant digits in the message show
// every differing bit.
void compareAreas(const std::vector<double>& got, const std::vector<double>& want) {
    QCOMPARE(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i)
        QVERIFY2(std::abs(got[i] - want[i]) <= 1e-14 * want[i],
                 qPrintable(QString("face %1: %2 instead of %3")
                                .arg(i)
                                .arg(got[i], 0, 'g', 17)
                                .arg(want[i], 0, 'g', 17)));
}

} // namespace

// Each private slot is a QTest test; a slot ending in _data fills a table, and the matching test
// runs once per row.
class TestCaseReader : public QObject {
    Q_OBJECT
  private slots:
    void fixturesGiveTheReferenceFigures_data();
    void fixturesGiveTheReferenceFigures();
    void binaryAndCompressedEqualAscii();
    void layoutsAndFaceShapes_data();
    void layoutsAndFaceShapes();
    void wallValueForms_data();
    void wallValueForms();
    void binaryValuesHoldingParenAndCr();
    void patchesNarrowTheWalls();
    void latestTimeByValue();
    void badInputs_data();
    void badInputs();
    void areaBeyondDoubles();
    void wallsNearTheEndOfManyFaces_data();
    void wallsNearTheEndOfManyFaces();
    void tinyFacesNearTheDegenerateLimit_data();
    void tinyFacesNearTheDegenerateLimit();
    void asciiTextsReadAsTheirBinary_data();
    void asciiTextsReadAsTheirBinary();
    void pointsReadOnTwoThreads_data();
    void pointsReadOnTwoThreads();
};

// The decomposed row reads processor folders against its own reference CSV. Its weighted mean
// differs from the other rows in the last digit, and the test compares it bit for bit, so it
// cannot share their value.
void TestCaseReader::fixturesGiveTheReferenceFigures_data() {
    QTest::addColumn<QString>("variant");
    QTest::addColumn<QString>("reference");
    QTest::addColumn<double>("areaTotal");
    QTest::addColumn<double>("areaWeightedMean");
    QTest::newRow("ascii") << "ascii"
                           << "reference_pitzDaily.csv" << 0.0006475193890588056
                           << 13.088637404629383;
    QTest::newRow("binary") << "binary"
                            << "reference_pitzDaily.csv" << 0.0006475193890588056
                            << 13.088637404629383;
    QTest::newRow("decomposed") << "decomposed"
                                << "reference_pitzDaily_decomposed.csv" << 0.0006475193890588056
                                << 13.088637404629385;
}

void TestCaseReader::fixturesGiveTheReferenceFigures() {
    QFETCH(QString, variant);
    QFETCH(QString, reference);
    QFETCH(double, areaTotal);
    QFETCH(double, areaWeightedMean);
    // Records each value the progress callback passes, so the test can check whether any arrived.
    std::vector<std::int32_t> progress;
    const CaseHistogramOutcome c = computeCaseHistogram(
        fixture(variant.toStdString()), {}, kPoi, [&](std::int32_t n) { progress.push_back(n); });
    QVERIFY2(c.histogram.ok(),
             c.histogram.failure ? c.histogram.failure->message.c_str() : "no outcome");
    // With no time asked for, the latest time holding yPlus is read, which is 282 for these
    // fixtures; the case name is the folder's last component, here the variant.
    QCOMPARE(c.time, std::string("282"));
    QCOMPARE(c.caseName, variant.toStdString());
    const HistogramResult& r = *c.histogram.result;

    // The same faces in the same order through the CSV reader: bit for bit.
    const HistogramOutcome csv = computeHistogram(fixture(reference.toStdString()), kPoi);
    QVERIFY(csv.ok());
    // firstDifference returns null when both results agree; otherwise it returns a text naming
    // what differs first, which serves as the failure message.
    const char* difference = firstDifference(r, *csv.result);
    QVERIFY2(difference == nullptr, difference);

    // The figures the fixture's README gives.
    QCOMPARE(r.faceCount, 473);
    // QCOMPARE on doubles uses Qt's fuzzy comparison, unlike the sameBits checks beside it.
    QCOMPARE(r.yPlusMin, 0.695463);
    QCOMPARE(r.yPlusMax, 26.3246);
    QVERIFY(sameBits(r.areaTotal, areaTotal));
    QVERIFY(sameBits(*r.areaWeightedMean(), areaWeightedMean));
    QVERIFY(sameBits(*r.cellMean(), 12.696507369978859));
    // Seven counts, one per range; 2 + 132 + 231 + 108 = 473, so every face falls in some range.
    const std::array<std::int32_t, kRangeCount> faces{0, 2, 132, 231, 108, 0, 0};
    QCOMPARE(r.rangeFaces, faces);
    QVERIFY(progress.empty()); // fewer than 10000 faces
}

void TestCaseReader::binaryAndCompressedEqualAscii() {
    const CaseReadOutcome ascii = readCaseWallFaces(fixture("ascii"), {});
    const CaseReadOutcome binary = readCaseWallFaces(fixture("binary"), {});
    QVERIFY(ascii.ok() && binary.ok());
    QCOMPARE(ascii.faces->area.size(), std::size_t{473});
    // Vector == compares element by element with double ==, so ASCII and binary must parse to the
    // same values, not just close ones.
    QVERIFY(ascii.faces->yPlus == binary.faces->yPlus);
    QVERIFY(ascii.faces->area == binary.faces->area);

    // OpenFOAM writes points.gz, faces.gz ... when compression is on.
    QTemporaryDir tmp;
    const std::string copy = copyVariant(tmp, "binary");
    // writeFile with true writes path.gz (badInputs reads that name back). Each plain file is
    // deleted only after its text was read, so the reader finds just the compressed one.
    for (const char* rel : {"constant/polyMesh/faces", "constant/polyMesh/points", "282/yPlus",
                            "constant/polyMesh/boundary"}) {
        casewriter::writeFile(copy + "/" + rel, readText(copy + "/" + rel), true);
        fs::remove(copy + "/" + rel);
    }
    const CaseReadOutcome gz = readCaseWallFaces(copy, {});
    QVERIFY2(gz.ok(), gz.error.c_str());
    QVERIFY(gz.faces->yPlus == binary.faces->yPlus);
    QVERIFY(gz.faces->area == binary.faces->area);
}

// Rows vary text or binary encoding, faceList or faceCompactList, label and scalar widths, and
// which files are written compressed.
void TestCaseReader::layoutsAndFaceShapes_data() {
    QTest::addColumn<Layout>("layout");
    // Builds a Layout from the fields a row varies; gz names files by base name, and fields not
    // set keep their defaults.
    auto layout = [](bool binary, bool compact, int labelBits, int scalarBits,
                     std::set<std::string> gz = {}) {
        Layout l;
        l.binary = binary;
        l.compact = compact;
        l.labelBits = labelBits;
        l.scalarBits = scalarBits;
        l.compressed = std::move(gz);
        return l;
    };
    QTest::newRow("ascii faceList") << layout(false, false, 32, 64);
    QTest::newRow("ascii faceCompactList") << layout(false, true, 32, 64);
    QTest::newRow("binary faceList") << layout(true, false, 32, 64);
    QTest::newRow("binary faceCompactList") << layout(true, true, 32, 64);
    QTest::newRow("binary 64-bit labels") << layout(true, true, 64, 64);
    QTest::newRow("binary 32-bit scalars") << layout(true, false, 32, 32);
    // The ascii row also compresses boundary while the binary row leaves it plain, so both forms
    // of the boundary file get read.
    QTest::newRow("ascii compressed")
        << layout(false, false, 32, 64, {"faces", "points", "yPlus", "boundary"});
    QTest::newRow("binary compressed") << layout(true, true, 32, 64, {"faces", "points", "yPlus"});
}

// Writes the shapes mesh in the row's layout and expects the same five areas and values whatever
// the encoding, so a layout read wrongly shows up as a wrong area or value.
void TestCaseReader::layoutsAndFaceShapes() {
    QFETCH(Layout, layout);
    QTemporaryDir tmp;
    const std::string folder = tmp.path().toStdString() + "/shapes";
    casewriter::writeCase(folder, shapesMesh(), layout);
    const CaseReadOutcome read = readCaseWallFaces(folder, {});
    QVERIFY2(read.ok(), read.error.c_str());
    compareAreas(read.faces->area, kShapeAreas);
    // Only the five wall faces come back, in the wall's face order: the inlet and the empty patch
    // contribute nothing.
    QVERIFY((read.faces->yPlus == std::vector<double>{0.5, 1.5, 10, 25, 400}));
}

void TestCaseReader::wallValueForms_data() {
    QTest::addColumn<bool>("binary");
    QTest::addColumn<QString>("valueText");
    QTest::addColumn<double>("expected");
    for (bool binary : {false, true}) {
        const char* b = binary ? "binary " : "ascii ";
        // Uniform and commented forms are tried under both ascii and binary headers; the N{value}
        // form, a count followed by one braced value, is tried only in ascii.
        QTest::newRow((std::string(b) + "uniform").c_str())
            << binary << "value uniform 7.5;" << 7.5;
        // A block comment, a line comment ending in its newline, and an exponent number (2e-01 is
        // 0.2) all sit between the tokens, so the reader must skip both comment kinds.
        QTest::newRow((std::string(b) + "comments between tokens").c_str())
            << binary << "value /* a */ uniform // b\n 2e-01 ;" << 0.2;
    }
    // The count 5 matches the wall's five faces, and each of them takes 3.25.
    QTest::newRow("ascii N{value}") << false << "value nonuniform List<scalar> 5{3.25};" << 3.25;
}

// A wall's values as OpenFOAM may write them; every wall face takes the value.
void TestCaseReader::wallValueForms() {
    QFETCH(bool, binary);
    QFETCH(QString, valueText);
    QFETCH(double, expected);
    Mesh m = shapesMesh();
    // The test expects every face to read the row's value instead of shapesMesh's five, so this
    // text is what the field file carries for the wall.
    m.patches[1].valueText = valueText.toStdString();
    // A second wall without faces, as a processor holds it: "nonuniform 0()".
    m.patches.push_back({"emptyWall", "wall", 0, {}, "value nonuniform 0();"});
    // Only the encoding is set; compactness and widths keep their defaults.
    Layout l;
    l.binary = binary;
    QTemporaryDir tmp;
    const std::string folder = tmp.path().toStdString() + "/forms";
    casewriter::writeCase(folder, m, l);
    const CaseReadOutcome read = readCaseWallFaces(folder, {});
    QVERIFY2(read.ok(), read.error.c_str());
    QVERIFY(read.faces->yPlus == std::vector<double>(5, expected));
    compareAreas(read.faces->area, kShapeAreas);
}

// Raw values may hold the bytes of ")", ";" and CR: the count decides, not a scan.
void TestCaseReader::binaryValuesHoldingParenAndCr() {
    std::vector<double> values;
    for (std::uint64_t bits : {0x3FF0290D3B290D29ull, 0x40290D0A29290D3Bull, 0x3FE0000000000029ull,
                               0x3FF00D0D0D0D0D0Dull, 0x4000292929292929ull}) {
        // memcpy yields the double with exactly these 64 bits, which a numeric cast would not. The
        // read values must match them bit for bit.
        double v;
        std::memcpy(&v, &bits, 8);
        values.push_back(v);
    }
    Mesh m = shapesMesh();
    // Five raw values, one per wall face, replace shapesMesh's.
    m.patches[1].values = values;
    // A processor patch with binary values of its own to step over.
    m.patches.push_back({"procBoundary0to1", "processor", 0, {}, {}});
    Layout l;
    l.binary = true;
    l.compact = true;
    QTemporaryDir tmp;
    const std::string folder = tmp.path().toStdString() + "/raw";
    casewriter::writeCase(folder, m, l);
    const CaseReadOutcome read = readCaseWallFaces(folder, {});
    QVERIFY2(read.ok(), read.error.c_str());
    QVERIFY(read.faces->yPlus == values);
}

void TestCaseReader::patchesNarrowTheWalls() {
    CaseReadOptions o;
    // One wall keeps 250 of the 473 faces, so the other wall holds 223; the case minimum 0.695463
    // lies on lowerWall, so the minimum stays.
    o.patches = {"lowerWall"};
    const CaseHistogramOutcome c = computeCaseHistogram(fixture("ascii"), o, kPoi);
    QVERIFY(c.histogram.ok());
    const HistogramResult& r = *c.histogram.result;
    QCOMPARE(r.faceCount, 250);
    QVERIFY(sameBits(r.areaTotal, 0.0003364596945294026));
    QVERIFY(sameBits(*r.cellMean(), 15.737015903999998));
    QCOMPARE(r.yPlusMin, 0.695463);

    // The walls a choice offers: boundary order, processor0's for a decomposed case.
    const std::vector<std::string> walls{"upperWall", "lowerWall"};
    // Wall-type patches are listed in the boundary file's order, not sorted, which puts upperWall
    // first.
    QVERIFY(wallPatchNames(fixture("ascii")) == walls);
    QVERIFY(wallPatchNames(fixture("decomposed")) == walls);
    // A folder that is no case gives an empty list rather than an error.
    QVERIFY(wallPatchNames(fixture("")).empty()); // no case

    // Both walls named, in either order: the boundary's order stays.
    o.patches = {"lowerWall", "upperWall"};
    const CaseHistogramOutcome both = computeCaseHistogram(fixture("ascii"), o, kPoi);
    const CaseHistogramOutcome all = computeCaseHistogram(fixture("ascii"), {}, kPoi);
    // Naming both walls gives the same result as naming none, so the selection does not reorder
    // faces.
    QVERIFY(firstDifference(*both.histogram.result, *all.histogram.result) == nullptr);

    // An existing non-wall patch and an unknown name are refused with the same message, the name
    // in single quotes.
    for (const char* name : {"inlet", "noSuchPatch"}) {
        o.patches = {name};
        const CaseReadOutcome bad = readCaseWallFaces(fixture("ascii"), o);
        QVERIFY(!bad.ok());
        QVERIFY2(bad.error.find(std::string("'") + name + "' is not a wall patch") !=
                     std::string::npos,
                 bad.error.c_str());
    }
}

void TestCaseReader::latestTimeByValue() {
    QTemporaryDir tmp;
    const std::string folder = tmp.path().toStdString() + "/times";
    Mesh m = shapesMesh();
    // Three times with identical meshes and values. Their names mix decimal and exponent forms, so
    // only a numeric sort orders them right.
    for (const char* t : {"0.005", "1e-05", "20"})
        casewriter::writeCase(folder, m, Layout{}, t);
    // Only time 100 gets values of 1, so reading 1 proves the latest time was taken; the other
    // times keep shapesMesh's first value 0.5.
    m.patches[1].values = {1, 1, 1, 1, 1};
    casewriter::writeCase(folder, m, Layout{}, "100");
    // "nan" holds a yPlus file but its name is no number, and 300 is numerically largest but has
    // no yPlus; both must be left out.
    fs::create_directories(folder + "/nan"); // not a time
    fs::create_directories(folder + "/300"); // no yPlus
    casewriter::writeFile(folder + "/nan/yPlus", "", false);
    // As text, "0.005" would sort before "1e-05" and "100" before "20"; by value the order is
    // 1e-05, 0.005, 20, 100.
    QCOMPARE(yPlusTimes(folder), (std::vector<std::string>{"1e-05", "0.005", "20", "100"}));

    const CaseReadOutcome latest = readCaseWallFaces(folder, {});
    QVERIFY(latest.ok());
    QCOMPARE(latest.faces->time, std::string("100"));
    QCOMPARE(latest.faces->yPlus.front(), 1.0);
    CaseReadOptions o;
    o.time = "0.00001"; // the same value as the folder 1e-05
    const CaseReadOutcome asked = readCaseWallFaces(folder, o);
    QVERIFY(asked.ok());
    QCOMPARE(asked.faces->time, std::string("1e-05"));
    QCOMPARE(asked.faces->yPlus.front(), 0.5);
    // A time asked for explicitly that lacks yPlus fails instead of falling back to another time.
    o.time = "300";
    const CaseReadOutcome none = readCaseWallFaces(folder, o);
    QVERIFY(!none.ok());
    QVERIFY2(none.error.find("no yPlus field for the time '300'") != std::string::npos,
             none.error.c_str());
}

// Columns: the variant to copy, a change word with its argument, the file the message must name
// (empty means the case folder), and a fragment the message must contain.
void TestCaseReader::badInputs_data() {
    QTest::addColumn<QString>("variant");
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("message");
    QTest::newRow("no yPlus field") << "ascii"
                                    << "remove 282/yPlus"
                                    << ""
                                    << "holds no time folder with a yPlus field";
    QTest::newRow("not a case") << "ascii"
                                << "remove constant"
                                << ""
                                << "is no OpenFOAM case";
    QTest::newRow("wall without values") << "ascii"
                                         << "novalue"
                                         << "282/yPlus"
                                         << "holds no values for the wall patch 'lowerWall'";
    QTest::newRow("field of another mesh") << "ascii"
                                           << "count"
                                           << "282/yPlus"
                                           << "the field does not belong to this mesh";
    QTest::newRow("ascii faces cut short") << "ascii"
                                           << "cut constant/polyMesh/faces"
                                           << "constant/polyMesh/faces"
                                           << "the file ends inside a list";
    QTest::newRow("binary points cut short") << "binary"
                                             << "cut constant/polyMesh/points"
                                             << "constant/polyMesh/points"
                                             << "the file ends inside a list";
    // A cut binary field gives "cannot be read", while a cut binary points list reports ending
    // inside a list.
    QTest::newRow("binary field cut short") << "binary"
                                            << "cut 282/yPlus"
                                            << "282/yPlus"
                                            << "cannot be read";
    // The expected name ends in .gz because the corrupt step compresses points before damaging it.
    QTest::newRow("corrupt compressed points") << "binary"
                                               << "corrupt constant/polyMesh/points"
                                               << "constant/polyMesh/points.gz"
                                               << "cannot be read";
    // The text after "arch " replaces the faces header's arch entry, so only the faces file claims
    // the unreadable layout.
    QTest::newRow("big-endian layout") << "binary"
                                       << "arch MSB;label=32;scalar=64"
                                       << "constant/polyMesh/faces"
                                       << "binary layout this program cannot read";
    QTest::newRow("16-bit labels") << "binary"
                                   << "arch LSB;label=16;scalar=64"
                                   << "constant/polyMesh/faces"
                                   << "binary layout this program cannot read";
    QTest::newRow("no FoamFile header") << "ascii"
                                        << "noheader"
                                        << "constant/polyMesh/points"
                                        << "no FoamFile header";
    QTest::newRow("face uses a missing point") << "ascii"
                                               << "fewpoints"
                                               << "constant/polyMesh/points"
                                               << "a wall face uses point";
    // A 64-bit label a real mesh cannot hold: refused before any memory follows it.
    QTest::newRow("point label beyond 32 bits") << "ascii"
                                                << "biglabel"
                                                << "constant/polyMesh/points"
                                                << "beyond the points this program reads";
    // With a uniform field value, a corrupt count would otherwise be filled in.
    QTest::newRow("patch beyond the faces") << "ascii"
                                            << "hugepatch"
                                            << "constant/polyMesh/faces"
                                            << "a patch lies beyond";
    QTest::newRow("not finite") << "ascii"
                                << "nan"
                                << "282/yPlus"
                                << "a number is not finite";
    // Dictionaries nested far deeper than any OpenFOAM file: refused, not followed
    // until the stack runs out.
    QTest::newRow("boundary nested deep") << "ascii"
                                          << "deep constant/polyMesh/boundary"
                                          << "constant/polyMesh/boundary"
                                          << "dictionaries nest more than";
    QTest::newRow("field nested deep") << "ascii"
                                       << "deep 282/yPlus"
                                       << "282/yPlus"
                                       << "dictionaries nest more than";
    QTest::newRow("uniform value not finite") << "ascii"
                                              << "uniformnan"
                                              << "282/yPlus"
                                              << "a uniform value is not a finite number";
}

// Copies a variant, applies the change named by its first word, and expects a CaseNotReadable
// failure whose message contains the fragment and names the file in single quotes.
void TestCaseReader::badInputs() {
    QFETCH(QString, variant);
    QFETCH(QString, change);
    QFETCH(QString, file);
    QFETCH(QString, message);
    QTemporaryDir tmp;
    const std::string c = copyVariant(tmp, variant.toStdString());
    // The first word selects the action and the rest is a path in the copy, e.g. "cut 282/yPlus"
    // cuts <copy>/282/yPlus; for arch rows the rest is header text, and what is unused.
    const std::string how = change.section(' ', 0, 0).toStdString();
    const std::string what = c + "/" + change.section(' ', 1).toStdString();
    const std::string field = c + "/282/yPlus";
    // Replaces the first occurrence only. QVERIFY2 inside the lambda returns from the lambda, not
    // from badInputs, so a missing pattern is caught by the check after the changes.
    auto replace = [](const std::string& path, const std::string& from, const std::string& to) {
        std::string text = readText(path);
        const auto at = text.find(from);
        QVERIFY2(at != std::string::npos, from.c_str());
        writeText(path, text.replace(at, from.size(), to));
    };
    if (how == "remove") {
        fs::remove_all(what);
    } else if (how == "cut") {
        const std::string text = readText(what);
        // Keeps size * 2 / 5 bytes with integer division, e.g. 400 of a 1000-byte file.
        writeText(what, text.substr(0, text.size() * 2 / 5)); // inside the wall faces
    } else if (how == "corrupt") {
        // Compresses the file, then flips bits in 64 bytes from the middle of the .gz; the start
        // of the compressed file stays intact, and the test expects "cannot be read".
        std::string text = readText(what);
        fs::remove(what);
        casewriter::writeFile(what, text, true);
        text = readText(what + ".gz");
        for (std::size_t i = text.size() / 2; i < text.size() / 2 + 64; ++i)
            text[i] = static_cast<char>(text[i] ^ 0x5a);
        writeText(what + ".gz", text);
    } else if (how == "arch") {
        // Only the faces file's header changes, so the message must name faces.
        replace(c + "/constant/polyMesh/faces", "LSB;label=32;scalar=64",
                change.section(' ', 1).toStdString());
    } else if (how == "novalue" || how == "hugepatch" || how == "uniformnan") {
        // lowerWall's value entry removed, or made uniform under a corrupt face count.
        const std::string text = readText(field);
        // Finds lowerWall's value entry: from "value" to the first ';' after the next ')', which
        // is the end of its nonuniform list. The whole entry is replaced or dropped.
        const auto wall = text.find("lowerWall");
        const auto value = text.find("value", wall);
        const auto end = text.find(";", text.find(")", value));
        const std::string entry = how == "novalue"     ? ""
                                  : how == "hugepatch" ? "value uniform 1;"
                                                       : "value uniform nan;";
        writeText(field, text.substr(0, value) + entry + text.substr(end + 1));
        // The boundary then claims 10^12 faces for lowerWall; a uniform value holds no list length
        // to compare against, so only the face range can refuse it.
        if (how == "hugepatch")
            replace(c + "/constant/polyMesh/boundary", "nFaces          250;",
                    "nFaces          1000000000000;");
    } else if (how == "count") {
        // The first list declared with 250 entries is relabelled 249 while the mesh keeps 250
        // faces.
        replace(field, "\n250\n(", "\n249\n(");
    } else if (how == "noheader") {
        // Breaking the keyword leaves points without a recognised FoamFile header.
        replace(c + "/constant/polyMesh/points", "FoamFile", "FoamFil");
    } else if (how == "fewpoints") {
        // Declares just 12 points, so wall faces refer to labels beyond the list.
        replace(c + "/constant/polyMesh/points", "\n25012\n(", "\n12\n(");
    } else if (how == "biglabel") {
        // The first label of lowerWall's first face (face 24480), and points enough for it.
        const std::string faces = c + "/constant/polyMesh/faces";
        std::string text = readText(faces);
        // Starts after the line opening the list, steps 24480 lines of one face each, then
        // replaces the first label after that face's '(' with 2^32, the first value that no 32-bit
        // unsigned label holds.
        std::size_t at = text.find("\n(\n") + 2;
        for (int i = 0; i < 24480; ++i)
            at = text.find('\n', at) + 1;
        at = text.find('(', at) + 1;
        writeText(faces, text.replace(at, text.find(' ', at) - at, "4294967296"));
        // The declared point count is raised above that label, so the refusal must come from its
        // size, not from the count.
        replace(c + "/constant/polyMesh/points", "\n25012\n(", "\n5000000000\n(");
    } else if (how == "deep") {
        // 200,000 levels in the first patch dictionary: "deep {a {a ... } }".
        std::string text = readText(what);
        // Inserts just after the first '{' following "inlet", i.e. inside the inlet patch's
        // dictionary.
        const auto at = text.find('{', text.find("inlet")) + 1;
        // Builds " deep" plus 200000 " {a" openings, then 400000 spaces whose every second one
        // becomes '}', giving 200000 " }" pairs, so the text stays balanced.
        std::string nest = " deep";
        for (int i = 0; i < 200000; ++i)
            nest += " {a";
        nest.append(200000 * 2, ' ');
        for (std::size_t i = nest.size() - 200000 * 2; i < nest.size(); i += 2)
            nest[i + 1] = '}';
        writeText(what, text.insert(at, nest));
    } else if (how == "nan") {
        // Only the first line holding exactly 0.695463, the case minimum, becomes nan.
        replace(field, "\n0.695463\n", "\nnan\n");
    }
    // Stops here when a replace above found no pattern.
    if (QTest::currentTestFailed()) return;
    const CaseHistogramOutcome out = computeCaseHistogram(c, {}, kPoi);
    QVERIFY(!out.histogram.ok());
    // Every bad input in the table reports the same failure kind; only the message tells them
    // apart.
    QCOMPARE(out.histogram.failure->kind, HistogramFailureKind::CaseNotReadable);
    const std::string& text = out.histogram.failure->message;
    QVERIFY2(text.find(message.toStdString()) != std::string::npos, text.c_str());
    // An empty file column means the message names the case folder itself.
    const std::string named = file.isEmpty() ? c : c + "/" + file.toStdString();
    QVERIFY2(text.find("'" + named + "'") != std::string::npos, text.c_str());
}

// Finite points so far apart that a face's area overflows (found by fuzzing).
void TestCaseReader::areaBeyondDoubles() {
    Mesh m = shapesMesh();
    // Only the triangle's first two points move; their coordinates stay finite, so the refusal
    // must come from the area step, and the message names the points file.
    m.points[0] = {1e300, 0, 0};
    m.points[1] = {-1e300, 0, 0};
    QTemporaryDir tmp;
    const std::string folder = tmp.path().toStdString() + "/huge";
    casewriter::writeCase(folder, m, Layout{});
    const CaseReadOutcome read = readCaseWallFaces(folder, {});
    QVERIFY(!read.ok());
    // The whole message is compared, not a fragment.
    QCOMPARE(read.error, "The file '" + folder +
                             "/constant/polyMesh/points' places the points of a wall face so far "
                             "apart that its area is beyond the range of numbers.");
}

// Each row replaces the faces file's final ")\n" with another ending a writer may produce.
void TestCaseReader::wallsNearTheEndOfManyFaces_data() {
    QTest::addColumn<QString>("ending"); // replaces the faces file's last ")\n"
    QTest::addColumn<bool>("compressed");
    QTest::newRow("plain") << ")\n" << false;
    QTest::newRow("footer comment") << ")\n\n\n// ***** //\n// end\n" << false;
    QTest::newRow("CR LF and blanks") << "\t)  \r\n\r\n" << false;
    // Starts with a space, so the test also drops the last face's newline and the list closes on
    // that face's line.
    QTest::newRow("close on the last face's line") << " )\n" << false;
    QTest::newRow("no line end") << ")" << false;
    // The ending goes unused here: the compressed file keeps the writer's own ending, so this row
    // tests the same walls read from a .gz.
    QTest::newRow("compressed") << ")\n" << true;
}

// Many internal faces before the walls, as in a real mesh: the faces are the
// same whether the list is counted from its start or back from its end.
void TestCaseReader::wallsNearTheEndOfManyFaces() {
    QFETCH(QString, ending);
    QFETCH(bool, compressed);
    Mesh m = shapesMesh();
    // Forty internal faces go in front, built from the unused points 23 to 26 with a first label
    // cycling 23, 24, 25; internalFaces grows by 40, so the patches still start right after them.
    for (int i = 0; i < 40; ++i)
        m.faces.insert(m.faces.begin(), std::vector<int>{23 + i % 3, 24, 25, 26});
    m.internalFaces += 40;
    Layout l;
    if (compressed) l.compressed = {"faces"};
    QTemporaryDir tmp;
    const std::string folder = tmp.path().toStdString() + "/long";
    casewriter::writeCase(folder, m, l);
    // Only the plain file is rewritten, after confirming it ended in ")\n"; for endings that start
    // with a space, the last face's '\n' is removed as well.
    if (!compressed) {
        const std::string faces = folder + "/constant/polyMesh/faces";
        std::string text = readText(faces);
        QVERIFY(text.size() > 2 && text.compare(text.size() - 2, 2, ")\n") == 0);
        text.resize(text.size() - 2);
        if (ending.startsWith(' ')) text.pop_back(); // the last face's line end
        writeText(faces, text + ending.toStdString());
    }
    const CaseReadOutcome read = readCaseWallFaces(folder, {});
    QVERIFY2(read.ok(), read.error.c_str());
    compareAreas(read.faces->area, kShapeAreas);
    QVERIFY((read.faces->yPlus == std::vector<double>{0.5, 1.5, 10, 25, 400}));
}

// A face is degenerate (area 0) when its triangles' magnitudes add up to less
// than 1e-150: for a square of side s they add up to 2 s^2, its area is s^2.
void TestCaseReader::tinyFacesNearTheDegenerateLimit_data() {
    QTest::addColumn<double>("side");
    QTest::addColumn<double>("area");
    QTest::newRow("1e-74: far above") << 1e-74 << 1e-148;
    // Side 1e-75 gives area 1e-150, under 1e-149, but triangles summing to 2e-150, above the
    // limit, so the area is kept.
    QTest::newRow("1e-75: area below 1e-149, triangles above 1e-150") << 1e-75 << 1e-150;
    // 2 * (7.2e-76)^2 = 1.0368e-150, just above the limit, so the area 5.184e-151 is kept.
    QTest::newRow("7.2e-76: triangles just above") << 7.2e-76 << 5.184e-151;
    // 2 * (7e-76)^2 = 9.8e-151 falls below 1e-150, so the face counts as degenerate.
    QTest::newRow("7e-76: triangles just below") << 7e-76 << 0.0;
    // 2 * (6e-76)^2 = 7.2e-151, well below the limit.
    QTest::newRow("6e-76: degenerate") << 6e-76 << 0.0;
}

void TestCaseReader::tinyFacesNearTheDegenerateLimit() {
    QFETCH(double, side);
    QFETCH(double, area);
    const Vec3 square[4] = {{0, 0, 0}, {side, 0, 0}, {side, side, 0}, {0, side, 0}};
    // foamFaceArea takes a point count and an accessor by index, so the test feeds it a local
    // array without any mesh.
    const double got = foamFaceArea(4, [&](std::size_t k) { return square[k]; });
    // The tolerance is relative, so rows expecting 0 demand exactly 0.
    QVERIFY2(std::abs(got - area) <= 1e-14 * area,
             qPrintable(QString("%1 instead of %2").arg(got, 0, 'g', 17).arg(area, 0, 'g', 17)));
}

namespace {

// Texts of an ASCII case as other tools write them: numbers in many forms
// (short, 17 digits, long exponents, more digits than a double holds) and, by
// style, odd blanks or comments between the tokens.
struct AsciiTexts {
    // The fixed seed makes every run write the same texts, points and faces.
    std::mt19937 rng{4711};
    // "numbers" varies the number format, "blanks" the separators, "comments" puts occasional
    // comments in gaps, and "plain" writes faces with no gap before '('.
    QString style;

    // Draws from [-1000, 1000) and prints it in one of seven forms for "numbers", otherwise always
    // "%.6g". The last form appends "e-3" and a digit, e.g. 12.5 with 4 gives "12.500000e-34".
    std::string number(double& value) {
        char buf[64];
        const double v = std::uniform_real_distribution<double>(-1000, 1000)(rng);
        const char* forms[] = {"%.6g", "%.17g", "%.3e", "%.0f", "%.12E", "%.25f", "%.6fe-3%u"};
        // The index is drawn modulo 7 or modulo 1; snprintf evaluates and ignores the digit
        // argument for every form but the last.
        std::snprintf(buf, sizeof buf, forms[rng() % (style == "numbers" ? 7 : 1)], v, rng() % 10);
        std::string t = buf;
        // The value returned is what the text denotes, not v, so the binary case stores exactly
        // what an exact parse of the ASCII gives.
        std::from_chars(t.data(), t.data() + t.size(), value); // the value of the text
        return t;
    }
    // "blanks" picks one of six separators, CR LF among them; "comments" puts a comment in about
    // one gap in eight, the line comment ending in '\n' so the next token starts a new line;
    // otherwise a single space.
    std::string gap() {
        if (style == "blanks") {
            const char* gaps[] = {" ", "  ", "\t", "\r\n", "\n\n", " \r\n\t "};
            return gaps[rng() % 6];
        }
        if (style == "comments" && rng() % 8 == 0) return rng() % 2 ? " /* c */ " : " // c\n";
        return " ";
    }
    // Writes the faceList by hand: header, count, '(' and one face per line as n(l0 l1 ...), with
    // the style's gaps between labels.
    std::string faceList(const std::vector<std::vector<int>>& faces) {
        std::string s =
            casewriter::header({}, "faceList", "faces") + std::to_string(faces.size()) + "\n(\n";
        for (const auto& f : faces) {
            s += std::to_string(f.size()) + (style == "plain" ? "" : gap()) + "(";
            for (std::size_t i = 0; i < f.size(); ++i)
                s += (i ? gap() : "") + std::to_string(f[i]);
            s += ")\n";
        }
        return s + ")\n";
    }
};

} // namespace

void TestCaseReader::asciiTextsReadAsTheirBinary_data() {
    QTest::addColumn<QString>("style");
    QTest::addColumn<bool>("compact"); // faces as a faceCompactList (flat label lists)
    QTest::newRow("plain") << "plain" << false;
    QTest::newRow("numbers of every form") << "numbers" << false;
    QTest::newRow("odd blanks") << "blanks" << false;
    QTest::newRow("comments between tokens") << "comments" << false;
    // The compact row keeps the faces file writeCase produced, so only the points and values texts
    // vary there.
    QTest::newRow("compact faces") << "numbers" << true;
}

// A case of megabytes (items lie across the reader's buffer), faces of 3 to 8
// points and one of 70: the ASCII files read bit for bit as the binary case of
// the values std::from_chars gives for their texts.
void TestCaseReader::asciiTextsReadAsTheirBinary() {
    QFETCH(QString, style);
    QFETCH(bool, compact);
    AsciiTexts texts;
    texts.style = style;
    Mesh m;
    // 30000 hand-written points; each Point receives the parsed values of its texts, so the mesh
    // written as binary holds exactly those values.
    std::string points = casewriter::header({}, "vectorField", "points") + "30000\n(";
    for (int i = 0; i < 30000; ++i) {
        casewriter::Point p{};
        points += "\n(" + texts.number(p.x) + texts.gap() + texts.number(p.y) + texts.gap() +
                  texts.number(p.z) + ")";
        m.points.push_back(p);
    }
    points += "\n)\n";
    // 40001 faces of 3 to 8 labels, face 12345 with 70, labels drawn over all points; 10000
    // internal + 30000 wall + 1 inlet = 40001.
    for (int i = 0; i < 40001; ++i) {
        std::vector<int> f(i == 12345 ? 70 : 3 + texts.rng() % 6);
        for (auto& l : f)
            l = static_cast<int>(texts.rng() % 30000);
        m.faces.push_back(f);
    }
    m.internalFaces = 10000;
    casewriter::Patch wall{"wall", "wall", 30000, {}, {}};
    // One value text per wall face, separated by the style's gaps; wall.values collects the parsed
    // value of each.
    std::string values = "value nonuniform List<scalar> 30000(";
    for (int i = 0; i < 30000; ++i) {
        double v = 0;
        values += texts.gap() + texts.number(v);
        wall.values.push_back(v);
    }
    wall.valueText = values + ");";
    m.patches = {wall, {"inlet", "patch", 1, {}, {}}};

    QTemporaryDir tmp;
    const std::string ascii = tmp.path().toStdString() + "/ascii";
    const std::string binary = tmp.path().toStdString() + "/binary";
    Layout text;
    text.compact = compact;
    // The ascii case is written normally, then its points and, unless compact, its faces are
    // overwritten with the hand-made texts.
    casewriter::writeCase(ascii, m, text);
    writeText(ascii + "/constant/polyMesh/points", points);
    if (!compact) writeText(ascii + "/constant/polyMesh/faces", texts.faceList(m.faces));
    // The binary case is written without the hand-made value text, so its field is left to carry
    // the parsed values.
    m.patches[0].valueText.clear();
    Layout bin;
    bin.binary = true;
    casewriter::writeCase(binary, m, bin);

    const CaseReadOutcome a = readCaseWallFaces(ascii, {});
    const CaseReadOutcome b = readCaseWallFaces(binary, {});
    QVERIFY2(a.ok(), a.error.c_str());
    QVERIFY2(b.ok(), b.error.c_str());
    QCOMPARE(a.faces->area.size(), std::size_t{30000});
    QCOMPARE(b.faces->area.size(), std::size_t{30000});
    // Every wall face is compared bit for bit, and a failure reports its index.
    for (std::size_t i = 0; i < 30000; ++i) {
        QVERIFY2(sameBits(a.faces->area[i], b.faces->area[i]), qPrintable(QString::number(i)));
        QVERIFY2(sameBits(a.faces->yPlus[i], b.faces->yPlus[i]), qPrintable(QString::number(i)));
    }
}

namespace {

// A wall of n x n squares (sides of 1/1024, so every sum is exact) whose
// points lie among twice as many unused ones, as a wall's points lie among a
// mesh's: enough points for the reader to share them between two threads.
Mesh spreadWall(int n) {
    Mesh m;
    // Each grid node has three points pushed as z = 1, 0, 2, so 3k + 1 is the z = 0 point; e.g.
    // for n = 2, node (1, 1) is k = 4 and label 13.
    auto label = [&](int i, int j) { return 3 * (i * (n + 1) + j) + 1; };
    for (int i = 0; i <= n; ++i)
        for (int j = 0; j <= n; ++j) {
            // Dividing by 1024 keeps coordinates exact binary fractions, so every face area is
            // exactly 2^-20.
            const double x = i / 1024.0, y = j / 1024.0;
            m.points.push_back({x, y, 1});
            m.points.push_back({x, y, 0});
            m.points.push_back({x, y, 2});
        }
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            m.faces.push_back({label(i, j), label(i + 1, j), label(i + 1, j + 1), label(i, j + 1)});
    // One wall covers all n * n faces, each with the value 1.0.
    m.patches = {{"floor", "wall", n * n, std::vector<double>(std::size_t(n * n), 1.0), {}}};
    return m;
}

} // namespace

void TestCaseReader::pointsReadOnTwoThreads_data() {
    QTest::addColumn<bool>("compressed");
    QTest::addColumn<QList<int>>("spoilt"); // wall points (of 1000s) made NaN
    QTest::addColumn<double>("kept");       // the share of the points file kept
    QTest::newRow("plain") << false << QList<int>{} << 1.0;
    QTest::newRow("compressed: one thread") << true << QList<int>{} << 1.0;
    QTest::newRow("a wrong point late") << false << QList<int>{40} << 1.0;
    QTest::newRow("wrong points early and late") << false << QList<int>{2, 40} << 1.0;
    QTest::newRow("cut late") << false << QList<int>{} << 0.9;
    QTest::newRow("cut late, a wrong point early") << false << QList<int>{2} << 0.9;
}

// Many points of a binary file are read by two threads, one from the list's
// start and one from its middle: the same points and areas as one pass, and
// the same first failure, whichever thread meets it.
void TestCaseReader::pointsReadOnTwoThreads() {
    QFETCH(bool, compressed);
    QFETCH(QList<int>, spoilt);
    QFETCH(double, kept);
    const int n = 210; // 44521 wall points of 133563
    const Mesh m = spreadWall(n);
    Layout l;
    l.binary = true;
    QTemporaryDir tmp;
    const std::string folder = tmp.path().toStdString() + "/wall";
    casewriter::writeCase(folder, m, l);
    const std::string points = folder + "/constant/polyMesh/points";
    std::string text = readText(points);
    // Finds the byte after the count and '('; from there each point takes 24 bytes, three 8-byte
    // doubles, so label L starts at first + 24 L.
    const std::string count = std::to_string(m.points.size()) + "\n(";
    const std::size_t first = text.find(count) + count.size();
    for (const int k : spoilt) { // wall point 1000 k lies at label 3000 k + 1
        const double nan = std::numeric_limits<double>::quiet_NaN();
        // Overwrites that point's x coordinate with a quiet NaN.
        std::memcpy(&text[first + 24 * (3000 * static_cast<std::size_t>(k) + 1)], &nan, 8);
    }
    // Keeps a share of the bytes, e.g. 0.9 drops the last tenth and cuts the list short.
    text.resize(static_cast<std::size_t>(static_cast<double>(text.size()) * kept));
    fs::remove(points);
    casewriter::writeFile(points, text, compressed);

    const CaseReadOutcome two = readCaseWallFaces(folder, {});
    CaseReadOutcome one;
    {
        // The guard lives only within this block, so this read is the one-pass read compared
        // against the earlier one.
        const NoSecondThread oneThread;
        one = readCaseWallFaces(folder, {});
    }
    // Both reads must give the same text, error or empty; with NaNs early and late, both must
    // report the early one.
    QCOMPARE(two.error, one.error);
    if (!spoilt.isEmpty() || kept < 1) {
        QVERIFY(!two.ok());
        // When a NaN lies inside the kept part, "not finite" wins even though the file is cut:
        // wall point 2000 lies at byte 24 * 6001, far before the cut.
        const char* why = spoilt.isEmpty() ? "the file ends inside a list" : "not finite";
        QVERIFY2(two.error.find("/constant/polyMesh/points") != std::string::npos &&
                     two.error.find(why) != std::string::npos,
                 two.error.c_str());
        return;
    }
    QVERIFY2(two.ok(), two.error.c_str());
    QVERIFY(one.ok());
    const auto faces = static_cast<std::size_t>(n * n);
    QCOMPARE(two.faces->area.size(), faces);
    for (std::size_t i = 0; i < faces; ++i) {
        QVERIFY2(sameBits(two.faces->area[i], one.faces->area[i]), qPrintable(QString::number(i)));
        // Each area must be exactly 1 / 1024^2 = 2^-20, with no rounding on either path.
        QVERIFY2(two.faces->area[i] == 1.0 / (1024.0 * 1024.0), qPrintable(QString::number(i)));
    }
}

// Generates a main with a QCoreApplication; the moc include supplies the meta-object code for the
// Q_OBJECT class defined in this .cpp.
QTEST_GUILESS_MAIN(TestCaseReader)
#include "tst_casereader.moc"
