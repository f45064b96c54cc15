#pragma once
// The y+ reader: sorts every wall face of a y+ CSV file into seven ranges bounded
// by the six POI thresholds and sums counts, areas and y+ per range and overall.
// One streaming pass in large blocks; memory does not grow with the file.

#include "common/core/fileaccess.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace velmora {

constexpr int kRangeCount = 7;
constexpr int kPoiCount = 6;
// Data lines between two progress reports.
constexpr std::int32_t kProgressEvery = 10000;

using PoiValues = std::array<float, kPoiCount>;
// Called with the number of data lines read so far, every kProgressEvery lines.
using ProgressFn = std::function<void(std::int32_t)>;

struct HistogramResult {
    std::int32_t faceCount = 0;
    double areaTotal = 0;
    double yPlusSum = 0;
    double yPlusAreaSum = 0;
    double yPlusMin = 1e11; // start values: any real face replaces them
    double yPlusMax = 0;
    std::array<std::int32_t, kRangeCount> rangeFaces{};
    std::array<double, kRangeCount> rangeArea{};
    std::array<double, kRangeCount> rangeYPlusArea{};
    double rangeAreaTotal = 0;
    // Fractions of rangeAreaTotal; all 0 when the total area is 0 or beyond the
    // range of a double (see sharesDefined).
    std::array<float, kRangeCount> rangeShare{};
    // Area-weighted mean y+ per range; 0 for a range without area.
    std::array<float, kRangeCount> rangeMeanYPlus{};
    float shareSum = 0;
    std::int32_t faceSum = 0;

    // The figures that divide by a total are undefined when that total is 0:
    // these give nullopt then (and for a non-finite quotient), never NaN or infinity.
    std::optional<double> areaWeightedMean() const;
    std::optional<double> cellMean() const;
    // Face percentage of range k: 100 * rangeFaces(k) / faceCount, in floating point.
    std::optional<double> facePercent(int k) const;
    bool sharesDefined() const { return rangeAreaTotal != 0 && std::isfinite(rangeAreaTotal); }
    bool hasFaces() const { return faceCount > 0; }
};

// The values of one data line, read before they are added.
struct FaceValues {
    double y, a;
};

// The one computation of the figures from faces, whatever they are read from (a
// CSV file, a case's mesh and yPlus field): faces are counted and summed in the
// order they are given, so the same faces in the same order give the same
// figures bit for bit.
class HistogramAccumulator {
  public:
    explicit HistogramAccumulator(const PoiValues& poi, ProgressFn progress = {});

    // Counts one more face; false (nothing counted) when the 32-bit counters are full.
    bool countFace() {
        if (r_.faceCount == kMaxFaces) return false;
        ++r_.faceCount;
        return true;
    }
    // The sums of the face just counted: y+ `y`, area `a`. Reports progress
    // every kProgressEvery faces.
    void add(double y, double a) { addInRange(y, a, rangeOf(y)); }
    // The range of y+ `y`: a threshold is the inclusive lower bound of the
    // range above it. Reads only what the constructor set.
    std::size_t rangeOf(double y) const {
        // The first threshold above y, found without a branch: the ranges of
        // neighbouring faces are as good as random, a loop would guess wrong.
        unsigned above = 1u << kPoiCount;
        for (std::size_t k = 0; k < kPoiCount; ++k)
            above |= static_cast<unsigned>(poi_[k] > y) << k;
        return static_cast<std::size_t>(std::countr_zero(above));
    }
    // add() with the range of `y` found beforehand (by rangeOf).
    void addInRange(double y, double a, std::size_t k) {
        addTo(r_, y, a, k);
        if (--untilProgress_ == 0) {
            untilProgress_ = kProgressEvery;
            if (progress_) progress_(r_.faceCount);
        }
    }
    // countFace() and addInRange() for `n` faces in their order, with the same
    // sums and progress reports; returns how many were counted (fewer when the
    // counters are full).
    std::size_t addFaces(const FaceValues* faces, const std::uint8_t* ranges, std::size_t n);
    std::int32_t faceCount() const { return r_.faceCount; }
    // The totals so far with the range shares and means computed.
    HistogramResult finish() const;

    static constexpr std::int32_t kMaxFaces = 2147483647;

  private:
    // The sums of one face, in the one order every path adds them.
    static void addTo(HistogramResult& r, double y, double a, std::size_t k) {
        r.yPlusSum += y;
        r.areaTotal += a;
        const double ya = y * a;
        r.yPlusAreaSum += ya;
        if (y > r.yPlusMax) r.yPlusMax = y;
        if (y < r.yPlusMin) r.yPlusMin = y;
        r.rangeArea[k] += a;
        r.rangeFaces[k] += 1;
        r.rangeYPlusArea[k] += ya;
    }

