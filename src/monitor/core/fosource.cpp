#include "monitor/core/fosource.h"

#include "common/core/folderlisting.h"
#include "common/core/memory.h"
#include "common/core/piecereader.h"
#include "common/core/timename.h"
#include "common/core/twothreads.h"
#include "monitor/core/resultfile.h"
#include "series/core/datakindword.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <system_error>

namespace velmora {

namespace fs = std::filesystem;

namespace {

// Bytes kept of the start of a followed file; a file whose start changed was
// replaced and is read again.
constexpr std::size_t headBytes = 256;

DataKind kindOf(FoFileRole role) {
    switch (role) {
    case FoFileRole::force:
    case FoFileRole::moment:
    case FoFileRole::forcesNested:
        return DataKind::forces;
    case FoFileRole::coefficient:
        return DataKind::coefficients;
    case FoFileRole::residual:
        break;
    }
    return DataKind::residuals;
}

using ByteBlock = std::vector<char, BulkAllocator<char>>;

// Blocks of earlier reads kept by each thread for its next ones. The first
// touch of fresh memory costs about as much as parsing the numbers in it (and
// slows the first pass over it too): a watch of many cases reads hundreds of
// files one after the other into blocks of about the same size. Only blocks
// up to a size that many small files reach are kept, a few per thread.
class SpareBlocks {
  public:
    ByteBlock take(std::size_t bytes) {
        // The smallest block that holds the bytes, else none.
        auto best = blocks_.end();
        for (auto it = blocks_.begin(); it != blocks_.end(); ++it)
            if (it->capacity() >= bytes &&
                (best == blocks_.end() || it->capacity() < best->capacity()))
                best = it;
        if (best == blocks_.end()) return {};
        ByteBlock b = std::move(*best);
        blocks_.erase(best);
        return b;
    }
    void giveBack(ByteBlock&& b) {
        if (b.capacity() == 0 || b.capacity() > keptBlockBytes) return;
        if (blocks_.size() == keptBlocks) blocks_.erase(blocks_.begin());
        blocks_.push_back(std::move(b));
    }

  private:
    static constexpr std::size_t keptBlocks = 8;
    static constexpr std::size_t keptBlockBytes = std::size_t(16) << 20;
    std::vector<ByteBlock> blocks_;
};

thread_local SpareBlocks spareBlocks;

// Bytes of a file, read once into memory that is not cleared first (large
// blocks in huge pages); the block goes back to this thread's spare ones.
struct Bytes {
    ByteBlock data;
    std::size_t size = 0;
    std::string_view view() const { return {data.data(), size}; }

