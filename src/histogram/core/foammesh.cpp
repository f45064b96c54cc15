#include "histogram/core/foammesh.h"

#include "common/core/memory.h"
#include "common/core/numbertext.h"
#include "common/core/twothreads.h"
#include "histogram/core/foamfile.h"

#include <algorithm>
#include <bit>
#include <charconv>

namespace velmora {

namespace {

bool wholeNumber(const std::string& text, std::int64_t& v) {
    const auto n = wholeInteger(text);
    if (n) v = *n;
    return n.has_value();
}

// One patch dictionary after its "{": type, nFaces and startFace.
bool readPatchBody(FoamFile& f, FoamPatch& patch) {
    bool haveFaces = false, haveStart = false;
    for (;;) {
        const FoamToken key = f.next();
        if (key.is('}')) break;
        if (key.kind != FoamTokenKind::Word) return f.fail("a patch entry is not readable");
        const bool wanted = key.text == "type" || key.text == "nFaces" || key.text == "startFace";
        if (!wanted) {
            if (!f.skipEntryValue()) return false;
            continue;
        }
        const FoamToken value = f.next();
        if (!f.expectPunct(';')) return false;
        if (key.text == "type") {
            patch.type = value.text;
        } else {
            std::int64_t n = 0;
            // Far beyond any mesh: such a count is a corrupt file, not a face range.
            if (!wholeNumber(value.text, n) || n < 0 || n > (std::int64_t{1} << 40))
                return f.fail("the patch '" + patch.name + "' has no valid " + key.text);
            (key.text == "nFaces" ? patch.nFaces : patch.startFace) = n;
            (key.text == "nFaces" ? haveFaces : haveStart) = true;
        }
    }
    if (!haveFaces || !haveStart)
        return f.fail("the patch '" + patch.name + "' lacks nFaces or startFace");
    return true;
}

} // namespace

bool readBoundary(const std::string& path, std::vector<FoamPatch>& patches, std::string& error,
                  FileAccess& files) {
    FoamFile f(path, files);
    // The boundary file is text even when its header says binary.
    auto done = [&](bool ok) {
        if (!ok) error = f.error();
        return ok;
    };
    if (!f.readHeader()) return done(false);
    FoamToken t = f.next();
    std::int64_t announced = -1;
    if (t.kind == FoamTokenKind::Word) {
        if (!wholeNumber(t.text, announced) || announced < 0)
            return done(f.fail("a patch count was expected"));
        t = f.next();
    }
    if (!t.is('(')) return done(f.fail("expected '(' before the patches"));
    for (;;) {
        const FoamToken name = f.next();
        if (name.is(')')) break;
        if (name.kind != FoamTokenKind::Word && name.kind != FoamTokenKind::String)
            return done(f.fail("a patch name was expected"));
        FoamPatch patch;
        patch.name = name.text;
        if (!f.expectPunct('{') || !readPatchBody(f, patch)) return done(false);
        patches.push_back(std::move(patch));
    }
    if (announced >= 0 && static_cast<std::size_t>(announced) != patches.size())
        return done(f.fail("the patch count " + std::to_string(announced) +
                           " differs from the patches listed"));
    return done(true);
}

namespace {

// Appends labels to out.labels by read(range), keeping the lowest and highest.
template <class Read> bool readFaceLabels(FaceLists& out, Read&& read) {
    LabelRange range{out.lowestLabel, out.highestLabel};
    if (out.labels.empty()) range = LabelRange{};
    const bool ok = read(range);
    if (!out.labels.empty()) {
        out.lowestLabel = range.lo;
        out.highestLabel = range.hi;
    }
    return ok;
}

bool readCompactFaces(FoamFile& f, const std::vector<FaceRange>& ranges, FaceLists& out) {
    const int lb = f.header().labelBytes;
    std::uint64_t nOffsets = 0;
    if (!f.readListStart(nOffsets)) return false;
    const std::int64_t nFaces = nOffsets == 0 ? 0 : static_cast<std::int64_t>(nOffsets) - 1;
    // Offsets of each range's faces and the one after: ranges that touch share an offset.
    std::vector<BulkVector<std::int64_t>> offs(ranges.size());
    std::int64_t pos = 0, last = 0;
    for (std::size_t r = 0; r < ranges.size(); ++r) {
        const FaceRange& range = ranges[r];
        if (range.start + range.count > nFaces)
            return f.fail("a patch lies beyond the " + std::to_string(nFaces) + " faces");
        // The count is the file's claim: a corrupt one reserves a bounded amount.
        offs[r].reserve(std::min(static_cast<std::size_t>(range.count) + 2, std::size_t{1} << 24));
        std::int64_t i = range.start;
        if (i == pos - 1 && pos > 0) {
            offs[r].push_back(last);
            ++i;
        }
        if (!f.skipFlatItems(static_cast<std::uint64_t>(i - pos), lb)) return false;
        for (; i <= range.start + range.count; ++i) {
            if (!f.readLabel(last)) return false;
            offs[r].push_back(last);
        }
        pos = i;
    }
    if (!f.skipFlatItems(nOffsets - static_cast<std::uint64_t>(pos), lb) || !f.closeList())
        return false;
    std::uint64_t nLabels = 0;
    if (!f.readListStart(nLabels)) return false;
    // The offsets read give the sizes, so large vectors do not regrow; a
    // corrupt offset reserves no more than 16 labels a face.
    std::size_t nOut = 0, nOutLabels = 0;
    for (const auto& o : offs) {
        nOut += o.size() - 1;
        if (o.back() >= o.front()) nOutLabels += static_cast<std::size_t>(o.back() - o.front());
    }
    reserveLarge(out.offsets, out.offsets.size() + nOut);
    reserveLarge(out.labels, out.labels.size() + std::min(nOutLabels, 16 * nOut));
    std::int64_t at = 0;
    for (std::size_t r = 0; r < ranges.size(); ++r) {
        const auto& o = offs[r];
        for (std::size_t k = 1; k < o.size(); ++k)
            if (o[k] < o[k - 1] || o[0] < at || o[k] > static_cast<std::int64_t>(nLabels))
                return f.fail("the face offsets are not ascending within the labels");
        if (!f.skipFlatItems(static_cast<std::uint64_t>(o.front() - at), lb)) return false;
        // A range's labels lie together: one read for all of them.
        const auto base = static_cast<std::int64_t>(out.labels.size());
        const auto n = static_cast<std::uint64_t>(o.back() - o.front());
        if (!readFaceLabels(out, [&](LabelRange& lr) { return f.readLabels(n, out.labels, lr); }))
            return false;
        for (std::size_t k = 1; k < o.size(); ++k)
            out.offsets.push_back(base + o[k] - o.front());
        at = o.back();
    }
    return true;
}

bool readListFaces(FoamFile& f, const std::vector<FaceRange>& ranges, FaceLists& out) {
    std::uint64_t nFaces = 0;
    if (!f.readListStart(nFaces)) return false;
    std::int64_t pos = 0;
    for (const FaceRange& range : ranges)
        if (range.start + range.count > static_cast<std::int64_t>(nFaces))
            return f.fail("a patch lies beyond the " + std::to_string(nFaces) + " faces");
    // The walls usually follow millions of internal faces and precede few
    // boundary faces: counting back from the list's end is then the short way.
    if (!ranges.empty()) {
        const auto first = static_cast<std::uint64_t>(ranges.front().start);
        if (nFaces - first < first && f.seekItemFromEnd(nFaces, first))
            pos = ranges.front().start;
        else if (!f.ok())
            return false;
    }
    for (const FaceRange& range : ranges) {
        // Quadrilaterals are the usual wall face; other shapes only regrow. The
        // count is the file's claim, so a corrupt one reserves a bounded amount.
        const auto count = std::min(static_cast<std::size_t>(range.count), std::size_t{1} << 24);
        reserveLarge(out.offsets, out.offsets.size() + count);
        reserveLarge(out.labels, out.labels.size() + 4 * count);
        if (!f.skipParenItems(static_cast<std::uint64_t>(range.start - pos))) return false;
        const auto readFace = [&](LabelRange& lr) {
            std::uint64_t n = 0;
            return f.readLabelList(n, out.labels, lr);
        };
        for (std::int64_t i = 0; i < range.count; ++i) {
            if (!readFaceLabels(out, readFace)) return false;
            out.offsets.push_back(static_cast<std::int64_t>(out.labels.size()));
        }
        pos = range.start + range.count;
    }
    return true;
}

} // namespace

bool readFaceRanges(const std::string& path, const std::vector<FaceRange>& ranges, FaceLists& out,
                    std::string& error, FileAccess& files) {
    FoamFile f(path, files);
    bool ok = f.readHeader();
    if (ok) {
        // The class decides the layout, not the format: both exist in ASCII and binary.
        const std::string& cls = f.header().cls;
        if (cls == "faceCompactList")
            ok = readCompactFaces(f, ranges, out);
        else if (cls == "faceList")
            ok = readListFaces(f, ranges, out);
        else
            ok = f.fail("the class '" + cls + "' is not a list of faces");
    }
    if (!ok) error = f.error();
    return ok;
}

namespace {

// The point labels that faces use: one bit per label, and per 64 labels the
// number of used ones before them, so a label's position among the used
// points is a count, not a search (an eighth of a byte per point of the mesh).
class UsedPoints {
  public:
    UsedPoints(const BulkVector<std::uint32_t>& labels, std::int64_t size) {
        bits_.assign(static_cast<std::size_t>((size + 63) / 64), 0);
        before_.resize(bits_.size() + 1);
        for (const std::uint32_t l : labels)
            bits_[static_cast<std::size_t>(l >> 6)] |= std::uint64_t{1} << (l & 63);
        std::int64_t n = 0;
        for (std::size_t w = 0; w < bits_.size(); ++w) {
            before_[w] = n;
            n += bitCount(bits_[w]);
        }
        before_.back() = n;
    }
    std::size_t count() const { return static_cast<std::size_t>(before_.back()); }
    std::int64_t position(std::int64_t label) const {
        const auto w = static_cast<std::size_t>(label >> 6);
        const std::uint64_t below = (std::uint64_t{1} << (label & 63)) - 1;
        return before_[w] + bitCount(bits_[w] & below);
    }
    std::size_t words() const { return bits_.size(); }
    // The number of used labels below word w's first label.
    std::size_t before(std::size_t w) const { return static_cast<std::size_t>(before_[w]); }
    // Calls f(label) for each used label of words [from, to) in ascending
    // order while it returns true.
    template <class F> bool forEach(std::size_t from, std::size_t to, F&& f) const {
        for (std::size_t w = from; w < to; ++w)
            for (std::uint64_t b = bits_[w]; b != 0; b &= b - 1)
                if (!f(static_cast<std::int64_t>(w * 64) + std::countr_zero(b))) return false;
        return true;
    }

