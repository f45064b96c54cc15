/*
 * Carries one case's stop through its phases. request checks the refusal and moves the stop from
 * idle to waiting, and step writes the edited controlDict once its time can be told apart. When
 * the run ends, step puts the original back, and cancel undoes whatever is still pending. Before
 * any edit, the original text, the edited text and the controlDict path are written to the keep
 * folder under a name hashed from that path; restorePendingStops, at a later start, walks those
 * files by their .path entries. WatchStops keeps one RunStop per case path, arms it the first time
 * the case is seen, and feeds it each look's criterion, run state and row count.
 */
#include "monitor/core/runstop.h"

#include "common/core/textfile.h"
#include "common/core/timename.h"
#include "monitor/core/controldict.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace velmora {

namespace fs = std::filesystem;

namespace {

// The whole file through `files`; nullopt (errno set) when it cannot be read.
std::optional<std::string> readAll(FileAccess& files, const std::string& path) {
    const auto f = files.open(path);
    if (!f) return std::nullopt;
    const auto info = f->info();
    if (!info) return std::nullopt;
    // The buffer is sized from the reported size, and the resize below trims it to the bytes
    // actually read, so a file that shrank after info gives only what was there.
    std::string bytes(static_cast<std::size_t>(info->size), '\0');
    const std::ptrdiff_t n = readFully(*f, 0, bytes.data(), bytes.size());
    if (n < 0) return std::nullopt;
    bytes.resize(static_cast<std::size_t>(n));
    return bytes;
}

std::string systemReason() {
    // A failure that left errno at zero still gets an error text: that of EIO.
    return std::strerror(errno ? errno : EIO);
}

// The names of a pending stop's files in the keep folder, after its
// controlDict: a hash that stays the same from one build to the next (FNV-1a).
std::string keepName(const std::string& controlDict) {
    // The name depends only on the controlDict path's bytes, so every RunStop of one case, in this
    // run or a later one, uses the same three keep files.
    std::uint64_t h = 14695981039346656037ull;
    for (const char c : controlDict)
        h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    return "stop-" + std::to_string(h);
}

} // namespace

RunStop::RunStop(FileAccess& files, std::string casePath, std::string keepFolder,
                 std::chrono::seconds skew)
    : files_(files), case_(std::move(casePath)),
      controlDict_((fs::path(case_) / "system" / "controlDict").string()),
      keepFolder_(std::move(keepFolder)), skew_(skew) {}

std::string RunStop::keepBase() const {
    return (fs::path(keepFolder_) / keepName(controlDict_)).string();
}

std::string RunStop::refusal() const {
    const std::string cannot = "Can not stop the run of " + case_ + ": ";
    std::string why;
    // The checks run from cheapest to deepest, and the first that fails gives the reason; nothing
    // here writes, so it can be called at any time, as arming in WatchStops does.
    if (!files_.canReplace(controlDict_, why)) return cannot + controlDict_ + ": " + why;
    const auto text = readAll(files_, controlDict_);
    if (!text) return cannot + controlDict_ + ": " + systemReason();
    const DictionaryScan scan = scanDictionary(*text, controlDict_);
    if (!scan.ok()) return cannot + scan.message;
    if (runTimeModifiable(scan, *text) == false)
        return cannot + "runTimeModifiable is off in " + controlDict_ +
               ", so the solver does not read it again while it runs";
    return {};
}

std::vector<std::string> RunStop::request(std::int64_t iteration, FileTime now) {
    std::vector<std::string> lines;
    // Only an idle stop can be asked; a request while waiting, asked, restored or failed returns
    // no lines.
    if (phase_ != Phase::idle) return lines;
    if (const std::string no = refusal(); !no.empty()) {
        // A refusal is final: in the failed phase step never writes.
        phase_ = Phase::failed;
        return {no};
    }
    askedAt_ = iteration;
    phase_ = Phase::waiting;
    // The first step runs at once, so the edit is written in this call when the file's time is
    // already far enough back; otherwise it is written at a later look.
    const auto more = step(RunState::running, iteration, now);
    lines.insert(lines.end(), more.begin(), more.end());
    return lines;
}

std::vector<std::string> RunStop::step(RunState run, std::int64_t iteration, FileTime now) {
    std::vector<std::string> lines;
    if (phase_ == Phase::waiting) {
        // The solver compares the file's time with the one it read last.
        const auto info = files_.look(controlDict_);
        // Waits while now is within the skew of the file's modification time: with a time of 100 s
        // and a skew of 10 s, the edit is written at the first look after 110 s. A file whose info
        // cannot be read is written at once.
        if (info && now <= info->modified + skew_) return lines;
        write(iteration, lines);
        return lines;
    }
    if (phase_ != Phase::asked) return lines;
    // An ended or failed run is what the stop waited for; the original goes back with no prefix on
    // its line.
    if (run == RunState::ended || run == RunState::failed) {
        lines.push_back("The solver of " + case_ + " ended at iteration " +
                        std::to_string(iteration) + latestTime() + ".");
        restore("", lines);
        return lines;
    }
    // The first look after the edit only records its iteration. With seenAfter_ at 500, the
    // warning comes at the first look at 502 or later, and saidNotTaken_ keeps it to one.
    if (!seenAfter_) {
        seenAfter_ = iteration;
    } else if (iteration >= *seenAfter_ + 2 && !saidNotTaken_) {
        saidNotTaken_ = true;
        lines.push_back("The solver of " + case_ +
                        " did not take the stop: two time steps came after it without an end "
                        "(is runTimeModifiable off, did the solver's time check miss the change, "
                        "or does the file system hide it?)");
    }
    return lines;
}