    Bytes() = default;
    Bytes(Bytes&&) noexcept = default;
    Bytes& operator=(Bytes&& o) noexcept {
        spareBlocks.giveBack(std::move(data));
        data = std::move(o.data);
        size = o.size;
        return *this;
    }
    Bytes(const Bytes&) = delete;
    Bytes& operator=(const Bytes&) = delete;
    ~Bytes() { spareBlocks.giveBack(std::move(data)); }
};

// Reads bytes [from, from + count) of a file; nullopt with the system's reason.
std::optional<Bytes> readBytes(FileAccess& files, const std::string& path, std::uint64_t from,
                               std::uint64_t count, std::string& reason) {
    const auto f = files.open(path);
    if (!f) {
        reason = std::strerror(errno);
        return std::nullopt;
    }
    Bytes b;
    b.data = spareBlocks.take(static_cast<std::size_t>(count) + 1);
    b.data.resize(static_cast<std::size_t>(count) + 1);
    const std::ptrdiff_t n = readFully(*f, from, b.data.data(), static_cast<std::size_t>(count));
    if (n < 0) {
        reason = std::strerror(errno);
        return std::nullopt;
    }
    b.size = static_cast<std::size_t>(n);
    return b;
}

// Below this many bytes of rows a second thread costs more than it saves.
constexpr std::size_t parallelParseBytes = std::size_t(4) << 20;

// memchr from line end to line end: a byte-wise count of a sweep's first read
// (hundreds of MB) cost as much as reading the bytes.
std::int64_t newlines(std::string_view t) {
    std::int64_t n = 0;
    const char* p = t.data();
    const char* const end = p + t.size();
    while (p < end) {
        const void* nl = std::memchr(p, '\n', static_cast<std::size_t>(end - p));
        if (!nl) break;
        ++n;
        p = static_cast<const char*>(nl) + 1;
    }
    return n;
}

// What a whole read takes of a file in its first pass, read in pieces: its
// size when the read began (no byte beyond it is read), its start up to its
// first data line (the header and the first time), its line ends, and where a
// second thread may start on its rows.
struct FileCount {
    std::uint64_t size = 0;
    fs::file_time_type modified{}; // taken before the count: a later write makes a look read again
    std::string start;             // at least headBytes, and the first data line when there is one
    std::int64_t lines = 0;        // line ends
    std::uint64_t split = 0;       // a line start after the middle (0: none)
    std::int64_t rowsBeforeSplit = 0;
    std::string refused; // the header's message when it names no column (counted no further)
};

// Whether `start` holds the header and the line after it whole.
bool startComplete(const std::string& start, FoFileRole role, const std::string& path) {
    if (start.size() < headBytes) return false;
    const std::size_t data = parseFoHeader(start, role, path).dataStart;
    return data < start.size() && start.find('\n', data) != std::string::npos;
}

// The first pass over a file of `role`: the split is looked for when its rows
// are many enough for a second thread (`splitFrom` bytes and more).
std::optional<FileCount> countFoFile(FileAccess& files, const std::string& path, FoFileRole role,
                                     std::uint64_t splitFrom, std::string& reason) {
    FileCount c;
    const auto info = files.look(path);
    if (!info) {
        reason = std::strerror(errno);
        return std::nullopt;
    }
    const std::uint64_t size = info->size;
    c.modified = info->modified;
    const auto f = files.open(path);
    if (!f) {
        reason = std::strerror(errno);
        return std::nullopt;
    }
    const std::uint64_t middle = size >= splitFrom ? std::max<std::uint64_t>(size / 2, 1) : 0;
    std::uint64_t offset = 0;
    bool startDone = false;
    std::int64_t rows = 0;
    const auto lines = [&](std::string_view text, bool) {
        if (!startDone) {
            c.start.append(text);
            startDone = startComplete(c.start, role, path);
            // A header that names no column refuses the file before the rest
            // of it is counted: a large one would be read for nothing, at
            // every change of it. (A forces.dat's layout is told after the count.)
            if (startDone && role != FoFileRole::forcesNested) {
                FoHeader h = parseFoHeader(c.start, role, path);
                if (!h.layout) {
                    c.refused = std::move(h.message);
                    return false;
                }
            }
        }
        if (middle != 0 && c.split == 0 && offset + text.size() > middle) {
            const auto from = static_cast<std::size_t>(std::max(middle, offset) - offset);
            const std::size_t lf = text.find('\n', from);
            if (lf != std::string_view::npos && offset + lf + 1 < size) {
                c.split = offset + lf + 1;
                c.rowsBeforeSplit = rows + countFoRows(text.substr(0, lf + 1), 0);
            }
        }
        rows += countFoRows(text, 0);
        c.lines += newlines(text);
        offset += text.size();
        return true;
    };
    const auto read = readInPieces(*f, 0, size, 0, LineEnds::lf, lines);
    if (!c.refused.empty()) return c;
    if (!read) {
        reason = std::strerror(errno);
        return std::nullopt;
    }
    c.size = *read;
    if (c.rowsBeforeSplit < 1) c.split = 0;
    return c;
}

// parseFoRows over bytes [from, to) of a file read in pieces, rows stored from
// `firstRow` on, at most `maxRows`; each piece is told to `progress` when
// parsed. `consumed` is the file offset after the last row stored (unchanged
// when none). False when the range could not be read whole: the file shrank.
bool parseFoRange(FileAccess& files, const std::string& path, std::uint64_t from, std::uint64_t to,
                  const FoLayout& layout, const FoRowSink& sink, std::int64_t firstRow,
                  std::int64_t maxRows, const Separators& sep,
                  const SeriesSource::ReadProgress& progress, std::int64_t& rows,
                  std::uint64_t& consumed) {
    const auto f = files.open(path);
    if (!f) return false;
    std::uint64_t offset = from;
    rows = 0;
    const auto lines = [&](std::string_view text, bool) {
        const auto parsed =
            parseFoRows(text, 0, layout, sink, firstRow + rows, maxRows - rows, sep);
        rows += parsed.rows;
        if (parsed.rows > 0) consumed = offset + parsed.consumed;
        offset += text.size();
        if (progress) progress(text.size());
        return rows < maxRows;
    };
    const auto read = readInPieces(*f, from, to, 0, LineEnds::lf, lines);
    return read && (*read == to - from || rows == maxRows);
}

std::string megabytes(std::uint64_t bytes) {
    return std::to_string((bytes + (1u << 20) - 1) >> 20);
}

struct Entry {
    std::string path;
    FoFileRole role;
    double folderTime;
    std::optional<double> appended;
};

// Files of the known kinds in one folder, each with its role.
std::vector<Entry> filesIn(FileAccess& files, const fs::path& folder, double folderTime) {
    std::vector<Entry> out;
    for (const FolderEntry& e : listFolder(folder, files)) {
        if (!e.isFile) continue;
        if (const auto c = classifyFoFileName(e.name))
            out.push_back({e.path.string(), c->role, folderTime, c->appendedTime});
    }
    return out;
}

// Every file of a function-object folder, in the order its rows follow each
// other: start-time folders by time, in each the plain name before the names
// with an appended start time (those were written later), by that time.
std::vector<Entry> filesOfFunctionObject(FileAccess& files, const fs::path& folder) {
    std::vector<Entry> all;
    for (const FolderEntry& e : listFolder(folder, files)) {
        if (!e.isFolder) continue;
        const auto t = timeFolderValue(e.name);
        if (!t) continue;
        auto f = filesIn(files, e.path, *t);
        all.insert(all.end(), f.begin(), f.end());
    }
    std::sort(all.begin(), all.end(), [](const Entry& a, const Entry& b) {
        if (a.folderTime != b.folderTime) return a.folderTime < b.folderTime;
        if (a.appended.has_value() != b.appended.has_value()) return !a.appended.has_value();
        if (a.appended && *a.appended != *b.appended) return *a.appended < *b.appended;
        return a.path < b.path;
    });
    return all;
}

bool hasTimeFolders(FileAccess& files, const fs::path& folder) {
    const auto entries = listFolder(folder, files);
    return std::any_of(entries.begin(), entries.end(), [](const FolderEntry& e) {
        return e.isFolder && timeFolderValue(e.name).has_value();
    });
}

} // namespace

std::vector<std::string> FoSource::listFiles() const {
    std::vector<Entry> entries;
    if (singleFolder_) {
        entries = filesIn(*files_, folder_, 0);
        std::sort(entries.begin(), entries.end(),
                  [](const Entry& a, const Entry& b) { return a.path < b.path; });
        if (!onlySuffix_.empty()) {
            std::erase_if(entries, [&](const Entry& e) {
                const std::string n = fs::path(e.path).filename().string();
                return onlySuffix_ == "-" ? e.appended.has_value()
                                          : !n.ends_with("_" + onlySuffix_ + ".dat");
            });
        }
    } else {
        entries = filesOfFunctionObject(*files_, folder_);
    }
    std::vector<std::string> out;
    for (const auto& e : entries)
        if (kind_ == kindOf(e.role)) out.push_back(e.path);
    return out;
}

FoSourcesFound findFoSources(const std::string& path, FileAccess& files) {
    FoSourcesFound found;
    std::error_code ec;
    const fs::path p(path);
    const auto make = [&](const fs::path& folder, bool single, const std::string& only,
                          const std::string& name, const std::string& label) {
        // In the order of the words that tell them apart.
        std::map<std::string, DataKind> kinds;
        const auto entries =
            single ? filesIn(files, folder, 0) : filesOfFunctionObject(files, folder);
        for (const auto& e : entries)
            kinds.emplace(std::string(dataKindWord(kindOf(e.role))), kindOf(e.role));
        for (const auto& [word, kind] : kinds) {
            FoSource s;
            s.files_ = &files;
            s.folder_ = folder.string();
            s.singleFolder_ = single;
            s.onlySuffix_ = only;
            s.kind_ = kind;
            s.name_ = kinds.size() > 1 ? name + "-" + word : name;
            s.label_ = kinds.size() > 1 ? label + " (" + word + ")" : label;
            // A function-object folder's kinds come from the files listed just
            // now; a file given by name may leave its folder's kind empty.
            if (!single || !s.listFiles().empty()) found.sources.push_back(std::move(s));
        }
    };

    if (isFile(files, path)) {
        const std::string n = p.filename().string();
        const auto c = classifyFoFileName(n);
        if (!c) {
            found.message = n + " is not function-object output I can read (force.dat, "
                                "moment.dat, forces.dat, coefficient.dat or solverInfo.dat)";
            return found;
        }
        const fs::path folder = p.parent_path().empty() ? fs::path(".") : p.parent_path();
        // A file in <function object>/<start time>/ is named for its function object.
        std::string name = n.substr(0, n.size() - 4);
        if (timeFolderValue(folder.filename().string()) && !folder.parent_path().empty())
            name = folder.parent_path().filename().string();
        std::string only = "-";
        if (c->appendedTime) {
            const auto us = n.rfind('_');
            only = n.substr(us + 1, n.size() - 4 - us - 1);
        }
        const std::size_t before = found.sources.size();
        make(folder, true, only, name, path);
        // Only the source of the given file's kind.
        std::erase_if(found.sources, [&](const FoSource& s) { return s.kind_ != kindOf(c->role); });
        if (found.sources.size() == before) found.message = "No function-object output in " + path;
        return found;
    }
    if (!isFolder(files, path)) {
        found.message = "Can not find " + path;
        return found;
    }

    const auto addFunctionObjects = [&](const fs::path& pp, const std::string& prefix) {
        std::vector<fs::path> folders;
        for (const FolderEntry& e : listFolder(pp, files))
            if (e.isFolder) folders.push_back(e.path);
        std::sort(folders.begin(), folders.end());
        for (const auto& f : folders)
            make(f, false, "", f.filename().string(), prefix + f.filename().string());
    };
    const fs::path canonicalName = p.filename().empty() ? p.parent_path().filename() : p.filename();
    if (isFolder(files, (p / "postProcessing").string())) {
        addFunctionObjects(p / "postProcessing", "postProcessing/");
    } else if (hasTimeFolders(files, p)) {
        make(p, false, "", canonicalName.string(), path);
    } else if (!filesIn(files, p, 0).empty()) {
        // A start-time folder given by itself.
        const fs::path parent = fs::absolute(p, ec).parent_path();
        std::string name = canonicalName.string();
        if (timeFolderValue(name) && !parent.filename().empty()) name = parent.filename().string();
        make(p, true, "", name, path);
    } else {
        addFunctionObjects(p, "");
    }
    if (found.sources.empty())
        found.message = "No function-object output (force.dat, moment.dat, forces.dat, "
                        "coefficient.dat or solverInfo.dat in a start-time folder) under " +
                        path;
    return found;
}

std::string FoSource::newestFile() const {
    std::string newest;
    fs::file_time_type best{};
    for (const auto& s : streams_) {
        for (const auto& f : s.files) {
            const auto stamp = fileStamp(f.path, *files_);
            if (stamp && (newest.empty() || stamp->modified > best)) {
                best = stamp->modified;
                newest = f.path;
            }
        }
    }
    return newest;
}

SourceReadResult FoSource::read(MonitorData& data, const Separators& sep,
                                std::uint64_t availableMemory) {
    return readWhole(data, sep, plannedMemory(availableMemory));
}

// What the steps of a whole read hand on to each other.
struct FoSource::WholeRead {
    struct Read {
        std::string path;
        FoFileRole role;
        FileCount count;
    };
    std::vector<Read> files; // counted, not yet in their streams
    std::vector<Stream> streams;
    std::vector<std::vector<FileCount>> counts; // counts[s][i]: of streams[s].files[i]
    // The rows parsed aside: the data set stays as it was until the read has succeeded.
    decltype(MonitorData::rawSeries) raw;
    bool nested = false;                      // forces.dat of the older layout
    std::vector<std::string> titles;          // the data set's columns 1..columnCount
    std::int32_t capacity = 0;                // rows the series are sized for
    std::int32_t room = 0;                    // rows they leave room for
    std::vector<std::int64_t> rows;           // rows each stream gave
    std::vector<std::int64_t> rowsBeforeLast; // rows of each stream before its last file
    std::int32_t rowCount = 0;                // rows every stream holds
    bool reread = false;                      // the next look must read everything again

