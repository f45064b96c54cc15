#include "histogram/core/yplushistogram.h"

#include "common/core/caughtfailure.h"
#include "common/core/exactdecimal.h"
#include "common/core/numbertext.h"
#include "common/core/textfile.h"
#include "common/core/twothreads.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <new>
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

// The fast path: "<plain y>,<plain area>" followed by the line end or a further
// comma (a third field, ignored). from_chars (or the exact shortcut, which
// gives its double) then reads exactly what leadingNumber would; false sends
// the line to the lenient route. On success `le` is the line's end. `end[-1]`
// is a line end.
inline bool plainLine(const char* p, const char* end, FaceValues& f, const char*& le) {
    if (!plainStart(p)) return false;
    const char* ye = decimalOrFromChars(p, end, f.y);
    if (!ye || *ye != ',' || !plainStart(ye + 1)) return false;
    const char* ae = decimalOrFromChars(ye + 1, end, f.a);
    if (!ae) return false;
    if (isLineEnd(*ae)) {
        le = ae;
        return true;
    }
    if (*ae != ',') return false;
    le = findLineEnd(ae, end);
    return true;
}

// A data line's values as leadingNumber reads its fields; false when it has no comma.
bool lineValues(std::string_view line, FaceValues& f) {
    const auto comma = line.find(',');
    if (comma == std::string_view::npos) return false;
    f.y = fastLeadingNumber(line.substr(0, comma));
    f.a = fastLeadingNumber(line.substr(comma + 1));
    return true;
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

std::size_t HistogramAccumulator::addFaces(const FaceValues* faces, const std::uint8_t* ranges,
                                           std::size_t n) {
    std::size_t done = 0;
    while (done < n) {
        // A run up to the next progress report, within what the counters hold,
        // summed in a copy that the compiler keeps in registers.
        const std::size_t run = std::min({n - done, static_cast<std::size_t>(untilProgress_),
                                          static_cast<std::size_t>(kMaxFaces - r_.faceCount)});
        if (run == 0) break;
        HistogramResult r = r_;
        for (std::size_t i = done; i < done + run; ++i)
            addTo(r, faces[i].y, faces[i].a, ranges[i]);
        r.faceCount += static_cast<std::int32_t>(run);
        r_ = r;
        done += run;
        untilProgress_ -= static_cast<std::int32_t>(run);
        if (untilProgress_ == 0) {
            untilProgress_ = kProgressEvery;
            if (progress_) progress_(r_.faceCount);
        }
    }
    return done;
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
    FaceValues f;
    if (!lineValues(line, f)) {
        failMissingComma();
        return false;
    }
    acc_.add(f.y, f.a);
    return true;
}

void HistogramParser::failMissingComma() {
    fail(HistogramFailureKind::MissingComma, missingCommaMessage(acc_.faceCount()),
         acc_.faceCount());
}

bool HistogramParser::takeParsed(const ParsedLines& lines) {
    if (failure_) return false;
    if (lines.count == 0 && !lines.missingComma) return true;
    pendingCR_ = false; // the lines follow a complete line end
    if (acc_.addFaces(lines.faces, lines.ranges, lines.count) < lines.count) {
        countFace(); // fails: the counters are full
        return false;
    }
    if (lines.missingComma) {
        if (countFace()) failMissingComma();
        return false;
    }
    pendingCR_ = lines.endsInCR;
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
        FaceValues f;
        const char* le;
        if (plainLine(p, end, f, le)) {
            if (!countFace()) return false;
            acc_.add(f.y, f.a);
            p = afterLineEnd(le, end);
            continue;
        }
        le = findLineEnd(p, end);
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

namespace {

// Bytes at an offset of the input: how many were read (0 at its end), or -1
// on an error (errno tells it).
using ReadAt = std::function<std::ptrdiff_t(char* to, std::size_t offset, std::size_t n)>;

// One block of the two-thread read: the values of the complete lines that
// begin and end inside it, and the partial lines at its two ends. The value
// arrays are kept for the whole read (fresh pages cost as much as the parse on
// this kind of machine).
struct ReadBlock {
    enum class State { Free, Busy, Ready };
    State state = State::Free;
    std::size_t index = 0;
    std::size_t size = 0;
    int error = 0; // errno of a failed read, -1 when it set none
    // The bytes before the lines parsed (ending with the block's first line
    // end) and after them (without a line end); the bytes themselves are read
    // into a buffer of the parsing thread, reused while it is warm in its cache.
    std::string head, tail;
    // Room for every line a block can hold (each has a comma and a line end);
    // only the pages written are ever touched.
    std::unique_ptr<FaceValues[]> faces;
    std::unique_ptr<std::uint8_t[]> ranges;
    std::size_t count = 0;
    bool missingComma = false;
    bool endsInCR = false;
};

// The position after the line end at `le` (a CR LF pair is one), inside [.., end).
const char* pastLineEnd(const char* le, const char* end) {
    return (*le == '\r' && le + 1 < end && le[1] == '\n') ? le + 2 : le + 1;
}

// Parses the block's bytes: its complete lines into their values, stopping at
// a line without a comma. Runs on either thread; touches nothing but the block.
void parseBlock(ReadBlock& b, const char* begin, const HistogramParser& parser) {
    const char* const end = begin + b.size;
    b.count = 0;
    b.missingComma = false;
    const char* first = findLineEnd(begin, end);
    const char* p = first == end ? end : pastLineEnd(first, end);
    const char* regionEnd = end;
    while (regionEnd > p && !isLineEnd(regionEnd[-1]))
        --regionEnd;
    b.head.assign(begin, p);
    b.tail.assign(regionEnd, end);
    b.endsInCR = regionEnd == end && regionEnd > p && regionEnd[-1] == '\r';
    FaceValues* const faces = b.faces.get();
    std::size_t n = 0;
    while (p < regionEnd) {
        // Straight into the array: a copy from the stack would wait on its stores.
        FaceValues& f = faces[n];
        const char* le;
        if (!plainLine(p, regionEnd, f, le)) {
            le = findLineEnd(p, regionEnd);
            if (!lineValues(std::string_view(p, static_cast<std::size_t>(le - p)), f)) {
                b.missingComma = true;
                break;
            }
        }
        b.ranges[n++] = static_cast<std::uint8_t>(parser.rangeOf(f.y));
        p = pastLineEnd(le, regionEnd);
    }
    b.count = n;
}

std::string cannotReadMessage(const std::string& path, int e) {
    return "The file '" + path + "' cannot be read: " +
           (e > 0 ? std::string(std::strerror(e)) : std::string("read error")) + ".";
}

// Blocks of the input parsed by whichever of two threads is free, the reading
// of each overlapped with the parse of another, and added on the calling
// thread in file order, so the sums, the progress reports and a failure's
// line are those of one pass.
class TwoThreadRead {
  public:
    TwoThreadRead(ReadAt readAt, std::size_t blockBytes, std::size_t blockCount,
                  HistogramParser& parser)
        : readAt_(std::move(readAt)), blockBytes_(blockBytes), blockCount_(blockCount),
          parser_(parser) {
        for (auto& bytes : bytes_)
            bytes.reset(new char[blockBytes]);
        for (auto& b : blocks_) {
            b.faces.reset(new FaceValues[blockBytes / 2 + 1]);
            b.ranges.reset(new std::uint8_t[blockBytes / 2 + 1]);
        }
    }

    // False when no second thread could be had (nothing was read then).
    bool run() {
        return runOnTwoThreads([this] { addInOrder(); }, [this] { parseWhileClaimed(); });
    }
    // Where the read stopped: the offset after the last block added, and the
    // errno of a failed read (0 when none failed).
    std::size_t endOffset() const { return endOffset_; }
    int readError() const { return readError_; }
    bool failed() const { return parserFailed_; }

  private:
    static constexpr std::size_t kBlocks = 8;

    ReadBlock& slot(std::size_t index) { return blocks_[index % kBlocks]; }
    // Under the lock: a block to read and parse, or null when none is left.
    ReadBlock* claim() {
        if (stop_ || next_ >= blockCount_ || slot(next_).state != ReadBlock::State::Free)
            return nullptr;
        ReadBlock& b = slot(next_);
        b.state = ReadBlock::State::Busy;
        b.index = next_++;
        return &b;
    }
    // Reads block b into the bytes of `thread` (0 adds, 1 only parses) and parses it.
    void readAndParse(std::unique_lock<std::mutex>& lock, ReadBlock& b, int thread) {
        lock.unlock();
        char* const bytes = bytes_[static_cast<std::size_t>(thread)].get();
        errno = 0;
        const std::ptrdiff_t n = readAt_(bytes, b.index * blockBytes_, blockBytes_);
        b.error = n < 0 ? (errno ? errno : -1) : 0;
        b.size = n < 0 ? 0 : static_cast<std::size_t>(n);
        parseBlock(b, bytes, parser_);
        lock.lock();
        b.state = ReadBlock::State::Ready;
        changed_.notify_all();
    }
    void parseWhileClaimed() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            changed_.wait(lock, [this] {
                return stop_ || next_ >= blockCount_ || slot(next_).state == ReadBlock::State::Free;
            });
            ReadBlock* b = claim();
            if (!b) return;
            readAndParse(lock, *b, 1);
        }
    }
    void addInOrder();
    // Adds a parsed block's head, lines and tail; false when the read ends here.
    bool add(const ReadBlock& b);
    void stop() {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
        changed_.notify_all();
    }

    ReadAt readAt_;
    std::size_t blockBytes_;
    std::size_t blockCount_;
    HistogramParser& parser_;
    std::array<ReadBlock, kBlocks> blocks_;
    std::array<std::unique_ptr<char[]>, 2> bytes_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::size_t next_ = 0; // the next block to claim
    bool stop_ = false;
    // Only on the adding thread:
    std::size_t endOffset_ = 0;
    int readError_ = 0;
    bool parserFailed_ = false;
};

bool TwoThreadRead::add(const ReadBlock& b) {
    if (b.error != 0) {
        readError_ = b.error;
        return false;
    }
    if (!parser_.feed(b.head) ||
        !parser_.takeParsed({b.faces.get(), b.ranges.get(), b.count, b.missingComma, b.endsInCR}) ||
        !parser_.feed(b.tail)) {
        parserFailed_ = true;
        return false;
    }
    endOffset_ += b.size;
    // A short block (a file cut while read) ends the blocks; what follows is
    // read on in one pass from there.
    return b.size == blockBytes_;
}

void TwoThreadRead::addInOrder() {
    // Whatever ends this thread's part (a failure, an exception from a progress
    // report) stops the other's.
    struct StopOnExit {
        TwoThreadRead* read;
        ~StopOnExit() { read->stop(); }
    } stopOnExit{this};
    std::unique_lock<std::mutex> lock(mutex_);
    for (std::size_t want = 0; want < blockCount_;) {
        ReadBlock& w = slot(want);
        if (w.state == ReadBlock::State::Ready && w.index == want) {
            lock.unlock();
            const bool goOn = add(w);
            lock.lock();
            w.state = ReadBlock::State::Free;
            changed_.notify_all();
            if (!goOn) return;
            ++want;
        } else if (ReadBlock* b = claim()) {
            readAndParse(lock, *b, 0);
        } else {
            changed_.wait(lock);
        }
    }
}

// Reads [offset, ...) to its end in one pass on this thread.
HistogramOutcome readOnePass(const ReadAt& readAt, std::size_t offset, HistogramParser& parser,
                             const std::string& path) {
    std::unique_ptr<char[]> block(new char[kBlockSize]);
    for (;;) {
        errno = 0;
        const std::ptrdiff_t n = readAt(block.get(), offset, kBlockSize);
        if (n < 0) {
            HistogramOutcome out;
            out.failure = HistogramFailure{HistogramFailureKind::CannotRead,
                                           cannotReadMessage(path, errno ? errno : -1), 0};
            return out;
        }
        if (n == 0) break;
        offset += static_cast<std::size_t>(n);
        if (!parser.feed(std::string_view(block.get(), static_cast<std::size_t>(n)))) break;
    }
    return parser.finish();
}

// The whole input of `size` bytes (at the start; it may grow or shrink
// while read): large inputs on two threads, the rest and small ones in one pass.
HistogramOutcome readInput(const ReadAt& readAt, std::size_t size, const PoiValues& poi,
                           const ProgressFn& progress, std::size_t blockBytes,
                           const std::string& path) {
    HistogramParser parser(poi, progress);
    std::size_t offset = 0;
    if (blockBytes > 0 && size / blockBytes >= kTwoThreadBlocksFrom) {
        TwoThreadRead read(readAt, blockBytes, size / blockBytes, parser);
        if (read.run()) {
            if (read.readError() != 0) {
                HistogramOutcome out;
                out.failure = HistogramFailure{HistogramFailureKind::CannotRead,
                                               cannotReadMessage(path, read.readError()), 0};
                return out;
            }
            if (read.failed()) return parser.finish();
            offset = read.endOffset();
        }
    }
    return readOnePass(readAt, offset, parser, path);
}

} // namespace

