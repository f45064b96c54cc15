#pragma once
// Archiving of consumed result files into OldCSVs: the first free name
// <stem>.csv, <stem>-2.csv, <stem>-3.csv, ... (never "-1"), and a move that
// removes the original only once the archived copy is complete.

#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>
#include <system_error>

namespace velmora {

// The first of <stem>.csv, <stem>-2.csv, ... for which nothing (file, folder or
// link) exists in `archiveDir`. Returns the bare name.
std::string firstFreeArchiveName(const std::string& archiveDir, const std::string& stem);

struct ArchiveResult {
    bool ok = false;
    std::string archivedPath; // where the file now is (ok only)
    std::string error;        // the system's reason (not ok only)
};

// What archiving asks of the file system, replaceable so that tests can put
// faults in (a rename that is refused, a disk that fills up midway through a
// copy). Empty members use the system.
struct ArchiveIo {
    // Renames `from` to `to`; the error, or an empty one on success.
    std::function<std::error_code(const std::string& from, const std::string& to)> rename;
    // Writes `n` bytes to `out` as std::fwrite does: fewer than `n` is a
    // failure whose reason is in errno.
    std::function<std::size_t(const char* bytes, std::size_t n, std::FILE* out)> write;
};

// Moves `sourcePath` into `archiveDir` under firstFreeArchiveName. A rename
// where the file system allows it; across devices a copy that is flushed to the
// disk and checked for its size before the original is removed. On any failure
// the original stays where it was, untouched, and no partial copy is left.
ArchiveResult archiveResultFile(const std::string& sourcePath, const std::string& archiveDir,
                                const std::string& stem, const ArchiveIo& io = {});

// The copy route alone: copies `sourcePath` to `targetPath` (which must not
// exist), flushes it to the disk, compares its size with the bytes read and with
// the original, and only then removes the original. On failure the copy is
// removed again and the original kept.
ArchiveResult copyThenRemove(const std::string& sourcePath, const std::string& targetPath,
                             const ArchiveIo& io = {});

} // namespace velmora