    int columnCount() const { return static_cast<int>(titles.size()) - 1; }
};

// Every file counted once, in pieces (it is read again to be parsed). A
// forces.dat names its vectors in groups in the older layout
// ("forces(pressure viscous porous)"); one that does not holds force.dat's
// columns, with its moments in moments.dat.
std::string FoSource::readFiles(WholeRead& w, const std::vector<std::string>& paths,
                                std::uint64_t available) const {
    for (const auto& path : paths) {
        const auto c = classifyFoFileName(fs::path(path).filename().string());
        const auto info = files_->look(path);
        if (!info) return "Can not read " + path + ": " + std::strerror(errno);
        const std::uint64_t size = info->size;
        if (size > available)
            return "The file " + path + " is " + megabytes(size) + " MB, more than the " +
                   megabytes(available) + " MB of memory that are free";
        // A second thread for the rows of a large file when it is its stream's only one.
        const std::uint64_t splitFrom = parseThreads_ == 0 ? parallelParseBytes
                                        : parseThreads_ >= 2
                                            ? 0
                                            : std::numeric_limits<std::uint64_t>::max();
        std::string reason;
        auto count = countFoFile(*files_, path, c->role, splitFrom, reason);
        if (!count) return "Can not read " + path + ": " + reason;
        if (!count->refused.empty()) return count->refused;
        FoFileRole role = c->role;
        if (role == FoFileRole::forcesNested) {
            const std::string_view v = count->start;
            const auto header = v.substr(0, parseFoHeader(v, role, path).dataStart);
            if (header.find("forces(") == std::string_view::npos) role = FoFileRole::force;
        }
        w.files.push_back({path, role, std::move(*count)});
    }
    return {};
}

namespace {

// The sink of one file's rows: the time, and the data-set columns of its stream.
FoRowSink sinkOf(const FoSource::File& f, const std::vector<int>& streamColumns, double* time,
                 decltype(MonitorData::rawSeries)& raw) {
    FoRowSink sink;
    sink.time = time;
    sink.column.assign(f.layout.titles.size(), nullptr);
    for (std::size_t t = 1; t < f.columnOf.size(); ++t) {
        const int k = f.columnOf[t];
        if (k > 0 &&
            std::find(streamColumns.begin(), streamColumns.end(), k) != streamColumns.end())
            sink.column[t] = raw.column(k).data();
    }
    return sink;
}

// Maps the titles of one file onto the data set's columns, and notes the
// columns of its stream it leaves unfilled.
void mapFileColumns(FoSource::File& f, const std::vector<std::string>& titles,
                    const std::vector<int>& streamColumns) {
    const int columnCount = static_cast<int>(titles.size()) - 1;
    f.columnOf.assign(f.layout.titles.size(), 0);
    std::vector<bool> filled(static_cast<std::size_t>(columnCount) + 1, false);
    for (std::size_t t = 1; t < f.layout.titles.size(); ++t) {
        const auto it = std::find(titles.begin() + 1, titles.end(), f.layout.titles[t]);
        if (it != titles.end()) f.columnOf[t] = static_cast<int>(it - titles.begin());
    }
    const auto mark = [&](int layoutIndex) {
        const int k = f.columnOf[static_cast<std::size_t>(layoutIndex)];
        if (k > 0) filled[static_cast<std::size_t>(k)] = true;
    };
    for (const int t : f.layout.target)
        if (t > 0) mark(t);
    // The position comes from the header; the total of the older layout is
    // summed, a newer file gives it as a column (if at all).
    const int written = f.role == FoFileRole::force ? forcesColumn(ForcesQuantity::position, 2)
                        : f.role == FoFileRole::forcesNested
                            ? forcesColumn(ForcesQuantity::totalForce, 2)
                            : 1;
    for (int t = 2; t <= written && t <= columnCount; ++t)
        mark(t);
    f.unfilled.clear();
    for (const int k : streamColumns)
        if (!filled[static_cast<std::size_t>(k)]) f.unfilled.push_back(k);
}

} // namespace

SourceReadResult FoSource::readWhole(MonitorData& data, const Separators& sep,
                                     std::uint64_t available) {
    const auto paths = listFiles();
    if (paths.empty()) return {false, "No function-object output left in " + label_};
    WholeRead w;
    std::string failure = readFiles(w, paths, available);
    if (failure.empty()) failure = buildStreams(w);
    if (failure.empty()) failure = mapColumns(w);
    if (failure.empty()) failure = planMemory(w, available);
    if (failure.empty()) failure = parse(w, sep);
    if (failure.empty()) failure = trimToCommonRows(w);
    if (!failure.empty()) return {false, failure};
    commit(w, data);
    return {true, {}};
}

// The streams: force.dat (or forces.dat) files, and moment.dat files when
// there are any beside a newer layout.
std::string FoSource::buildStreams(WholeRead& w) const {
    bool moments = false;
    for (const auto& f : w.files) {
        w.nested = w.nested || f.role == FoFileRole::forcesNested;
        moments = moments || f.role == FoFileRole::moment;
    }
    w.streams.resize(moments && !w.nested ? 2 : 1);
    w.counts.resize(w.streams.size());
    if (w.streams.size() == 2) w.streams[1].timeIsColumn1 = false;
    for (auto& r : w.files) {
        const std::size_t s = r.role == FoFileRole::moment && w.streams.size() == 2 ? 1 : 0;
        File f;
        f.path = std::move(r.path);
        f.role = r.role;
        f.size = r.count.size;
        f.modified = r.count.modified;
        w.streams[s].files.push_back(std::move(f));
        w.counts[s].push_back(std::move(r.count));
    }
    w.files.clear();
    if (w.streams[0].files.empty())
        return label_ + " holds moment.dat but no force.dat to go with it";
    return {};
}

// Columns: forces in the fixed order of a forces result file (without the
// moment columns when there is no moment.dat); coefficients and residuals as
// the first file names them. Each stream fills its own columns.
std::string FoSource::mapColumns(WholeRead& w) const {
    for (std::size_t s = 0; s < w.streams.size(); ++s) {
        for (std::size_t i = 0; i < w.streams[s].files.size(); ++i) {
            File& f = w.streams[s].files[i];
            const auto h = parseFoHeader(w.counts[s][i].start, f.role, f.path);
            if (!h.layout) return h.message;
            f.layout = *h.layout;
            f.consumed = h.dataStart;
            if (w.titles.empty()) {
                w.titles = f.layout.titles;
                if (kind_ == DataKind::forces && w.streams.size() == 1 && !w.nested)
                    w.titles.resize(forcesColumnsWithoutMoments + 1);
            }
        }
    }
    const int columnCount = w.columnCount();
    if (columnCount > maxResultColumns)
        return label_ + " has more than " + std::to_string(maxResultColumns) + " columns";
    for (std::size_t s = 0; s < w.streams.size(); ++s) {
        Stream& st = w.streams[s];
        for (int k = 2; k <= columnCount; ++k) {
            const bool moment = kind_ == DataKind::forces && k >= firstMomentColumn;
            if (w.streams.size() == 1 || moment == (s == 1)) st.columns.push_back(k);
        }
        for (File& f : st.files)
            mapFileColumns(f, w.titles, st.columns);
    }
    return {};
}

// Room for every line of every file (rows are fewer), refused before anything
// is allocated when it would not fit in the available memory.
std::string FoSource::planMemory(WholeRead& w, std::uint64_t available) const {
    std::int64_t capacity = 0;
    for (const auto& counts : w.counts) {
        std::int64_t lines = 0;
        for (const auto& c : counts)
            lines += c.lines;
        capacity = std::max(capacity, lines);
    }
    const std::string refused =
        memoryRefusal(label_, capacity, static_cast<std::uint64_t>(w.columnCount()), available,
                      std::numeric_limits<std::int32_t>::max() / 2);
    if (!refused.empty()) return refused;
    w.capacity = static_cast<std::int32_t>(capacity);
    w.room = growthRoom_ ? growthRoomFor(w.capacity) : w.capacity;
    return {};
}

// Each stream's files in order, read again in pieces; a later file drops the
// rows from its first time on, which it writes again. Streams fill disjoint
// columns (and moment.dat its own times), so force.dat and moment.dat are
// parsed at once. A file that shrank since it was counted fails the read.
std::string FoSource::parse(WholeRead& w, const Separators& sep) const {
    const int columnCount = w.columnCount();
    w.raw.reset(columnCount);
    for (int k = 1; k <= columnCount; ++k)
        w.raw.sizeColumnForOverwrite(k, w.capacity, w.room);
    for (std::size_t s = 1; s < w.streams.size(); ++s) {
        w.streams[s].time.reserve(static_cast<std::size_t>(w.room) + 1);
        w.streams[s].time.resize(static_cast<std::size_t>(w.capacity) + 1);
    }
    w.rows.assign(w.streams.size(), 0);
    w.rowsBeforeLast.assign(w.streams.size(), 0);
    std::string failures[2];
    const auto parseStream = [&](std::size_t s) {
        Stream& st = w.streams[s];
        double* const time = st.timeIsColumn1 ? w.raw.column(1).data() : st.time.data();
        std::int64_t cursor = 0;
        for (std::size_t i = 0; i < st.files.size(); ++i) {
            File& f = st.files[i];
            const FileCount& c = w.counts[s][i];
            if (i > 0) {
                if (const auto t0 = firstFoTime(c.start, f.consumed))
                    cursor = std::lower_bound(time + 1, time + cursor + 1, *t0) - (time + 1);
            }
            w.rowsBeforeLast[s] = cursor;
            const FoRowSink sink = sinkOf(f, st.columns, time, w.raw);
            // The rows the series have room for, not the count of the first
            // pass: a file written anew in between may hold more.
            const std::int64_t all = w.capacity - cursor;
            std::int64_t rows = 0;
            std::uint64_t consumed = f.consumed;
            bool whole = false;
            // With one stream a second thread takes the rows after the split of a large file.
            if (w.streams.size() == 1 && c.split > f.consumed) {
                std::int64_t tailRows = 0;
                std::uint64_t tailConsumed = 0;
                bool headWhole = false, tailWhole = false;
                if (runOnTwoThreads(
                        [&] {
                            headWhole =
                                parseFoRange(*files_, f.path, f.consumed, c.split, f.layout, sink,
                                             cursor + 1, std::min(c.rowsBeforeSplit, all), sep,
                                             readProgress(), rows, consumed);
                        },
                        [&] {
                            tailWhole =
                                parseFoRange(*files_, f.path, c.split, c.size, f.layout, sink,
                                             cursor + 1 + c.rowsBeforeSplit,
                                             std::max<std::int64_t>(all - c.rowsBeforeSplit, 0),
                                             sep, readProgress(), tailRows, tailConsumed);
                        })) {
                    whole = headWhole && tailWhole && rows == c.rowsBeforeSplit;
                    rows += tailRows;
                    if (tailRows > 0) consumed = tailConsumed;
                } else {
                    whole = parseFoRange(*files_, f.path, f.consumed, c.size, f.layout, sink,
                                         cursor + 1, all, sep, readProgress(), rows, consumed);
                }
            } else {
                whole = parseFoRange(*files_, f.path, f.consumed, c.size, f.layout, sink,
                                     cursor + 1, all, sep, readProgress(), rows, consumed);
            }
            if (!whole) {
                failures[s] = "Can not read " + f.path + ": it changed while it was read";
                return;
            }
            for (const int k : f.unfilled)
                std::fill_n(w.raw.column(k).data() + cursor + 1, rows, 0.0);
            f.consumed = consumed;
            cursor += rows;
        }
        w.rows[s] = cursor;
    };
    // Side by side; one after the other when no thread is to be had.
    if (w.streams.size() != 2 ||
        !runOnTwoThreads([&] { parseStream(0); }, [&] { parseStream(1); })) {
        parseStream(0);
        if (w.streams.size() == 2) parseStream(1);
    }
    return !failures[0].empty() ? failures[0] : failures[1];
}

namespace {

// The offset after `rows` data rows of a file from `from` on, read in pieces
// up to `size`; nullopt when it cannot be read.
std::optional<std::uint64_t> offsetAfterRows(FileAccess& files, const std::string& path,
                                             std::uint64_t from, std::uint64_t size,
                                             std::int64_t rows) {
    const auto f = files.open(path);
    if (!f) return std::nullopt;
    std::uint64_t offset = from;
    const auto lines = [&](std::string_view text, bool) {
        const std::int64_t here = countFoRows(text, 0);
        if (here < rows) {
            rows -= here;
            offset += text.size();
            return true;
        }
        offset += offsetAfterFoRows(text, 0, rows);
        rows = 0;
        return false;
    };
    if (rows <= 0) return from;
    if (!readInPieces(*f, from, size, 0, LineEnds::lf, lines)) return std::nullopt;
    return offset;
}

} // namespace

// force.dat and moment.dat give the rows both hold; the rest of the longer one
// is read at a later look. Each stream's last file remembers what was read of it.
std::string FoSource::trimToCommonRows(WholeRead& w) const {
    const std::int64_t n = *std::min_element(w.rows.begin(), w.rows.end());
    for (std::size_t s = 0; s < w.streams.size(); ++s) {
        File& last = w.streams[s].files.back();
        const FileCount& c = w.counts[s].back();
        if (w.rows[s] > n) {
            if (n < w.rowsBeforeLast[s]) w.reread = true; // rows of an earlier file were cut
            const std::int64_t keep = std::max<std::int64_t>(0, n - w.rowsBeforeLast[s]);
            const auto after = offsetAfterRows(
                *files_, last.path, parseFoHeader(c.start, last.role, last.path).dataStart, c.size,
                keep);
            if (!after) return "Can not read " + last.path + ": " + std::strerror(errno);
            last.consumed = *after;
        }
        last.size = c.size;
        // The time as a look will see it; none when the file is gone (a look then reads again).
        const auto stamp = fileStamp(last.path, *files_);
        last.modified = stamp ? stamp->modified : fs::file_time_type::min();
        last.head = c.start.substr(0, headBytes);
    }
    w.rowCount = static_cast<std::int32_t>(n);
    return {};
}

// The rows every stream holds become the data set's, under the titles of a
// result file of the same kind; the source keeps its streams for the next look.
void FoSource::commit(WholeRead& w, MonitorData& data) {
    const int columnCount = w.columnCount();
    for (int k = 1; k <= columnCount; ++k) {
        w.raw.resizeColumn(k, w.rowCount);
        w.raw.column(k)[0] = 0.0;
    }
    data.rawSeries = std::move(w.raw);
    for (std::size_t s = 1; s < w.streams.size(); ++s)
        w.streams[s].time.resize(static_cast<std::size_t>(w.rowCount) + 1);

    std::string header;
    for (int k = 1; k <= columnCount; ++k)
        header += (k > 1 ? "," : "") + w.titles[static_cast<std::size_t>(k)];
    data.csvKind = resultFileKind(header);
    data.sourceFormat = SourceFormat::functionObjects;
    data.columnTitles = std::move(w.titles);
    data.columnCount = static_cast<std::int16_t>(columnCount);
    data.rowCount = w.rowCount;
    data.rowsRead = w.rowCount;
    data.roomRows = growthRoom_ ? w.room : 0;

    streams_ = std::move(w.streams);
    mustReread_ = w.reread;
}

SourceLook FoSource::look(MonitorData& data, const Separators& sep) {
    SourceLook out;
    out.before = data.rowCount;
    const auto rereadAll = [&] { return readAgain(out, data, sep); };
    if (streams_.empty() || mustReread_) return rereadAll();

    // A restart adds a folder or a file: everything is read again in order.
    std::vector<std::string> known;
    for (const auto& s : streams_)
        for (const auto& f : s.files)
            known.push_back(f.path);
    auto now = listFiles();
    std::sort(known.begin(), known.end());
    std::sort(now.begin(), now.end());
    if (known != now) return rereadAll();
    // A file before the last of its stream written anew (a restart's earlier
    // run rewritten, or copied back): its rows are read again with the rest.
    for (const auto& st : streams_)
        for (std::size_t i = 0; i + 1 < st.files.size(); ++i) {
            const File& f = st.files[i];
            const auto stamp = fileStamp(f.path, *files_);
            if (!stamp || stamp->size != f.size || stamp->modified != f.modified)
                return rereadAll();
        }

    // The last file of each stream as it is now; when none changed in size or
    // time there is nothing to read (what was held back is waiting for its
    // partner, which has not grown either).
    const bool changed = std::any_of(streams_.begin(), streams_.end(), [this](const Stream& st) {
        const File& f = st.files.back();
        const auto stamp = fileStamp(f.path, *files_);
        return !stamp || stamp->size != f.size || stamp->modified != f.modified;
    });
    if (!changed) return out;

    std::vector<Bytes> added(streams_.size());
    bool grew = false;
    for (std::size_t s = 0; s < streams_.size(); ++s) {
        File& f = streams_[s].files.back();
        // Size and time of one moment (a write seen half is seen whole at the next look).
        const auto stamp = fileStamp(f.path, *files_);
        if (!stamp || stamp->size < f.size) return rereadAll();
        const std::uint64_t size = stamp->size;
        const auto modified = stamp->modified;
        std::string reason;
        const auto head =
            readBytes(*files_, f.path, 0, std::min<std::uint64_t>(size, f.head.size()), reason);
        if (!head || head->view() != f.head) return rereadAll();
        if (size != f.size) grew = true;
        // From the end of the last row stored: what was held back (part of a
        // line, or rows its partner file did not have yet) is read again.
        auto text = readBytes(*files_, f.path, f.consumed, size - f.consumed, reason);
        if (!text) {
            out.kind = SourceLook::failed;
            out.message = "Can not read " + f.path + ": " + reason;
            return out;
        }
        f.size = f.consumed + text->size;
        f.modified = modified;
        added[s] = std::move(*text);
    }
    if (!grew) return out;

    std::int64_t n = std::numeric_limits<std::int64_t>::max();
    for (const auto& t : added)
        n = std::min(n, countFoRows(t.view(), 0));
    if (n <= 0) return out;
    if (data.rowCount + n > std::numeric_limits<std::int32_t>::max() / 2) return rereadAll();

    const std::int32_t before = data.rowCount;
    const auto after = static_cast<std::int32_t>(before + n);
    growRows(data, after);
    // The series may hold only their last rows (from `first` on, a watch of
    // many cases keeps no more); moment.dat's own times are indexed the same.
    const std::int32_t first = data.rawSeries.firstRow();
    for (std::size_t s = 0; s < streams_.size(); ++s) {
        Stream& st = streams_[s];
        File& f = st.files.back();
        if (!st.timeIsColumn1) st.time.resize(static_cast<std::size_t>(after) + 1);
        const FoRowSink sink =
            sinkOf(f, st.columns,
                   st.timeIsColumn1 ? data.rawSeries.column(1).data() : st.time.data() + first,
                   data.rawSeries);
        const auto parsed =
            parseFoRows(added[s].view(), 0, f.layout, sink, before + 1 - first, n, sep);
        for (const int k : f.unfilled)
            std::fill_n(data.rawSeries.column(k).data() + (before + 1 - first), parsed.rows, 0.0);
        f.consumed += parsed.consumed;
    }
    return appended(out, data, after);
}

} // namespace velmora