HistogramOutcome computeHistogramText(std::string_view text, const PoiValues& poi,
                                      const ProgressFn& progress, std::size_t blockBytes) {
    if (blockBytes == 0) {
        HistogramParser parser(poi, progress);
        parser.feed(text);
        return parser.finish();
    }
    const ReadAt readAt = [text](char* to, std::size_t offset, std::size_t n) {
        if (offset >= text.size()) return std::ptrdiff_t{0};
        n = std::min(n, text.size() - offset);
        std::memcpy(to, text.data() + offset, n);
        return static_cast<std::ptrdiff_t>(n);
    };
    return readInput(readAt, text.size(), poi, progress, blockBytes, "");
}

HistogramOutcome computeHistogram(const std::string& path, const PoiValues& poi,
                                  const ProgressFn& progress, std::size_t blockBytes,
                                  FileAccess& files) {
    errno = 0;
    const std::unique_ptr<OpenFile> file = files.open(path);
    if (!file) {
        const int e = errno;
        HistogramOutcome out;
        out.failure = HistogramFailure{
            HistogramFailureKind::CannotOpen,
            "The file '" + path + "' cannot be opened: " +
                (e ? std::string(std::strerror(e)) : std::string("unknown reason")) + ".",
            0};
        return out;
    }
    const auto info = file->info();
    const bool regular = info && info->kind == FileKind::file;
    const std::size_t size = regular ? static_cast<std::size_t>(info->size) : 0;
    // A pipe or a device is read forwards (in one pass, from offset 0 on): the
    // file reads it so.
    OpenFile& f = *file;
    const ReadAt readAt = [&f](char* to, std::size_t offset, std::size_t n) {
        return f.readAt(offset, to, n);
    };
    // A line too long for the memory there is fails as a file that cannot be read.
    try {
        return readInput(readAt, size, poi, progress, blockBytes, path);
    } catch (const std::bad_alloc&) {
        HistogramOutcome out;
        out.failure = HistogramFailure{HistogramFailureKind::CannotRead,
                                       "The file '" + path + "' cannot be read: " +
                                           failureText(std::current_exception()) + ".",
                                       0};
        return out;
    }
}

} // namespace velmora