bool RunStop::write(std::int64_t iteration, std::vector<std::string>& lines) {
    const auto fail = [&](const std::string& why) {
        phase_ = Phase::failed;
        lines.push_back("Can not stop the run of " + case_ + ": " + why);
        return false;
    };
    const auto text = readAll(files_, controlDict_);
    if (!text) return fail(controlDict_ + ": " + systemReason());
    const DictionaryEdit edit = withStopAt(*text, controlDict_);
    if (!edit.ok()) return fail(edit.message);
    // Kept first, so that a stop written is never one that cannot be undone.
    std::error_code ec;
    // A folder that cannot be made is not reported here; it shows as a failed write of the keep
    // files just below.
    fs::create_directories(keepFolder_, ec);
    std::string error;
    // The keep files are all written before the controlDict is touched, so a failure here leaves
    // the controlDict as it was.
    if (!writeWholeFile(keepBase() + ".original", *text, &error) ||
        !writeWholeFile(keepBase() + ".edited", edit.text, &error) ||
        !writeWholeFile(keepBase() + ".path", controlDict_, &error))
        return fail("the original cannot be kept in " + keepFolder_ + ": " + error);
    if (!files_.replace(controlDict_, edit.text, error)) {
        // restorePendingStops looks only for .path files, so dropping this one keeps a later start
        // from undoing an edit that was never made; .original and .edited stay.
        fs::remove(keepBase() + ".path", ec);
        return fail(controlDict_ + ": " + error);
    }
    original_ = *text;
    edited_ = edit.text;
    phase_ = Phase::asked;
    lines.push_back("Asked the solver of " + case_ + " to stop at iteration " +
                    std::to_string(iteration) + " (stopAt writeNow in system/controlDict).");
    return true;
}

std::vector<std::string> RunStop::afterLook(bool holds, RunState run, std::int64_t iteration,
                                            FileTime now) {
    // Once the stop has left idle, every look goes to step and holds no longer matters; in the
    // restored and failed phases step returns no lines.
    if (phase_ != Phase::idle) return step(run, iteration, now);
    if (!holds) return {};
    // A run that ended before its criterion held (a finished case watched)
    // has no solver to ask: nothing is written.
    if (run == RunState::ended || run == RunState::failed) {
        // Marked restored, not failed, so allFinished counts it and anyFailed does not.
        phase_ = Phase::restored;
        return {"The run of " + case_ + " has ended already: there is nothing to stop."};
    }
    return request(iteration, now);
}

std::vector<std::string> RunStop::cancel() {
    std::vector<std::string> lines;
    // A waiting stop has written nothing, so cancelling it touches no file. An asked one is
    // restored, and other phases give no lines.
    if (phase_ == Phase::waiting) {
        phase_ = Phase::restored;
        lines.push_back("The stop of " + case_ + " was cancelled before it was written.");
    } else if (phase_ == Phase::asked) {
        restore("The stop of " + case_ + " was cancelled: ", lines);
    }
    return lines;
}

// Puts the original back when the file is as it was left; never over another's edit.
bool RunStop::restore(const std::string& why, std::vector<std::string>& lines) {
    // The current bytes must equal edited_ exactly; any difference means another edit, and the
    // file is left as it is.
    const auto now = readAll(files_, controlDict_);
    std::string error;
    if (!now) {
        error = systemReason();
    } else if (*now != edited_) {
        error = "it was changed by someone else since the stop was asked; it is left as it is "
                "and the original is kept in " +
                keepBase() + ".original";
    } else if (files_.replace(controlDict_, original_, error)) {
        // The keep files go only after a successful replace. On a failure they all stay, .path
        // included, so restorePendingStops tries again at a later start.
        std::error_code ec;
        for (const char* part : {".original", ".edited", ".path"})
            fs::remove(keepBase() + part, ec);
        phase_ = Phase::restored;
        lines.push_back(why + "controlDict of " + case_ + " restored.");
        return true;
    }
    phase_ = Phase::failed;
    lines.push_back(why + "controlDict of " + case_ + " not restored: " + error);
    return false;
}