    std::array<double, kPoiCount> poi_{}; // thresholds widened to double, compared as such
    ProgressFn progress_;
    HistogramResult r_;
    std::int32_t untilProgress_ = kProgressEvery;
};

enum class HistogramFailureKind {
    WrongHeader,
    MissingComma,
    CannotOpen,
    CannotRead,
    TooManyFaces,
    CaseNotReadable
};

struct HistogramFailure {
    HistogramFailureKind kind;
    std::string message;   // the text to show the user
    std::int32_t line = 0; // data line number for MissingComma (1 = first line after the header)
};

struct HistogramOutcome {
    std::optional<HistogramResult> result;   // set on success
    std::optional<HistogramFailure> failure; // set on failure
    bool ok() const { return result.has_value(); }
};

// The message when a file holds more faces than the counters can hold.
std::string tooManyFacesMessage();

// The program's texts for the reader's failures.
std::string wrongHeaderMessage(std::string_view headerLine);
std::string missingCommaMessage(std::int32_t line);

// Complete lines read elsewhere (another thread), to be added in their order:
// their values and ranges (HistogramParser::rangeOf), whether the line after
// them has no comma, and whether they end in a CR that may be followed by an
// LF in the next chunk.
struct ParsedLines {
    const FaceValues* faces = nullptr;
    const std::uint8_t* ranges = nullptr;
    std::size_t count = 0;
    bool missingComma = false;
    bool endsInCR = false;
};

// Incremental reader: feed the file's bytes in chunks of any size, then finish.
// Lines end with CR LF, LF or CR. Line 1 must be exactly "yPlus,Area" or
// "yPlus [-],Area"; every further line is y+, a comma, the area, each read as
// leadingNumber reads it (plain fields go straight to the exact shortcut or
// std::from_chars, which give the same value). Only a partial last line is
// kept between chunks.
class HistogramParser {
  public:
    explicit HistogramParser(const PoiValues& poi, ProgressFn progress = {});

    // False once the run has failed; later chunks are ignored.
    bool feed(std::string_view chunk);
    // Adds lines read elsewhere as if their text had been fed; they follow a
    // line end. Returns false on failure.
    bool takeParsed(const ParsedLines& lines);
    // The range of y+ `y`; may be called from any thread.
    std::size_t rangeOf(double y) const { return acc_.rangeOf(y); }
    // Takes the last line (which needs no line end) and computes the shares and means.
    HistogramOutcome finish();

  private:
    bool takeLine(std::string_view line);
    bool takeDataLine(std::string_view line);
    // Complete lines of [p, end): end[-1] is a line end. Returns false on failure.
    bool takeRegion(const char* p, const char* end);
    bool countFace();
    void failMissingComma();
    const char* afterLineEnd(const char* le, const char* end);
    void fail(HistogramFailureKind kind, std::string message, std::int32_t line = 0);

    HistogramAccumulator acc_;
    std::string carry_; // partial line waiting for the next chunk
    bool headerDone_ = false;
    bool pendingCR_ = false; // last chunk ended in CR: a leading LF of the next one belongs to it
    std::optional<HistogramFailure> failure_;
};

// Blocks of this many bytes are parsed on two threads at once, the values of
// each added in file order on the calling thread, for files of at least
// kTwoThreadBlocksFrom such blocks; a smaller file is read in one pass.
constexpr std::size_t kTwoThreadBlockBytes = std::size_t{256} << 10;
constexpr std::size_t kTwoThreadBlocksFrom = 8;

// Reads the file at `path` in blocks of a few MiB. Failures: the file cannot be
// opened or read (message names the file), wrong header, missing comma.
// Progress is reported on the calling thread, in order. `blockBytes`: the
// two-thread blocks (the figures do not depend on it; tests make it small).
HistogramOutcome computeHistogram(const std::string& path, const PoiValues& poi,
                                  const ProgressFn& progress = {},
                                  std::size_t blockBytes = kTwoThreadBlockBytes,
                                  FileAccess& files = localFiles());

// The same over text already in memory: in one pass, or with `blockBytes`
// other than 0 in blocks of that size on two threads, as a large file is.
HistogramOutcome computeHistogramText(std::string_view text, const PoiValues& poi,
                                      const ProgressFn& progress = {}, std::size_t blockBytes = 0);

} // namespace velmora
