#include "common/core/folderlisting.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <system_error>

#if defined(__unix__)
#include <sys/stat.h>
#endif

namespace velmora {

namespace fs = std::filesystem;

namespace {

// A folder whose time is at least this much older than the scan that read it
// changes its time if anything is added or removed afterwards (file systems
// with whole-second times and clocks a little apart included).
constexpr auto settledAfter = std::chrono::seconds(2);
// Listings kept at most; beyond it the cache starts again.
constexpr std::size_t keptListings = 65536;

struct Listing {
    fs::file_time_type modified{};
    bool settled = false;
    bool hasLinks = false; // entries whose kind is looked up again each time
    std::shared_ptr<const FolderEntries> entries;
};

std::mutex cacheMutex;
std::map<std::string, Listing> cache;

void resolveLinks(FolderEntries& entries) {
    for (FolderEntry& e : entries) {
        std::error_code ec;
        if (e.isFile || e.isFolder) continue;
        const fs::file_status s = fs::status(e.path, ec);
        e.isFile = !ec && fs::is_regular_file(s);
        e.isFolder = !ec && fs::is_directory(s);
    }
}

Listing scan(const fs::path& folder, fs::file_time_type modified) {
    Listing l;
    l.modified = modified;
    l.settled = modified < fs::file_time_type::clock::now() - settledAfter;
    auto entries = std::make_shared<FolderEntries>();
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code tec;
        const fs::file_type t = it->symlink_status(tec).type();
        FolderEntry e;
        e.name = it->path().filename().string();
        e.path = it->path();
        e.isFile = !tec && t == fs::file_type::regular;
        e.isFolder = !tec && t == fs::file_type::directory;
        // A link (or an entry of unknown kind) may point elsewhere later
        // without the folder changing: its kind is looked up at each call.
        l.hasLinks = l.hasLinks || (!e.isFile && !e.isFolder);
        entries->push_back(std::move(e));
    }
    if (ec) l.settled = false;
    std::sort(entries->begin(), entries->end(),
              [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
    l.entries = std::move(entries);
    return l;
}

} // namespace

FolderEntries listFolder(const fs::path& folder) {
    std::error_code ec;
    // The time before the scan: a change during the scan shows at the next call.
    const fs::file_time_type modified = fs::last_write_time(folder, ec);
    if (ec) return {};
    const std::string key = folder.string();
    Listing l;
    bool found = false;
    {
        std::lock_guard lock(cacheMutex);
        const auto it = cache.find(key);
        if (it != cache.end() && it->second.settled && it->second.modified == modified) {
            l = it->second;
            found = true;
        }
    }
    if (!found) {
        l = scan(folder, modified);
        std::lock_guard lock(cacheMutex);
        if (cache.size() >= keptListings) cache.clear();
        cache[key] = l;
    }
    // A copy: the kept listing may be replaced by another thread meanwhile.
    FolderEntries entries = *l.entries;
    if (l.hasLinks) resolveLinks(entries);
    return entries;
}

std::optional<FileStamp> fileStamp(const fs::path& file) {
#if defined(__unix__)
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) return std::nullopt;
    // The conversion std::filesystem::last_write_time makes of the same time.
    const auto since =
        std::chrono::seconds(st.st_mtim.tv_sec) + std::chrono::nanoseconds(st.st_mtim.tv_nsec);
    const std::chrono::sys_time<std::chrono::nanoseconds> sys(since);
    return FileStamp{static_cast<std::uintmax_t>(st.st_size),
                     std::chrono::file_clock::from_sys(sys)};
#else
    std::error_code ec;
    FileStamp s;
    s.modified = fs::last_write_time(file, ec);
    if (!ec) s.size = fs::file_size(file, ec);
    if (ec) return std::nullopt;
    return s;
#endif
}

} // namespace velmora