// ", and wrote time T" for the latest time folder of the case, else empty.
std::string RunStop::latestTime() const {
    // Only folders that timeFolderValue gives a value count. The largest value wins, the first
    // listed on a tie, and the folder's own name is printed. A case that cannot be listed gives an
    // empty string.
    const auto items = files_.list(case_, false);
    if (!items) return {};
    std::optional<double> best;
    std::string name;
    for (const FolderItem& i : *items) {
        const auto t = i.kind == FileKind::folder ? timeFolderValue(i.name) : std::nullopt;
        if (t && (!best || *t > *best)) {
            best = t;
            name = i.name;
        }
    }
    return best ? " and wrote time " + name : std::string();
}

WatchStops::WatchStops(FileAccess& files, std::string keepFolder, StopCriterion criterion,
                       std::chrono::seconds skew)
    : files_(files), keepFolder_(std::move(keepFolder)), criterion_(std::move(criterion)),
      skew_(skew) {}

std::string WatchStops::refusal(const std::string& casePath) const {
    // A temporary RunStop makes the checks, so this leaves no state in stops_.
    return RunStop(files_, casePath, keepFolder_, skew_).refusal();
}

RunStop& WatchStops::stopOf(const std::string& casePath, std::vector<std::string>& lines) {
    // A case keeps its RunStop for the whole watch; only a path not seen before is armed.
    auto it = stops_.find(casePath);
    if (it != stops_.end()) return it->second;
    it = stops_.emplace(casePath, RunStop(files_, casePath, keepFolder_, skew_)).first;
    // Armed now: a stop that could not be made is said before it would be asked.
    if (const std::string no = it->second.refusal(); !no.empty()) {
        lines.push_back(no);
        // The refused stop stays in the map in the failed phase, so its refusal is not said again
        // and anyFailed reports it.
        it->second.refuse();
    }
    return it->second;
}

std::vector<std::string> WatchStops::afterLook(const SweepWatch& watch, FileTime now) {
    std::vector<std::string> lines;
    for (const SweepCase& c : watch.cases()) {
        RunStop& stop = stopOf(c.path, lines);
        // The iteration is the largest row count over the case's sources, or 0 with none: sources
        // of 120 and 118 rows give 120.
        std::int64_t iteration = 0;
        for (const FoWatchSource& s : c.watch->sources())
            iteration = std::max<std::int64_t>(iteration, s.data.rowCount);
        const auto more = stop.afterLook(c.watch->holds(criterion_),
                                         c.watch->registry().run().state(), iteration, now);
        lines.insert(lines.end(), more.begin(), more.end());
    }
    return lines;
}

std::vector<std::string> WatchStops::cancel() {
    std::vector<std::string> lines;
    for (auto& [path, stop] : stops_) {
        const auto more = stop.cancel();
        lines.insert(lines.end(), more.begin(), more.end());
    }
    return lines;
}

bool WatchStops::allFinished(const SweepWatch& watch) const {
    // An empty watch is never all finished, and a case that has no RunStop yet counts as
    // unfinished.
    return !watch.cases().empty() &&
           std::all_of(watch.cases().begin(), watch.cases().end(), [&](const SweepCase& c) {
               const auto it = stops_.find(c.path);
               return it != stops_.end() && it->second.finished();
           });
}

bool WatchStops::anyFailed() const {
    // This counts refusals made at arming as well as restores that failed.
    return std::any_of(stops_.begin(), stops_.end(),
                       [](const auto& s) { return s.second.phase() == RunStop::Phase::failed; });
}

std::vector<std::string> restorePendingStops(FileAccess& files, const std::string& keepFolder) {
    std::vector<std::string> lines;
    std::error_code ec;
    // With the error code form, a missing keep folder yields no entries instead of throwing.
    for (const auto& e : fs::directory_iterator(keepFolder, ec)) {
        const std::string p = e.path().string();
        if (!p.ends_with(".path")) continue;
        // Strips the five characters of ".path" to get the base shared by the three keep files.
        const std::string base = p.substr(0, p.size() - 5);
        // The keep files are read from the local disk directly; the controlDict they name goes
        // through files.
        const auto controlDict = readWholeFile(p);
        const auto original = readWholeFile(base + ".original");
        const auto edited = readWholeFile(base + ".edited");
        // An entry that lacks any of its three files is skipped and left in place.
        if (!controlDict || !original || !edited) continue;
        const auto now = readAll(files, *controlDict);
        std::string error;
        // Only a controlDict still byte for byte as edited is written back. One already equal to
        // the original needs only the removal of its keep files.
        if (now && *now == *edited && files.replace(*controlDict, *original, error)) {
            lines.push_back("A stop left pending was undone: " + *controlDict + " restored.");
        } else if (now && *now == *original) {
            // Put back already (by hand): nothing to do.
        } else {
            lines.push_back("A stop left pending was not undone: " + *controlDict +
                            (now ? " was changed since" : " cannot be read") +
                            "; its original is kept in " + base + ".original");
            // The .original stays as the copy named on the line; removing .path means the entry is
            // not tried again at the next start.
            fs::remove(p, ec);
            fs::remove(base + ".edited", ec);
            continue;
        }
        for (const char* part : {".original", ".edited", ".path"})
            fs::remove(base + part, ec);
    }
    return lines;
}

} // namespace velmora
