/*
 * Implements the local FileAccess over the platform layer. look and list turn platform statuses
 * into FileInfo through kindOf and infoOf, and open wraps a descriptor in a LocalFile that owns it
 * and closes it. Every FileAccess takes its id from one process-wide atomic counter when it is
 * constructed. exists, isFile and isFolder each make a single look call, and readFully repeats
 * readAt until the count is met or the file ends.
 */
#include "common/core/fileaccess.h"

#include "platform/core/files.h"

#include <atomic>
#include <cerrno>

namespace velmora {

namespace {

// Pre-incremented, so ids start at 1; atomic, so objects built on different threads get different
// ids.
std::atomic<std::uint64_t> lastId{0};

// Links and every other platform kind fold into other.
FileKind kindOf(platform::Kind k) {
    return k == platform::Kind::file     ? FileKind::file
           : k == platform::Kind::folder ? FileKind::folder
                                         : FileKind::other;
}

FileInfo infoOf(const platform::Status& s) {
    return FileInfo{kindOf(s.kind), s.size, s.modified};
}

class LocalFile : public OpenFile {
  public:
    LocalFile(int fd, bool seekable) : fd_(fd), seekable_(seekable) {}
    ~LocalFile() override { platform::closeFile(fd_); }
    // The flag set by open decides: a seekable file is read at the offset without moving a shared
    // position, and anything else reads on from where it is.
    std::ptrdiff_t readAt(std::uint64_t offset, char* to, std::size_t n) override {
        return seekable_ ? platform::readAt(fd_, to, n, offset) : platform::readNext(fd_, to, n);
    }
    std::optional<FileInfo> info() override {
        const auto s = platform::statusOf(fd_);
        if (!s) return std::nullopt;
        return infoOf(*s);
    }

  private:
    int fd_;
    bool seekable_;
};

} // namespace

FileAccess::FileAccess() : id_(++lastId) {}

std::optional<FileInfo> LocalFileAccess::look(const std::string& path) {
    const auto s = platform::status(path);
    if (!s) return std::nullopt;
    return infoOf(*s);
}

std::optional<std::vector<FolderItem>> LocalFileAccess::list(const std::string& folder,
                                                             bool stamps) {
    auto raw = platform::readFolder(folder);
    if (!raw) return std::nullopt;
    std::vector<FolderItem> items;
    items.reserve(raw->size());
    // A slash is added only when missing, so "a" and "a/" both give "a/x", and an empty folder
    // leaves bare names.
    const std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    for (platform::FolderItem& r : *raw) {
        FolderItem item;
        item.name = std::move(r.name);
        item.kind = kindOf(r.kind);
        item.link = r.kind == platform::Kind::link || r.kind == platform::Kind::other;
        // A link, or an entry of a kind the listing does not tell, is looked at.
        if (stamps || item.link) {
            // When this status fails, the entry keeps the listing's kind with size 0 and a default
            // time.
            if (const auto s = platform::status(prefix + item.name)) {
                item.kind = kindOf(s->kind);
                item.size = s->size;
                item.modified = s->modified;
            }
        }
        items.push_back(std::move(item));
    }
    return items;
}

std::unique_ptr<OpenFile> LocalFileAccess::open(const std::string& path) {
    const int fd = platform::openForReading(path);
    if (fd < 0) return nullptr;
    // A failed status counts as not seekable.
    const auto s = platform::statusOf(fd);
    // A pipe or a device is read forwards.
    return std::make_unique<LocalFile>(fd, s && s->kind == platform::Kind::file);
}

bool LocalFileAccess::replace(const std::string& path, std::string_view content,
                              std::string& error) {
    return platform::replaceFile(path, content, error, beforeRename_);
}

bool FileAccess::canReplace(const std::string&, std::string& error) {
    error = "its files cannot be replaced here";
    return false;
}

bool LocalFileAccess::canReplace(const std::string& path, std::string& error) {
    return platform::canReplace(path, error);
}

FileAccess& localFiles() {
    // Built on the first call and shared by all later callers, with no step before renames.
    static LocalFileAccess local;
    return local;
}

bool exists(FileAccess& files, const std::string& path) {
    return files.look(path).has_value();
}

bool isFile(FileAccess& files, const std::string& path) {
    const auto i = files.look(path);
    return i && i->kind == FileKind::file;
}

bool isFolder(FileAccess& files, const std::string& path) {
    const auto i = files.look(path);
    return i && i->kind == FileKind::folder;
}

// An error discards bytes already read, and a 0 ends the loop early: reads of 6 then 0 for n = 10
// return 6.
std::ptrdiff_t readFully(OpenFile& f, std::uint64_t offset, char* to, std::size_t n) {
    std::size_t got = 0;
    while (got < n) {
        const std::ptrdiff_t r = f.readAt(offset + got, to + got, n - got);
        if (r < 0) return -1;
        if (r == 0) break;
        got += static_cast<std::size_t>(r);
    }
    return static_cast<std::ptrdiff_t>(got);
}

} // namespace velmora
