#pragma once
// Every read of a case or of a followed file goes through a FileAccess: the
// local one reads this machine's files, another may read them elsewhere, and a
// test puts in one whose files change or fail where real ones hardly would.
// Failures leave the reason in errno (EIO when there is no better one), so
// that every caller words it as the system's own.
//
// Times keep the fractions of a second the local file system keeps; another
// implementation may give whole seconds, so nothing depends on more.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

using FileTime = std::filesystem::file_time_type;

enum class FileKind { file, folder, other };

struct FileInfo {
    FileKind kind = FileKind::other;
    std::uint64_t size = 0;
    FileTime modified{};
};

struct FolderItem {
    std::string name;
    FileKind kind = FileKind::other; // through a link
    bool link = false;               // a link, whose kind may change without the folder
    // Filled only when the listing was asked for them.
    std::uint64_t size = 0;
    FileTime modified{};
};

// A file open for reading.
class OpenFile {
  public:
    virtual ~OpenFile() = default;
    // Up to n bytes at `offset` into `to`: the count read (short only at the
    // end), 0 at the end, -1 on an error. Two threads may read at once. A file
    // that cannot seek (a pipe) is read forwards and the offset is ignored.
    virtual std::ptrdiff_t readAt(std::uint64_t offset, char* to, std::size_t n) = 0;
    // The file as it is now; nullopt when it cannot be looked at.
    virtual std::optional<FileInfo> info() = 0;
};

class FileAccess {
  public:
    FileAccess();
    virtual ~FileAccess() = default;
    FileAccess(const FileAccess&) = delete;
    FileAccess& operator=(const FileAccess&) = delete;

    // What `path` is (through links); nullopt when it cannot be looked at.
    virtual std::optional<FileInfo> look(const std::string& path) = 0;
    // The entries of `folder` in no particular order, with their sizes and
    // times when `stamps` (a listing of names and kinds can be cheaper);
    // nullopt when the folder cannot be read.
    virtual std::optional<std::vector<FolderItem>> list(const std::string& folder, bool stamps) = 0;
    // Null when the file cannot be opened.
    virtual std::unique_ptr<OpenFile> open(const std::string& path) = 0;
    // Replaces the file at `path` by `content`, whole or not at all: a new
    // file beside it with the old one's permissions, renamed over it. A
    // symbolic link is refused. False with the reason in `error`.
    virtual bool replace(const std::string& path, std::string_view content, std::string& error) = 0;
    // Whether replace() could replace `path` now, changing nothing; why not in
    // `error`. A file system that cannot tell says no.
    virtual bool canReplace(const std::string& path, std::string& error);

    // Unique among all FileAccess objects of the process, for what is kept
    // between calls (a folder's listing) to stay with the files it came from.
    std::uint64_t id() const { return id_; }

  private:
    std::uint64_t id_;
};

// This machine's files.
FileAccess& localFiles();

// Whether `path` exists, is a regular file, is a folder (through links).
bool exists(FileAccess& files, const std::string& path);
bool isFile(FileAccess& files, const std::string& path);
bool isFolder(FileAccess& files, const std::string& path);

// Reads up to n bytes at `offset`, again after a short count until the file
// ends: the count read, or -1 on an error.
std::ptrdiff_t readFully(OpenFile& f, std::uint64_t offset, char* to, std::size_t n);

// The local implementation with a step of its own between the new file's
// write and its rename, where a test stops a replacement short.
class LocalFileAccess : public FileAccess {
  public:
    explicit LocalFileAccess(std::function<void()> beforeRename = nullptr)
        : beforeRename_(std::move(beforeRename)) {}
    std::optional<FileInfo> look(const std::string& path) override;
    std::optional<std::vector<FolderItem>> list(const std::string& folder, bool stamps) override;
    std::unique_ptr<OpenFile> open(const std::string& path) override;
    bool replace(const std::string& path, std::string_view content, std::string& error) override;
    bool canReplace(const std::string& path, std::string& error) override;

  private:
    std::function<void()> beforeRename_;
};

} // namespace velmora
