// A solver log read as a residuals data set: bytes 0-1 where the log is cut
// for following, byte 2 the analysis windows; the rest is the log.
//
// A whole read stores finite values only, in a data set whose counts and titles
// agree; the same log compressed with gzip reads the same, and its first half
// is refused with a message; a log read from its first part and looked at once
// the rest is appended ends with the data set of the whole read; the analysis
// of a read data set shows no non-finite number.
#include "fuzzseries.h"
#include "monitor/core/analysispipeline.h"
#include "monitor/core/solverlogsource.h"

#include <zlib.h>

#include <cmath>
#include <cstring>
#include <filesystem>

using namespace velmora;
using namespace velmora::fuzz;
namespace fs = std::filesystem;

namespace {

const fs::path& scratchFolder() {
    static const fs::path root = [] {
        fs::path p(scratchPath("solverlog"));
        fs::create_directories(p);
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

void writeGzip(const fs::path& path, std::string_view bytes) {
    gzFile f = gzopen(path.c_str(), "wb");
    check(f != nullptr, "scratch gzip file cannot be written", path.string());
    if (!bytes.empty())
        check(gzwrite(f, bytes.data(), static_cast<unsigned>(bytes.size())) ==
                  static_cast<int>(bytes.size()),
              "scratch gzip short write");
    check(gzclose(f) == Z_OK, "scratch gzip file not closed");
}

std::string readFile(const fs::path& path) {
    std::string out;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    check(f != nullptr, "scratch file cannot be read", path.string());
    char buf[65536];
    std::size_t n = 0;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        out.append(buf, n);
    std::fclose(f);
    return out;
}

void consistent(const MonitorData& d) {
    check(d.csvKind == DataKind::residuals, "a log gives no residuals kind");
    check(d.columnCount >= 1 &&
              d.columnTitles.size() == static_cast<std::size_t>(d.columnCount) + 1,
          "column titles and count disagree");
    check(d.columnTitles[1] == "Time (s)", "first column is not the time", d.columnTitles[1]);
    check(d.rowCount == d.rowsRead && d.rowCount >= 0, "row counts disagree");
    for (int k = 1; k <= d.columnCount; ++k) {
        const auto& c = d.rawSeries.column(k);
        check(c.size() == static_cast<std::size_t>(d.rowCount) + 1,
              "column size is not rowCount + 1");
        for (const double v : c)
            check(std::isfinite(v), "a stored value is not finite",
                  d.columnTitles[static_cast<std::size_t>(k)]);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3 || size > (1u << 20)) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data) + 3, size - 3);
    const fs::path plain = scratchFolder() / "log.fuzz";
    const fs::path gz = scratchFolder() / "log.fuzz.gz";

    writeFile(plain, text, false);
    MonitorData whole;
    SolverLogSource wholeSource({plain.string()}, "log.fuzz");
    const SourceReadResult wholeRead = wholeSource.read(whole);
    check(wholeRead.ok || !wholeRead.message.empty(), "a failed read says nothing");
    if (wholeRead.ok) consistent(whole);

    // The same log compressed reads the same; its first half is cut short.
    writeGzip(gz, text);
    MonitorData fromGz;
    const SourceReadResult gzRead = SolverLogSource({gz.string()}, "log.fuzz.gz").read(fromGz);
    check(gzRead.ok == wholeRead.ok, "gzip and plain disagree on success", gzRead.message);
    if (gzRead.ok) sameData(fromGz, whole, "the gzip log reads differently");
    const std::string packed = readFile(gz);
    writeFile(gz, std::string_view(packed).substr(0, packed.size() / 2), false);
    MonitorData cutGz;
    const SourceReadResult cutRead = SolverLogSource({gz.string()}, "log.fuzz.gz").read(cutGz);
    check(!cutRead.ok && !cutRead.message.empty(), "half a gzip log reads as a whole one");
    check(cutGz.rowCount == 0, "a refused log changed the data set");

    // The first part read, the rest appended and looked at.
    const std::size_t cut = text.size() * (std::size_t(data[0]) << 8 | data[1]) / 65535;
    writeFile(plain, text.substr(0, cut), false);
    MonitorData followed;
    SolverLogSource followedSource({plain.string()}, "log.fuzz");
    followedSource.setGrowthRoom(true);
    const bool firstRead = followedSource.read(followed).ok;
    if (firstRead) consistent(followed);
    writeFile(plain, text.substr(cut), true);
    if (firstRead) {
        const std::int32_t before = followed.rowCount;
        const SourceLook look = followedSource.look(followed);
        check(look.kind != SourceLook::failed, "a look at an appended log fails", look.message);
        if (look.kind == SourceLook::appended)
            check(look.before == before && followed.rowCount == before + look.added,
                  "appended rows do not add up");
        check(wholeRead.ok, "the whole log fails where its first part reads", wholeRead.message);
        sameData(followed, whole, "a followed log differs from the whole read");
    }
    if (!wholeRead.ok) return 0;

    // The analysis as the monitoring cycle runs it, with small windows.
    analyseChecked(whole, smallWindows(data[2] >> 1, data[2] >> 4), kDot);
    return 0;
}
