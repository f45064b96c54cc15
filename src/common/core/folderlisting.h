#pragma once
// The entries of a folder, read again only when the folder changed. A watch
// looks at the same folders every few seconds (hundreds of them for a sweep of
// cases) and they seldom change: adding or removing an entry changes the
// folder's modification time, so an unchanged time means an unchanged listing.
// A time too close to the scan that read it is not trusted, since a change in
// the same tick of the file system's clock would leave it as it was.

#include "common/core/fileaccess.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace velmora {

struct FolderEntry {
    std::string name;
    std::filesystem::path path; // the folder's path with the name appended
    bool isFile = false;        // a regular file (through a link too)
    bool isFolder = false;      // a folder (through a link too)
};

using FolderEntries = std::vector<FolderEntry>;

// The entries of `folder` sorted by name; empty when it cannot be read. Safe
// to call from several threads at once.
FolderEntries listFolder(const std::filesystem::path& folder, FileAccess& files = localFiles());

// A file's size and modification time from one look at the file rather than
// one for each: a watch asks for both of every file it follows at every look.
struct FileStamp {
    std::uintmax_t size = 0;
    std::filesystem::file_time_type modified{};
};
// nullopt when the file cannot be looked at.
std::optional<FileStamp> fileStamp(const std::filesystem::path& file,
                                   FileAccess& files = localFiles());

} // namespace velmora