  private:
    // The set bits of a word, without the library call that std::popcount
    // becomes where the processor's instruction is not assumed.
    static std::int64_t bitCount(std::uint64_t x) {
        x -= (x >> 1) & 0x5555555555555555u;
        x = (x & 0x3333333333333333u) + ((x >> 2) & 0x3333333333333333u);
        x = (x + (x >> 4)) & 0x0f0f0f0f0f0f0f0fu;
        return static_cast<std::int64_t>((x * 0x0101010101010101u) >> 56);
    }

    BulkVector<std::uint64_t> bits_;
    BulkVector<std::int64_t> before_;
};

// Reads the used points of words [from, to) of `used` into their places in
// `out`, from a file whose next item is item `pos`; `pos` follows the read.
bool readUsedPoints(FoamFile& f, const UsedPoints& used, std::size_t from, std::size_t to,
                    std::int64_t& pos, Vec3* out) {
    out += used.before(from);
    return used.forEach(from, to, [&](std::int64_t label) {
        double v[3];
        if (!f.readVectorAfter(static_cast<std::uint64_t>(label - pos), v)) return false;
        *out++ = Vec3{v[0], v[1], v[2]};
        pos = label + 1;
        return true;
    });
}

// Below this many used points one thread reads them all.
constexpr std::size_t kSplitPoints = std::size_t{1} << 15;

// The points of a plain binary file are read by two threads when there are
// many: this one from the list's start, the other from the middle of the
// list, where it seeks to. (ASCII would be placed there by counting the points
// back from the list's end: that costs the other thread about half of what
// reading costs, more than it gains while other work keeps the cores busy.)
// Returns the first word of the other thread's part (all words: no second thread).
std::size_t splitWord(const FoamFile& f, const UsedPoints& used, std::uint64_t nPoints) {
    if (!f.header().binary || f.compressed() || used.count() < kSplitPoints || used.words() < 2)
        return used.words();
    return std::clamp<std::size_t>(static_cast<std::size_t>(nPoints / 128), 1, used.words());
}

// The other thread's part: the used points from word `from` on, through a
// file of its own placed at the first of them. On failure `error` names the file.
bool readSecondPart(FileAccess& files, const std::string& path, const UsedPoints& used,
                    std::size_t from, std::uint64_t nPoints, Vec3* out, std::string& error) {
    std::int64_t first = -1;
    used.forEach(from, used.words(), [&](std::int64_t label) {
        first = label;
        return false;
    });
    if (first < 0) return true; // nothing to read there
    FoamFile g(path, files);
    std::uint64_t n = 0;
    const bool ok =
        g.readHeader() && g.readListStart(n) &&
        (n == nPoints || g.fail("the file changed while it was read")) &&
        g.skipFlatItems(static_cast<std::uint64_t>(first), 3 * g.header().scalarBytes) &&
        readUsedPoints(g, used, from, used.words(), first, out);
    if (!ok) error = g.error();
    return ok;
}

} // namespace

bool readFacePoints(const std::string& path, FaceLists& faces, BulkVector<Vec3>& points,
                    std::string& error, FileAccess& files) {
    FoamFile f(path, files);
    auto done = [&](bool ok) {
        if (!ok) error = f.error();
        return ok;
    };
    if (!f.readHeader()) return done(false);
    std::uint64_t nPoints = 0;
    if (!f.readListStart(nPoints)) return done(false);
    std::int64_t size = 0; // the largest label used, plus one
    if (!faces.labels.empty()) {
        const std::int64_t lo = faces.lowestLabel, hi = faces.highestLabel;
        if (lo < 0 || hi >= static_cast<std::int64_t>(nPoints))
            return done(f.fail("a wall face uses point " + std::to_string(lo < 0 ? lo : hi) +
                               ", but the file holds " + std::to_string(nPoints) + " points"));
        if (hi > std::int64_t{UINT32_MAX})
            return done(f.fail("a wall face uses point " + std::to_string(hi) +
                               ", beyond the points this program reads"));
        size = hi + 1;
    }
    const UsedPoints used(faces.labels, size);
    points.clear();
    reserveLarge(points, used.count());
    points.resize(used.count());
    const std::size_t split = splitWord(f, used, nPoints);
    bool firstOk = true, secondOk = true;
    std::int64_t pos = 0;
    std::string secondError;
    const auto here = [&] { firstOk = readUsedPoints(f, used, 0, split, pos, points.data()); };
    const auto there = [&] {
        secondOk = readSecondPart(files, path, used, split, nPoints, points.data(), secondError);
    };
    const bool two = split < used.words() && runOnTwoThreads(here, there);
    if (!two && !readUsedPoints(f, used, 0, used.words(), pos, points.data())) return done(false);
    // The first failure in the file is this thread's, if it has one.
    if (!firstOk) return done(false);
    if (!secondOk) {
        error = secondError;
        return false;
    }
    for (auto& label : faces.labels)
        label = static_cast<std::uint32_t>(used.position(label));
    return done(true);
}

} // namespace velmora
