#include "platform/core/files.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmora::platform {

namespace fs = std::filesystem;

namespace {

Kind kindOf(mode_t m) {
    if (S_ISREG(m)) return Kind::file;
    if (S_ISDIR(m)) return Kind::folder;
    if (S_ISLNK(m)) return Kind::link;
    return Kind::other;
}

Status statusFrom(const struct stat& st) {
    // The conversion std::filesystem::last_write_time makes of the same time.
    const auto since =
        std::chrono::seconds(st.st_mtim.tv_sec) + std::chrono::nanoseconds(st.st_mtim.tv_nsec);
    const std::chrono::sys_time<std::chrono::nanoseconds> sys(since);
    Status s;
    s.kind = kindOf(st.st_mode);
    s.size = static_cast<std::uint64_t>(st.st_size);
    s.modified = std::chrono::file_clock::from_sys(sys);
    s.mode = static_cast<unsigned>(st.st_mode & 07777);
    return s;
}

} // namespace

std::optional<Status> status(const std::string& path, bool followLinks) {
    struct stat st {};
    if ((followLinks ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st)) != 0)
        return std::nullopt;
    return statusFrom(st);
}

std::optional<std::vector<FolderItem>> readFolder(const std::string& folder) {
    std::vector<FolderItem> items;
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) {
        errno = ec.value();
        return std::nullopt;
    }
    for (const fs::directory_iterator end; !ec && it != end; it.increment(ec)) {
        std::error_code tec;
        const fs::file_type t = it->symlink_status(tec).type();
        FolderItem item;
        item.name = it->path().filename().string();
        item.kind = tec                             ? Kind::other
                    : t == fs::file_type::regular   ? Kind::file
                    : t == fs::file_type::directory ? Kind::folder
                    : t == fs::file_type::symlink   ? Kind::link
                                                    : Kind::other;
        items.push_back(std::move(item));
    }
    if (ec) {
        errno = ec.value();
        return std::nullopt;
    }
    return items;
}

int openForReading(const std::string& path) {
    int fd;
    do
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    return fd;
}

std::optional<Status> statusOf(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return std::nullopt;
    return statusFrom(st);
}

std::ptrdiff_t readAt(int fd, char* to, std::size_t n, std::uint64_t offset) {
    for (;;) {
        const ssize_t r = ::pread(fd, to, n, static_cast<off_t>(offset));
        if (r >= 0 || errno != EINTR) return static_cast<std::ptrdiff_t>(r);
    }
}

std::ptrdiff_t readNext(int fd, char* to, std::size_t n) {
    for (;;) {
        const ssize_t r = ::read(fd, to, n);
        if (r >= 0 || errno != EINTR) return static_cast<std::ptrdiff_t>(r);
    }
}

void closeFile(int fd) {
    ::close(fd);
}

bool syncToDisk(std::FILE* f) {
    if (std::fflush(f) != 0) return false;
    return ::fsync(fileno(f)) == 0;
}

namespace {

bool writeAll(int fd, std::string_view content) {
    while (!content.empty()) {
        const ssize_t w = ::write(fd, content.data(), content.size());
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        content.remove_prefix(static_cast<std::size_t>(w));
    }
    return true;
}

// The folder of `path`, for its entry of the new name to reach the disk too.
void syncFolderOf(const std::string& path) {
    const fs::path folder = fs::path(path).parent_path();
    const int fd =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// The status of a file that may be replaced: a plain file, not a link (nor
// what a link points to); nullopt with the reason in `error`.
std::optional<Status> replaceable(const std::string& path, std::string& error) {
    const auto now = status(path, false);
    if (!now) {
        error = std::strerror(errno);
    } else if (now->kind == Kind::link) {
        error = "it is a symbolic link";
    } else if (now->kind != Kind::file) {
        error = "it is not a plain file";
    } else {
        return now;
    }
    return std::nullopt;
}

} // namespace

bool replaceFile(const std::string& path, std::string_view content, std::string& error,
                 const std::function<void()>& beforeRename) {
    const auto fail = [&](int e) {
        error = std::strerror(e);
        return false;
    };
    const auto old = replaceable(path, error);
    if (!old) return false;
    // A name of its own beside the file: a link left there by someone else is
    // not followed, and a file left by an earlier crash is written anew.
    const fs::path p(path);
    const std::string fresh = (p.parent_path() / ("." + p.filename().string() + ".new")).string();
    const int fd = ::open(fresh.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC,
                          static_cast<mode_t>(old->mode));
    if (fd < 0) return fail(errno);
    // The permissions as they were, whatever the umask took of them.
    bool ok = ::fchmod(fd, static_cast<mode_t>(old->mode)) == 0 && writeAll(fd, content) &&
              ::fsync(fd) == 0;
    int e = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        e = errno;
    }
    if (ok && beforeRename) beforeRename();
    if (ok && ::rename(fresh.c_str(), path.c_str()) != 0) {
        ok = false;
        e = errno;
    }
    if (!ok) {
        ::unlink(fresh.c_str());
        return fail(e);
    }
    syncFolderOf(path);
    // A program that watches the file (inotify) sees a close after a write,
    // not a rename: opened for writing and closed, its bytes untouched.
    if (const int w = ::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC); w >= 0) ::close(w);
    return true;
}

bool canReplace(const std::string& path, std::string& error) {
    if (!replaceable(path, error)) return false;
    const fs::path folder = fs::path(path).parent_path();
    if (::access(path.c_str(), W_OK) != 0 ||
        ::access((folder.empty() ? fs::path(".") : folder).c_str(), W_OK | X_OK) != 0) {
        error = std::strerror(errno);
        return false;
    }
    return true;
}

} // namespace velmora::platform
