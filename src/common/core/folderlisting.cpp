#include "common/core/folderlisting.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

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
// By the FileAccess's id and the folder's path.
std::map<std::pair<std::uint64_t, std::string>, Listing> cache;

void resolveLinks(FolderEntries& entries, FileAccess& files) {
    for (FolderEntry& e : entries) {
        if (e.isFile || e.isFolder) continue;
        const auto i = files.look(e.path.string());
        e.isFile = i && i->kind == FileKind::file;
        e.isFolder = i && i->kind == FileKind::folder;
    }
}

Listing scan(const fs::path& folder, fs::file_time_type modified, FileAccess& files) {
    Listing l;
    l.modified = modified;
    l.settled = modified < fs::file_time_type::clock::now() - settledAfter;
    auto entries = std::make_shared<FolderEntries>();
    const auto items = files.list(folder.string(), false);
    for (const FolderItem& item : items ? *items : std::vector<FolderItem>{}) {
        FolderEntry e;
        e.name = item.name;
        e.path = folder / item.name;
        // A link (or an entry of unknown kind) may point elsewhere later
        // without the folder changing: its kind is looked up at each call.
        e.isFile = !item.link && item.kind == FileKind::file;
        e.isFolder = !item.link && item.kind == FileKind::folder;
        l.hasLinks = l.hasLinks || (!e.isFile && !e.isFolder);
        entries->push_back(std::move(e));
    }
    if (!items) l.settled = false;
    std::sort(entries->begin(), entries->end(),
              [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
    l.entries = std::move(entries);
    return l;
}

} // namespace

FolderEntries listFolder(const fs::path& folder, FileAccess& files) {
    // The time before the scan: a change during the scan shows at the next call.
    const auto info = files.look(folder.string());
    if (!info) return {};
    const fs::file_time_type modified = info->modified;
    const auto key = std::make_pair(files.id(), folder.string());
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
        l = scan(folder, modified, files);
        std::lock_guard lock(cacheMutex);
        if (cache.size() >= keptListings) cache.clear();
        cache[key] = l;
    }
    // A copy: the kept listing may be replaced by another thread meanwhile.
    FolderEntries entries = *l.entries;
    if (l.hasLinks) resolveLinks(entries, files);
    return entries;
}

std::optional<FileStamp> fileStamp(const fs::path& file, FileAccess& files) {
    const auto info = files.look(file.string());
    if (!info) return std::nullopt;
    return FileStamp{info->size, info->modified};
}

} // namespace velmora
