// Function-object output read as a monitoring data set: byte 0 chooses the file
// (force.dat with moment.dat, force.dat or moment.dat alone, the nested
// forces.dat, coefficient.dat, solverInfo.dat, residuals.dat), bytes 1-2 where
// the file (and its partner) is cut for following, byte 3 the locale, the parse
// threads and the analysis windows; the rest is the file, for a pair force.dat
// and moment.dat on either side of the first form feed.
//
// A whole read stores finite values only, in a data set whose counts and titles
// agree; one and two parse threads read the same; a source read from the first
// part of its files and looking again once the rest is appended ends with the
// data set of the whole read; the analysis of a read data set shows no
// non-finite number.
#include "fuzzseries.h"
#include "monitor/core/fosource.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <optional>

using namespace velmora;
using namespace velmora::fuzz;
namespace fs = std::filesystem;

namespace {

struct Kind {
    const char* folder;
    const char* first;  // the file the source is found by
    const char* second; // its partner, or nullptr
    FoFileRole role;
    DataKind kind;
};

constexpr Kind kinds[] = {
    {"pair", "force.dat", "moment.dat", FoFileRole::force, DataKind::forces},
    {"force", "force.dat", nullptr, FoFileRole::force, DataKind::forces},
    {"moment", "moment.dat", nullptr, FoFileRole::moment, DataKind::forces},
    {"nested", "forces.dat", nullptr, FoFileRole::forcesNested, DataKind::forces},
    {"coeff", "coefficient.dat", nullptr, FoFileRole::coefficient, DataKind::coefficients},
    {"solverInfo", "solverInfo.dat", nullptr, FoFileRole::residual, DataKind::residuals},
    {"residuals", "residuals.dat", nullptr, FoFileRole::residual, DataKind::residuals},
};

const fs::path& scratchRoot() {
    static const fs::path root = [] {
        fs::path p(scratchPath("fodat"));
        for (const auto& k : kinds)
            fs::create_directories(p / k.folder / "0");
        return p;
    }();
    return root;
}

void writeFile(const fs::path& path, std::string_view bytes, bool append) {
    std::FILE* f = std::fopen(path.c_str(), append ? "ab" : "wb");
    check(f != nullptr, "scratch file cannot be written", path.string());
    if (!bytes.empty())
        check(std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size(),
              "scratch file short write", path.string());
    std::fclose(f);
}

std::optional<FoSource> onlySource(const fs::path& file) {
    auto found = findFoSources(file.string());
    check(found.sources.size() <= 1, "one file gives more than one source", file.string());
    if (found.sources.empty()) return std::nullopt;
    return std::move(found.sources.front());
}

// A title is one field of its column line: no field or line separator in it.
bool plainTitle(const std::string& t) {
    if (t.empty()) return false;
    for (const char c : t)
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') return false;
    return true;
}

void consistent(const MonitorData& d, const Kind& kind) {
    check(d.csvKind == kind.kind, "kind of the data set", "");
    check(d.rowCount >= 0 && d.rowsRead == d.rowCount, "rows read differ from the row count");
    check(d.columnCount >= 2 && static_cast<int>(d.columnTitles.size()) == d.columnCount + 1,
          "column count differs from the titles");
    check(d.columnTitles[0].empty() && d.columnTitles[1] == "Time (s)", "first titles",
          d.columnTitles[1]);
    const auto& forces = forcesTitles();
    for (int k = 2; k <= d.columnCount; ++k) {
        const std::string& t = d.columnTitles[static_cast<std::size_t>(k)];
        if (kind.role == FoFileRole::coefficient)
            check(t.starts_with("FORCE_COEFFICIENT_") && plainTitle(t), "coefficient title", t);
        else if (kind.role == FoFileRole::residual)
            check(plainTitle(t) && t != "Time (s)", "residual title", t);
        else
            check(k < static_cast<int>(forces.size()) && t == forces[static_cast<std::size_t>(k)],
                  "force title", t);
    }
    if (kind.role != FoFileRole::coefficient && kind.role != FoFileRole::residual)
        check(d.columnCount == forcesColumnsWithoutMoments ||
                  d.columnCount == static_cast<int>(forces.size()) - 1,
              "force column count");
    for (int k = 1; k <= d.columnCount; ++k) {
        const auto& col = d.rawSeries.column(k);
        check(col.size() == static_cast<std::size_t>(d.rowCount) + 1, "column size differs");
        for (const double v : col)
            check(std::isfinite(v), "a stored value is not finite");
    }
}

// Where a file is cut for following: at the given share of its length, but not
// inside its header comments (a solver writes those before any row).
std::size_t cutOf(std::string_view text, std::uint8_t share, FoFileRole role) {
    const std::size_t at = text.size() * share / 255;
    const std::size_t headerEnd = parseFoHeader(text, role, "x.dat").dataStart;
    return std::min(text.size(), std::max(at, headerEnd));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) return 0;
    const Kind& kind = kinds[data[0] % std::size(kinds)];
    const Separators& sep = data[3] & 1 ? kComma : kDot;
    std::string_view text(reinterpret_cast<const char*>(data) + 4, size - 4);
    std::string_view partner;
    if (kind.second) {
        const std::size_t ff = text.find('\f');
        partner = ff == std::string_view::npos ? std::string_view() : text.substr(ff + 1);
        text = text.substr(0, std::min(ff, text.size()));
    }
    const fs::path dir = scratchRoot() / kind.folder / "0";
    const fs::path first = dir / kind.first;
    const fs::path second = kind.second ? dir / kind.second : fs::path();

