#pragma once
// The system's calls on files and folders, in one place: everything above
// reads a case through FileAccess (common/core/fileaccess.h), whose local
// implementation is made of these. Failures leave the reason in errno.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::platform {

enum class Kind { file, folder, link, other };

struct Status {
    Kind kind = Kind::other;
    std::uint64_t size = 0;
    // With the fractions of a second the file system keeps.
    std::filesystem::file_time_type modified{};
    unsigned mode = 0; // the permission bits
};

// What `path` is, through links or (followLinks false) of the link itself;
// nullopt when it cannot be looked at.
std::optional<Status> status(const std::string& path, bool followLinks = true);

struct FolderItem {
    std::string name;
    Kind kind = Kind::other; // of the entry itself: a link is a link
};
// The entries of `folder` in the system's order; nullopt when it cannot be read
// (an entry that vanishes while it is read is left out).
std::optional<std::vector<FolderItem>> readFolder(const std::string& folder);

// A file opened for reading (-1 when it cannot be); closed with closeFile.
int openForReading(const std::string& path);
std::optional<Status> statusOf(int fd);
// Up to n bytes at `offset`: the count read, 0 at the end, -1 on an error.
std::ptrdiff_t readAt(int fd, char* to, std::size_t n, std::uint64_t offset);
// Up to n bytes from where the last read ended (a pipe, a device).
std::ptrdiff_t readNext(int fd, char* to, std::size_t n);
void closeFile(int fd);

// Flushes `f` and waits until the system has its bytes on the disk.
bool syncToDisk(std::FILE* f);

// Replaces the file at `path` by `content`: a new file is written beside it
// with the old one's permissions, put on the disk and renamed over it, so a
// crash at any point leaves the old file or the new one whole. A link is
// refused, not replaced (nor the file it points to). `beforeRename`, when set,
// runs once the new file is on the disk (a test stops there). False with the
// reason in `error`.
bool replaceFile(const std::string& path, std::string_view content, std::string& error,
                 const std::function<void()>& beforeRename = nullptr);
// Whether replaceFile could replace `path` now (a plain file, not a link, that
// this user may write, in a folder this user may write); why not in `error`.
bool canReplace(const std::string& path, std::string& error);

} // namespace velmora::platform
