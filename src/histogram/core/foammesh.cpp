#include "histogram/core/foammesh.h"

#include "histogram/core/foamfile.h"

#include <charconv>

namespace velmora {

namespace {

bool wholeNumber(const std::string& text, std::int64_t& v) {
    const char* e = text.data() + text.size();
    const auto r = std::from_chars(text.data(), e, v);
    return r.ec == std::errc() && r.ptr == e;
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

bool readBoundary(const std::string& path, std::vector<FoamPatch>& patches, std::string& error) {
    FoamFile f(path);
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

bool readCompactFaces(FoamFile& f, const std::vector<FaceRange>& ranges, FaceLists& out) {
    const int lb = f.header().labelBytes;
    std::uint64_t nOffsets = 0;
    if (!f.readListStart(nOffsets)) return false;
    const std::int64_t nFaces = nOffsets == 0 ? 0 : static_cast<std::int64_t>(nOffsets) - 1;
    // Offsets of each range's faces and the one after: ranges that touch share an offset.
    std::vector<std::vector<std::int64_t>> offs(ranges.size());
    std::int64_t pos = 0, last = 0;
    for (std::size_t r = 0; r < ranges.size(); ++r) {
        const FaceRange& range = ranges[r];
        if (range.start + range.count > nFaces)
            return f.fail("a patch lies beyond the " + std::to_string(nFaces) + " faces");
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
    std::int64_t at = 0;
    for (std::size_t r = 0; r < ranges.size(); ++r) {
        const auto& o = offs[r];
        for (std::size_t k = 1; k < o.size(); ++k)
            if (o[k] < o[k - 1] || o[0] < at || o[k] > static_cast<std::int64_t>(nLabels))
                return f.fail("the face offsets are not ascending within the labels");
        if (!f.skipFlatItems(static_cast<std::uint64_t>(o.front() - at), lb)) return false;
        for (std::size_t k = 1; k < o.size(); ++k) {
            for (std::int64_t j = o[k - 1]; j < o[k]; ++j) {
                std::int64_t label = 0;
                if (!f.readLabel(label)) return false;
                out.labels.push_back(label);
            }
            out.offsets.push_back(static_cast<std::int64_t>(out.labels.size()));
        }
        at = o.back();
    }
    return true;
}

bool readListFaces(FoamFile& f, const std::vector<FaceRange>& ranges, FaceLists& out) {
    std::uint64_t nFaces = 0;
    if (!f.readListStart(nFaces)) return false;
    std::int64_t pos = 0;
    for (const FaceRange& range : ranges) {
        if (range.start + range.count > static_cast<std::int64_t>(nFaces))
            return f.fail("a patch lies beyond the " + std::to_string(nFaces) + " faces");
        if (!f.skipParenItems(static_cast<std::uint64_t>(range.start - pos))) return false;
        for (std::int64_t i = 0; i < range.count; ++i) {
            std::uint64_t n = 0;
            if (!f.readListStart(n)) return false;
            for (std::uint64_t k = 0; k < n; ++k) {
                std::int64_t label = 0;
                if (!f.readLabel(label)) return false;
                out.labels.push_back(label);
            }
            if (!f.closeList()) return false;
            out.offsets.push_back(static_cast<std::int64_t>(out.labels.size()));
        }
        pos = range.start + range.count;
    }
    return true;
}

} // namespace

bool readFaceRanges(const std::string& path, const std::vector<FaceRange>& ranges, FaceLists& out,
                    std::string& error) {
    FoamFile f(path);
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

bool readPointsAt(const std::string& path, const std::vector<std::int64_t>& needed,
                  std::vector<Vec3>& out, std::string& error) {
    FoamFile f(path);
    auto done = [&](bool ok) {
        if (!ok) error = f.error();
        return ok;
    };
    if (!f.readHeader()) return done(false);
    std::uint64_t nPoints = 0;
    if (!f.readListStart(nPoints)) return done(false);
    if (!needed.empty() &&
        (needed.front() < 0 || needed.back() >= static_cast<std::int64_t>(nPoints)))
        return done(f.fail("a wall face uses point " +
                           std::to_string(needed.front() < 0 ? needed.front() : needed.back()) +
                           ", but the file holds " + std::to_string(nPoints) + " points"));
    out.reserve(needed.size());
    const bool binary = f.header().binary;
    const int vb = 3 * f.header().scalarBytes;
    std::int64_t pos = 0;
    for (const std::int64_t label : needed) {
        const auto gap = static_cast<std::uint64_t>(label - pos);
        if (!(binary ? f.skipFlatItems(gap, vb) : f.skipParenItems(gap))) return done(false);
        double v[3];
        if (!f.readVector(v)) return done(false);
        out.push_back(Vec3{v[0], v[1], v[2]});
        pos = label + 1;
    }
    return done(true);
}

} // namespace velmora