    // The whole files, with one and with two parse threads.
    writeFile(first, text, false);
    if (kind.second) writeFile(second, partner, false);
    MonitorData whole;
    auto wholeSource = onlySource(first);
    check(wholeSource.has_value(), "a file of a known name gives no source", first.string());
    wholeSource->setParseThreads(1);
    const SourceReadResult wholeRead = wholeSource->read(whole, sep);
    check(wholeRead.ok || !wholeRead.message.empty(), "a failed read says nothing");
    if (wholeRead.ok) {
        consistent(whole, kind);
        MonitorData two;
        auto twoSource = onlySource(first);
        twoSource->setParseThreads(2);
        check(twoSource->read(two, sep).ok, "two parse threads fail where one reads");
        sameData(whole, two, "two parse threads read differently");
    }

    // The first part of the files read, the rest appended and looked at.
    const std::size_t cut1 = cutOf(text, data[1], kind.role);
    const std::size_t cut2 = kind.second ? cutOf(partner, data[2], FoFileRole::moment) : 0;
    writeFile(first, text.substr(0, cut1), false);
    if (kind.second) writeFile(second, partner.substr(0, cut2), false);
    MonitorData followed;
    auto followedSource = onlySource(first);
    check(followedSource.has_value(), "a file of a known name gives no source", first.string());
    followedSource->setGrowthRoom(true);
    if (followedSource->read(followed, sep).ok) {
        consistent(followed, kind);
        writeFile(first, text.substr(cut1), true);
        if (kind.second) writeFile(second, partner.substr(cut2), true);
        const std::int32_t before = followed.rowCount;
        const SourceLook look = followedSource->look(followed, sep);
        check(look.kind != SourceLook::failed, "a look at appended rows fails", look.message);
        check(wholeRead.ok, "the whole files fail where their first part reads", wholeRead.message);
        if (look.kind == SourceLook::appended)
            check(look.before == before && followed.rowCount == before + look.added,
                  "appended rows do not add up");
        sameData(followed, whole, "a followed source differs from the whole read");
    }
    if (!wholeRead.ok) return 0;

    // The analysis as the monitoring cycle runs it, with small windows.
    analyseChecked(whole, smallWindows(data[3] >> 1, data[3] >> 4), sep);
    return 0;
}
