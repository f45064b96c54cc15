#include "monitor/core/solverlogsource.h"

#include "common/core/bytesource.h"
#include "common/core/folderlisting.h"
#include "monitor/core/resultfile.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <map>
#include <memory>
#include <mutex>

namespace velmora {

namespace fs = std::filesystem;

namespace {

// Bytes read or decompressed at a time: the parse works on whole lines, so a
// line cut by a block's end is carried to the next block. A block this small
// is still in the processor's cache when it is parsed; blocks of 4 MiB made a
// whole read of a large log 1.6 times as costly (fresh pages and cache misses).
constexpr std::size_t blockBytes = std::size_t(256) << 10;
// Room for the part line a block ends with, carried to the next block.
constexpr std::size_t carriedBytes = std::size_t(4) << 10;
// A solver writes lines of a few hundred bytes; a "line" longer than this
// (a file without line ends) is skipped as it is read, not held whole.
constexpr std::size_t longestLine = std::size_t(1) << 20;
// What `take` returns to stop the read.
constexpr std::size_t stopReading = std::numeric_limits<std::size_t>::max();
// A read's progress is told after this many bytes parsed.
constexpr std::uint64_t progressBytes = std::uint64_t(4) << 20;
// Bytes kept of the start of a followed log; a log whose start changed was
// replaced and is read again.
constexpr std::size_t headBytes = 256;
// A solver prints its first solve within its first steps; a meshing log has
// none. Only this much of a log is searched when a case's logs are found.
constexpr std::size_t firstPartBytes = std::size_t(4) << 20;

const std::vector<std::string> leadingFields{"p", "Ux", "Uy", "Uz"};

bool gzipMagic(FileAccess& files, const std::string& path) {
    const auto f = files.open(path);
    char m[2] = {};
    return f && readFully(*f, 0, m, 2) == 2 && static_cast<unsigned char>(m[0]) == 0x1f &&
           static_cast<unsigned char>(m[1]) == 0x8b;
}

// Reads a log in blocks from byte `from` (of the file, or of the decompressed
// text) and hands each block, after the carried part line, to `take`, which
// returns the bytes it used, or stopReading. `limit` stops early. Returns false with `reason`.
// `total` ends as the bytes read up to where the reading stopped, `taken` as
// those that `take` used.
template <typename Take>
bool readBlocks(FileAccess& files, const std::string& path, bool gzip, std::uint64_t from,
                std::uint64_t limit, Take take, std::uint64_t& total, std::uint64_t& taken,
                std::string& reason) {
    std::string buffer;
    std::size_t held = 0;
    total = from;
    taken = from;
    // A look at a followed log reads a few appended lines: no larger block
    // than the bytes there are (the buffer is cleared when it grows).
    std::size_t block = blockBytes;
    if (!gzip) {
        const auto info = files.look(path);
        if (info && info->size >= from)
            block = static_cast<std::size_t>(std::clamp<std::uint64_t>(
                std::min(info->size - from, limit) + 1, 4096, blockBytes));
    }
    bool stopped = false;
    const auto consume = [&](std::size_t got) {
        held += got;
        total += got;
        std::size_t used = take(std::string_view(buffer.data(), held));
        if (used == stopReading) {
            stopped = true;
            return;
        }
        if (held - used > longestLine) used = held;
        taken += used;
        std::memmove(buffer.data(), buffer.data() + used, held - used);
        held -= used;
    };
    const auto room = [&] {
        // First a block and room for a carried part line of a few kilobytes;
        // grown only for a longer line, and then doubled: a buffer resized by
        // the few bytes of each carried part line would be copied and cleared
        // at every block.
        if (buffer.size() < held + block)
            buffer.resize(buffer.empty() ? block + carriedBytes
                                         : std::max(buffer.size() * 2, held + block));
        return buffer.data() + held;
    };
    if (gzip) {
        FileText f(files, path, std::size_t(1) << 17);
        if (!f.opened()) {
            reason = f.openError() ? std::strerror(f.openError()) : "can not open it";
            return false;
        }
        std::ptrdiff_t got = 0;
        while (total < limit && !stopped) {
            got = f.read(room(), block);
            if (got <= 0) break;
            consume(static_cast<std::size_t>(got));
        }
        if (got < 0) {
            reason = f.error();
            return false;
        }
        if (f.cutShort() && total < limit && !stopped) {
            reason = "the compressed file is cut short";
            return false;
        }
        return true;
    }
    const auto f = files.open(path);
    if (!f) {
        reason = std::strerror(errno);
        return false;
    }
    std::uint64_t at = from;
    while (total < limit && !stopped) {
        const std::ptrdiff_t got = readFully(*f, at, room(), block);
        if (got < 0) {
            reason = std::strerror(errno);
            return false;
        }
        if (got == 0) break;
        at += static_cast<std::uint64_t>(got);
        consume(static_cast<std::size_t>(got));
    }
    return true;
}

std::string fileName(const std::string& path) {
    return fs::path(path).filename().string();
}

// Up to n bytes of a file from `from` on (fewer at its end, none when it cannot be read).
std::string bytesOf(FileAccess& files, const std::string& path, std::uint64_t from, std::size_t n) {
    std::string bytes(n, '\0');
    const auto f = files.open(path);
    const std::ptrdiff_t got = f ? readFully(*f, from, bytes.data(), n) : -1;
    bytes.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    return bytes;
}

std::string headOf(FileAccess& files, const std::string& path) {
    return bytesOf(files, path, 0, headBytes);
}

// Bytes kept of what a log held just before the end of what was read: a log
// written anew that begins as the old one did (every solver's banner does) and
// is already longer is told by them.
constexpr std::size_t tailBytes = 64;

} // namespace

namespace {

// Whether a file named like a log holds a solve: the first solve stands within
// the first kilobytes of a solver log, so they are read first.
bool holdsSolving(FileAccess& files, const std::string& path) {
    bool found = false;
    const bool gzip = gzipMagic(files, path);
    for (const std::uint64_t limit : {std::uint64_t(64) << 10, std::uint64_t(firstPartBytes)}) {
        std::uint64_t total = 0, taken = 0;
        std::string reason;
        readBlocks(
            files, path, gzip, 0, limit,
            [&](std::string_view text) {
                found = found || text.find("Solving for ") != std::string_view::npos;
                // Keep the last bytes, so a phrase cut by the block's end is found.
                return text.size() > 16 ? text.size() - 16 : std::size_t(0);
            },
            total, taken, reason);
        if (found || total < limit) break;
    }
    return found;
}

// What holdsSolving said of a file, by its size and time then: logs are found
// again at every look of a followed case, and the other logs of a case
// (log.checkMesh, log.blockMesh) are not read again while they stay as they were.
struct SolvingVerdict {
    std::uintmax_t size = 0;
    fs::file_time_type modified{};
    bool found = false;
};
std::mutex verdictMutex;
// By the FileAccess's id and the path.
std::map<std::pair<std::uint64_t, std::string>, SolvingVerdict> verdicts;

bool holdsSolvingKnown(FileAccess& files, const std::string& path) {
    // The time and the size from one look: a write after it is seen at the next call.
    const auto stamp = fileStamp(path, files);
    if (!stamp) return holdsSolving(files, path);
    const auto modified = stamp->modified;
    const auto size = stamp->size;
    const auto key = std::make_pair(files.id(), path);
    {
        std::lock_guard lock(verdictMutex);
        const auto it = verdicts.find(key);
        if (it != verdicts.end() && it->second.size == size && it->second.modified == modified)
            return it->second.found;
    }
    const bool found = holdsSolving(files, path);
    std::lock_guard lock(verdictMutex);
    if (verdicts.size() >= 65536) verdicts.clear();
    verdicts[key] = {size, modified, found};
    return found;
}

} // namespace

std::vector<std::string> findSolverLogs(const std::string& folder, FileAccess& files) {
    std::vector<std::string> out;
    for (const FolderEntry& e : listFolder(folder, files)) {
        if (!e.isFile || !isSolverLogName(e.name)) continue;
        const std::string path = e.path.string();
        if (holdsSolvingKnown(files, path)) out.push_back(path);
    }
    std::sort(out.begin(), out.end());
    return out;
}

SolverLogSource::SolverLogSource(std::vector<std::string> paths, std::string label,
                                 FileAccess& files)
    : files_(&files), paths_(std::move(paths)), label_(std::move(label)) {
    if (!paths_.empty()) nameAfter(paths_.back());
}

SolverLogSource SolverLogSource::ofCase(const std::string& folder, FileAccess& files) {
    SolverLogSource s(findSolverLogs(folder, files), {}, files);
    s.folder_ = folder;
    s.label_ = s.name_;
    return s;
}

// Named after `log` (without ".gz"); a case's logs are listed under that name too.
void SolverLogSource::nameAfter(const std::string& log) {
    name_ = fileName(log);
    if (name_.ends_with(".gz")) name_.resize(name_.size() - 3);
    if (!folder_.empty()) label_ = name_;
}

std::vector<std::string> SolverLogSource::files() const {
    return folder_.empty() ? paths_ : findSolverLogs(folder_, *files_);
}

std::string SolverLogSource::newestFile() const {
    std::string newest;
    fs::file_time_type best{};
    for (const auto& p : paths_) {
        const auto stamp = fileStamp(p, *files_);
        if (stamp && (newest.empty() || stamp->modified > best)) {
            best = stamp->modified;
            newest = p;
        }
    }
    return newest;
}

SourceReadResult SolverLogSource::readLog(Log& log, std::uint64_t from, std::uint64_t available) {
    std::uint64_t total = 0, taken = 0;
    std::string reason;
    // Once the first block is parsed, its steps per byte give the room the
    // rest of a plain log needs.
    const auto info = log.gzip ? std::nullopt : files_->look(log.path);
    const std::uint64_t size = info ? info->size : 0;
    std::uint64_t parsed = 0;
    const std::size_t stepsBefore = log.parser.times().size();
    bool roomGiven = (!log.gzip && !info) || size <= from;
    // Progress in bytes of the file: a compressed log's share is told at its end.
    std::uint64_t untold = 0;
    const auto tell = [&](std::uint64_t bytes) {
        untold += bytes;
        if (readProgress() && untold > 0) readProgress()(untold);
        untold = 0;
    };
    // The memory plan of the other readers, for the steps held so far and,
    // before room is reserved for them, for those the whole log will hold.
    std::string refused;
    const auto fits = [&](std::size_t steps) {
        refused = memoryRefusal(log.path, static_cast<std::int64_t>(steps),
                                log.parser.fields().size() + 1, available,
                                std::numeric_limits<std::int32_t>::max() / 2);
        return refused.empty();
    };
    const bool ok = readBlocks(
        *files_, log.path, log.gzip, from, std::numeric_limits<std::uint64_t>::max(),
        [&](std::string_view text) {
            const std::size_t used = log.parser.parse(text);
            parsed += used;
            if (!log.gzip && (untold += used) >= progressBytes) tell(0);
            const std::size_t steps = log.parser.times().size() - stepsBefore;
            if (!fits(log.parser.times().size())) return stopReading;
            if (!roomGiven && steps > 0) {
                roomGiven = true;
                const double share =
                    double(size - from) / double(std::max<std::uint64_t>(parsed, 1));
                const auto room =
                    stepsBefore +
                    static_cast<std::size_t>(std::min(double(steps) * share * 1.1 + 16, 1e9));
                if (!fits(room)) return stopReading;
                log.parser.reserveSteps(room);
            }
            return used;
        },
        total, taken, reason);
    if (!ok) return {false, "Can not read " + log.path + ": " + reason};
    if (!refused.empty()) return {false, refused};
    if (log.gzip) {
        const auto packed = files_->look(log.path);
        tell(!packed || packed->size < from ? 0 : packed->size - from);
    } else {
        tell(0);
    }
    log.size = total;
    log.consumed = taken; // a last line without its end is read again later
    if (!log.gzip) {
        const std::uint64_t from = taken - std::min<std::uint64_t>(taken, tailBytes);
        log.tail = bytesOf(*files_, log.path, from, static_cast<std::size_t>(taken - from));
    }
    return {true, {}};
}

SourceReadResult SolverLogSource::read(MonitorData& data, std::uint64_t availableMemory) {
    if (!folder_.empty()) paths_ = findSolverLogs(folder_, *files_); // the logs there are now
    if (paths_.empty()) return {false, "No solver log found"};
    const std::uint64_t available = plannedMemory(availableMemory);
    std::vector<Log> logs;
    for (const auto& path : paths_) {
        Log log;
        log.path = path;
        log.gzip = gzipMagic(*files_, path);
        log.head = headOf(*files_, path);
        if (const SourceReadResult r = readLog(log, 0, available); !r.ok) return r;
        logs.push_back(std::move(log));
    }
    std::erase_if(logs, [](const Log& l) { return !l.parser.solves(); });
    if (logs.empty())
        return {false, paths_.front() + " is not a solver log: it holds no \"Solving for\" line"};
    std::stable_sort(logs.begin(), logs.end(), [](const Log& a, const Log& b) {
        const auto ta = a.parser.firstTime(), tb = b.parser.firstTime();
        if (ta.has_value() != tb.has_value()) return ta.has_value();
        return ta && *ta < *tb;
    });
    logs_ = std::move(logs);
    nameAfter(logs_.back().path); // the latest run's log
    if (static_cast<int>(fieldOrder().size()) + 1 > maxResultColumns)
        return {false, label_ + " has more than " + std::to_string(maxResultColumns) + " columns"};
    publish(data);
    readOnce_ = true;
    return {true, {}};
}

// Fields of the merged logs: the leading fields that any log solves, then
// every other field in the order of its first solve.
std::vector<std::string> SolverLogSource::fieldOrder() const {
    std::vector<std::string> fields;
    for (const auto& f : leadingFields)
        for (const auto& log : logs_)
            if (std::ranges::find(log.parser.fields(), f) != log.parser.fields().end()) {
                fields.push_back(f);
                break;
            }
    for (const auto& log : logs_)
        for (const auto& f : log.parser.fields())
            if (std::ranges::find(fields, f) == fields.end()) fields.push_back(f);
    return fields;
}

// The rows of the merged logs as runs of each log's first rows: a later log
// replaces the times from its first one on.
std::vector<SolverLogSource::Run> SolverLogSource::runs() const {
    std::vector<Run> out;
    for (std::size_t i = 0; i < logs_.size(); ++i) {
        const auto& t = logs_[i].parser.times();
        if (t.empty()) continue;
        while (!out.empty()) {
            Run& r = out.back();
            const auto& rt = logs_[r.log].parser.times();
            const auto first = rt.begin();
            r.rows = static_cast<std::size_t>(
                std::lower_bound(first, first + static_cast<std::ptrdiff_t>(r.rows), t.front()) -
                first);
            if (r.rows > 0) break;
            out.pop_back();
        }
        out.push_back({i, t.size()});
    }
    return out;
}

// Stores rows [from, to) of `log` from element `at` of the columns on (data-set
// row `at` when they hold every row), into columns sized for them.
void SolverLogSource::store(MonitorData& data, const Log& log, std::size_t from, std::size_t to,
                            std::int32_t at) const {
    const auto& times = log.parser.times();
    std::copy(times.begin() + static_cast<std::ptrdiff_t>(from),
              times.begin() + static_cast<std::ptrdiff_t>(to),
              data.rawSeries.column(1).writeFrom(static_cast<std::size_t>(at)) + at);
    for (std::size_t k = 2; k < fields_.size() + 2; ++k) {
        double* out =
            data.rawSeries.column(static_cast<int>(k)).writeFrom(static_cast<std::size_t>(at)) + at;
        const auto& names = log.parser.fields();
        const auto it = std::ranges::find(names, fields_[k - 2]);
        if (it == names.end()) {
            std::fill_n(out, to - from, 0.0);
        } else {
            const auto& v = log.parser.residuals()[static_cast<std::size_t>(it - names.begin())];
            std::copy(v.begin() + static_cast<std::ptrdiff_t>(from),
                      v.begin() + static_cast<std::ptrdiff_t>(to), out);
        }
    }
}

void SolverLogSource::publish(MonitorData& data) {
    fields_ = fieldOrder();
    const auto merged = runs();
    std::size_t total = 0;
    for (const Run& r : merged)
        total += r.rows;
    const auto rowCount = static_cast<std::int32_t>(
        std::min<std::size_t>(total, std::numeric_limits<std::int32_t>::max() / 2));
    const std::int32_t room = growthRoom_ ? growthRoomFor(rowCount) : rowCount;
    const int columnCount = static_cast<int>(fields_.size()) + 1;
    data.rawSeries.reset(columnCount);
    for (int k = 1; k <= columnCount; ++k) {
        data.rawSeries.sizeColumnForOverwrite(k, rowCount, room);
        data.rawSeries.column(k)[0] = 0.0;
    }
    std::int32_t at = 1;
    for (const Run& r : merged) {
        const auto rows =
            std::min<std::size_t>(r.rows, static_cast<std::size_t>(rowCount - at + 1));
        store(data, logs_[r.log], 0, rows, at);
        at += static_cast<std::int32_t>(rows);
    }
    data.columnTitles.assign(1, std::string());
    data.columnTitles.push_back("Time (s)");
    for (const auto& f : fields_)
        data.columnTitles.push_back(residualTitle(f));
    data.csvKind = DataKind::residuals;
    data.sourceFormat = SourceFormat::solverLog;
    data.columnCount = static_cast<std::int16_t>(columnCount);
    data.rowCount = rowCount;
    data.rowsRead = rowCount;
    data.roomRows = growthRoom_ ? room : 0;
    const bool lastInData = !merged.empty() && merged.back().log == logs_.size() - 1;
    lastRowsGiven_ = lastInData ? merged.back().rows : 0;
    lastFieldsGiven_ = logs_.back().parser.fields().size();
}

SourceLook SolverLogSource::look(MonitorData& data) {
    SourceLook out;
    out.before = data.rowCount;
    const auto rereadAll = [&] { return readAgain(out, data, Separators{}); };
    if (!folder_.empty()) {
        auto now = findSolverLogs(folder_, *files_);
        if (now != paths_) {
            paths_ = std::move(now);
            if (paths_.empty()) {
                out.kind = SourceLook::failed;
                out.message = "No solver log left in " + folder_;
                return out;
            }
            return rereadAll();
        }
    }
    if (!readOnce_ || logs_.empty()) return rereadAll();
    for (std::size_t i = 0; i + 1 < logs_.size(); ++i) {
        const auto info = files_->look(logs_[i].path);
        if (!logs_[i].gzip && (info ? info->size : 0) != logs_[i].size) return rereadAll();
    }
    Log& last = logs_.back();
    if (last.gzip) return out;
    const auto info = files_->look(last.path);
    const std::uint64_t size = info ? info->size : 0;
    if (!info || size < last.size ||
        headOf(*files_, last.path).compare(0, last.head.size(), last.head) != 0 ||
        bytesOf(*files_, last.path, last.consumed - last.tail.size(), last.tail.size()) !=
            last.tail)
        return rereadAll();
    if (size == last.size) return out;
    if (const SourceReadResult r = readLog(last, last.consumed, plannedMemory(0)); !r.ok) {
        out.kind = SourceLook::failed;
        out.message = r.message;
        return out;
    }
    if (last.head.size() < headBytes) last.head = headOf(*files_, last.path);
    const std::size_t rows = last.parser.times().size();
    if (rows == lastRowsGiven_) return out;
    if (lastRowsGiven_ == 0 || last.parser.fields().size() != lastFieldsGiven_) {
        if (wholeReadsByCaller()) return rereadAll();
        publish(data);
        out.kind = SourceLook::reread;
        return out;
    }
    const std::size_t n = rows - lastRowsGiven_;
    if (static_cast<std::size_t>(data.rowCount) + n > std::numeric_limits<std::int32_t>::max() / 2)
        return out;
    const std::int32_t before = data.rowCount;
    const auto after = static_cast<std::int32_t>(before + static_cast<std::int32_t>(n));
    growRows(data, after);
    // The series may hold only their last rows (a watch of many cases keeps no more).
    store(data, last, lastRowsGiven_, rows, before + 1 - data.rawSeries.firstRow());
    lastRowsGiven_ = rows;
    return appended(out, data, after);
}

} // namespace velmora
