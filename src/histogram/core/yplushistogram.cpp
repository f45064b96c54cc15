#include "histogram/core/yplushistogram.h"

#include "common/core/numbertext.h"
#include "common/core/textfile.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <system_error>

namespace velmora {

namespace {

constexpr std::size_t kBlockSize = std::size_t{2} << 20; // 2 MiB reads

inline bool isLineEnd(char c) {
    return c == '\r' || c == '\n';
}
inline bool isDigitOrPoint(char c) {
    return (c >= '0' && c <= '9') || c == '.';
}

// A field that from_chars may read for leadingNumber: it starts like a decimal
// number, so "inf", "nan" and a leading "+" or blank take the lenient reader.
// p[1] is readable: the region always ends in a line end.
inline bool plainStart(const char* p) {
    return isDigitOrPoint(p[0]) || (p[0] == '-' && isDigitOrPoint(p[1]));
}

const char* findLineEnd(const char* p, const char* end) {
    while (p < end && !isLineEnd(*p))
        ++p;
    return p;
}

std::optional<double> finiteOrNone(double v) {
    if (!std::isfinite(v)) return std::nullopt;
    return v;
}

} // namespace

std::optional<double> HistogramResult::areaWeightedMean() const {
    if (areaTotal == 0) return std::nullopt;
    return finiteOrNone(yPlusAreaSum / areaTotal);
}

std::optional<double> HistogramResult::cellMean() const {
    if (faceCount == 0) return std::nullopt;
    return finiteOrNone(yPlusSum / faceCount);
}

std::optional<double> HistogramResult::facePercent(int k) const {
    if (faceCount == 0) return std::nullopt;
    return 100.0 * rangeFaces[static_cast<std::size_t>(k)] / faceCount;
}

namespace {
// Bytes of a first line that always hold more characters than its message
// repeats (a UTF-8 character has at most four bytes).
constexpr std::size_t kLongestHeaderKept = 4 * kEchoedTextChars + 4;
} // namespace

std::string wrongHeaderMessage(std::string_view headerLine) {
    std::string m = "The first line of the file must be 'yPlus,Area' or 'yPlus [-],Area' and this "
                    "files' first line is '";
    m += echoedText(headerLine);
    m += "'.  I quit now.... ;)";
    return m;
}

std::string missingCommaMessage(std::int32_t line) {
    return "At line " + generalText(line) +
           " there no comma in the data line, you could be trying to open a file before ParaView "
           "has finished exporting it, I am giving up now";
}

HistogramAccumulator::HistogramAccumulator(const PoiValues& poi, ProgressFn progress)
    : progress_(std::move(progress)) {
    for (std::size_t k = 0; k < poi.size(); ++k)
        poi_[k] = static_cast<double>(poi[k]);
}

HistogramResult HistogramAccumulator::finish() const {
    HistogramResult r = r_;
    for (int k = 0; k < kRangeCount; ++k)
        r.rangeAreaTotal += r.rangeArea[static_cast<std::size_t>(k)];
    for (std::size_t k = 0; k < kRangeCount; ++k) {
        if (r.rangeArea[k] > 0)
            r.rangeMeanYPlus[k] = static_cast<float>(r.rangeYPlusArea[k] / r.rangeArea[k]);
        // Shares of a surface of total area 0, or of one whose areas add up
        // beyond the range of a double, are undefined: kept at 0 and reported
        // through sharesDefined().
        if (r.sharesDefined()) {
            const double share = r.rangeArea[k] / r.rangeAreaTotal;
            r.rangeShare[k] = std::isfinite(share) ? static_cast<float>(share) : 0.0f;
        }
        r.shareSum = r.shareSum + r.rangeShare[k];
        r.faceSum += r.rangeFaces[k];
    }
    return r;
}

std::string tooManyFacesMessage() {
    return "The file holds more than 2147483647 data lines, more than the face counters can hold.";
}

HistogramParser::HistogramParser(const PoiValues& poi, ProgressFn progress)
    : acc_(poi, std::move(progress)) {}

void HistogramParser::fail(HistogramFailureKind kind, std::string message, std::int32_t line) {
    failure_ = HistogramFailure{kind, std::move(message), line};
}

// Counts one more data line; refuses a count the 32-bit counters cannot hold.
inline bool HistogramParser::countFace() {
    if (acc_.countFace()) return true;
    fail(HistogramFailureKind::TooManyFaces, tooManyFacesMessage());
    return false;
}

bool HistogramParser::takeDataLine(std::string_view line) {
    if (!countFace()) return false;
    const auto comma = line.find(',');
    if (comma == std::string_view::npos) {
        fail(HistogramFailureKind::MissingComma, missingCommaMessage(acc_.faceCount()),
             acc_.faceCount());
        return false;
    }
    acc_.add(fastLeadingNumber(line.substr(0, comma)), fastLeadingNumber(line.substr(comma + 1)));
    return true;
}

bool HistogramParser::takeLine(std::string_view line) {
    if (headerDone_) return takeDataLine(line);
    if (line != "yPlus,Area" && line != "yPlus [-],Area") {
        fail(HistogramFailureKind::WrongHeader, wrongHeaderMessage(line));
        return false;
    }
    headerDone_ = true;
    return true;
}

const char* HistogramParser::afterLineEnd(const char* le, const char* end) {
    if (*le == '\n') return le + 1;
    if (le + 1 < end) return le[1] == '\n' ? le + 2 : le + 1;
    pendingCR_ = true; // CR at the end of the chunk: its LF may come next
    return end;
}

bool HistogramParser::takeRegion(const char* p, const char* end) {
    while (p < end) {
        // Fast path: "<plain y>,<plain area>" followed by the line end or a further
        // comma (a third field, ignored). from_chars then reads exactly what
        // leadingNumber would; anything else takes the lenient route below.
        if (plainStart(p)) {
            double y;
            const auto ry = std::from_chars(p, end, y);
            if (ry.ec == std::errc() && *ry.ptr == ',' && plainStart(ry.ptr + 1)) {
                double a;
                const auto ra = std::from_chars(ry.ptr + 1, end, a);
                if (ra.ec == std::errc()) {
                    const char c = *ra.ptr;
                    if (isLineEnd(c) || c == ',') {
                        if (!countFace()) return false;
                        acc_.add(y, a);
                        const char* le = isLineEnd(c) ? ra.ptr : findLineEnd(ra.ptr, end);
                        p = afterLineEnd(le, end);
                        continue;
                    }
                }
            }
        }
        const char* le = findLineEnd(p, end);
        if (!takeDataLine(std::string_view(p, static_cast<std::size_t>(le - p)))) return false;
        p = afterLineEnd(le, end);
    }
    return true;
}

bool HistogramParser::feed(std::string_view chunk) {
    if (failure_) return false;
    const char* p = chunk.data();
    const char* const end = p + chunk.size();
    if (p == end) return true;
    if (pendingCR_) {
        pendingCR_ = false;
        if (*p == '\n') ++p;
    }
    // Finish a line begun in an earlier chunk, and the header, through the carry.
    while (p < end && (!carry_.empty() || !headerDone_)) {
        const char* le = findLineEnd(p, end);
        carry_.append(p, static_cast<std::size_t>(le - p));
        // A first line far longer than the headers the reader accepts is wrong
        // already, and its message repeats only the line's start: a file
        // without line ends is not held in memory to the end.
        if (!headerDone_ && carry_.size() > kLongestHeaderKept) {
            fail(HistogramFailureKind::WrongHeader, wrongHeaderMessage(carry_));
            return false;
        }
        if (le == end) return true;
        if (!takeLine(carry_)) return false;
        carry_.clear();
        p = afterLineEnd(le, end);
    }
    if (p == end) return true;
    // Complete lines are read in place; the partial tail waits in the carry.
    const char* regionEnd = end;
    while (regionEnd > p && !isLineEnd(regionEnd[-1]))
        --regionEnd;
    if (!takeRegion(p, regionEnd)) return false;
    // A CR that ends the region is followed by the tail, not by an LF to come.
    if (regionEnd != end) pendingCR_ = false;
    carry_.assign(regionEnd, static_cast<std::size_t>(end - regionEnd));
    return true;
}

HistogramOutcome HistogramParser::finish() {
    HistogramOutcome out;
    if (!failure_ && (!carry_.empty() || !headerDone_)) {
        takeLine(carry_); // the last line without a line end (or the header of a tiny file)
        carry_.clear();
    }
    if (failure_) {
        out.failure = std::move(failure_);
        return out;
    }
    out.result = acc_.finish();
    return out;
}

HistogramOutcome computeHistogramText(std::string_view text, const PoiValues& poi,
                                      const ProgressFn& progress) {
    HistogramParser parser(poi, progress);
    parser.feed(text);
    return parser.finish();
}

HistogramOutcome computeHistogram(const std::string& path, const PoiValues& poi,
                                  const ProgressFn& progress) {
    auto failWith = [](HistogramFailureKind kind, std::string message) {
        HistogramOutcome out;
        out.failure = HistogramFailure{kind, std::move(message), 0};
        return out;
    };
    errno = 0;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!f) {
        const int e = errno;
        return failWith(HistogramFailureKind::CannotOpen,
                        "The file '" + path + "' cannot be opened: " +
                            (e ? std::string(std::strerror(e)) : std::string("unknown reason")) +
                            ".");
    }
    std::setvbuf(f.get(), nullptr, _IONBF, 0); // our own blocks are large enough
    HistogramParser parser(poi, progress);
    std::unique_ptr<char[]> block(new char[kBlockSize]);
    for (;;) {
        const std::size_t n = std::fread(block.get(), 1, kBlockSize, f.get());
        if (n > 0 && !parser.feed(std::string_view(block.get(), n))) break;
        if (n < kBlockSize) {
            if (std::ferror(f.get())) {
                const int e = errno;
                return failWith(
                    HistogramFailureKind::CannotRead,
                    "The file '" + path + "' cannot be read: " +
                        (e ? std::string(std::strerror(e)) : std::string("read error")) + ".");
            }
            if (std::feof(f.get())) break;
        }
    }
    return parser.finish();
}

} // namespace velmora
