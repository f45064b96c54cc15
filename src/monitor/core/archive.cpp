/*
 * Moves a consumed result file into an archive folder under the first unused name.
 * archiveResultFile picks the name through firstFreeArchiveName, then tries a rename, through
 * ArchiveIo.rename when a test supplies one. Only a rename refused as a cross-device link falls to
 * copyThenRemove. That route streams the bytes, syncs them to the disk and compares the sizes
 * before it removes the source, deleting its own copy on any failure.
 */
#include "monitor/core/archive.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/core/files.h"

namespace fs = std::filesystem;

namespace velmora {

namespace {

// symlink_status rather than status: the link itself is tested, not its target.
bool occupied(const fs::path& p) {
    std::error_code ec;
    // A dangling link still occupies the name.
    return fs::exists(fs::symlink_status(p, ec));
}

ArchiveResult failed(std::string reason) {
    ArchiveResult r;
    r.error = std::move(reason);
    return r;
}

} // namespace

// n starts at 2, so stem "run" with run.csv and run-2.csv present tries run.csv, then run-2.csv,
// and returns run-3.csv.
std::string firstFreeArchiveName(const std::string& archiveDir, const std::string& stem) {
    const fs::path dir(archiveDir);
    std::string name = stem + ".csv";
    for (long n = 2; occupied(dir / name); ++n)
        name = stem + "-" + std::to_string(n) + ".csv";
    return name;
}

ArchiveResult copyThenRemove(const std::string& sourcePath, const std::string& targetPath,
                             const ArchiveIo& io) {
    std::error_code ec;
    // Taken before the copy, so the final check also catches a source that grew or shrank while it
    // was being copied.
    const auto sourceSize = fs::file_size(sourcePath, ec);
    if (ec) return failed(ec.message());

    std::FILE* in = std::fopen(sourcePath.c_str(), "rb");
    if (!in) return failed(std::strerror(errno));
    // "x": never overwrite a file that appeared under the chosen name.
    std::FILE* out = std::fopen(targetPath.c_str(), "wbx");
    if (!out) {
        const int err = errno;
        std::fclose(in);
        return failed(std::strerror(err));
    }

    std::string reason;
    std::uintmax_t copied = 0;
    char buffer[1 << 16];
    for (;;) {
        const std::size_t n = std::fread(buffer, 1, sizeof buffer, in);
        if (n > 0) {
            // Cleared so that a short write which sets no errno gets the fixed reason rather than
            // a stale one.
            errno = 0;
            const std::size_t written =
                io.write ? io.write(buffer, n, out) : std::fwrite(buffer, 1, n, out);
            if (written != n) {
                reason = errno ? std::strerror(errno) : "the copy was cut short";
                break;
            }
        }
        copied += n;
        // A read shorter than the buffer ends the loop, at the end of the file or on a read error;
        // ferror tells the two apart.
        if (n < sizeof buffer) {
            if (std::ferror(in)) reason = std::strerror(errno);
            break;
        }
    }
    // Synced only after a clean copy, so the size check and the removal of the source come after
    // the data is on the disk.
    if (reason.empty() && !platform::syncToDisk(out)) reason = std::strerror(errno);
    std::fclose(in);
    if (std::fclose(out) != 0 && reason.empty()) reason = std::strerror(errno);

    if (reason.empty()) {
        const auto targetSize = fs::file_size(targetPath, ec);
        if (ec)
            reason = ec.message();
        else if (targetSize != copied || copied != sourceSize)
            reason = "the archived copy has " + std::to_string(targetSize) + " bytes, the file " +
                     std::to_string(sourceSize);
    }
    // The source goes last; if its removal fails, the copy is deleted below, so the file is left
    // only at its original path.
    if (reason.empty() && !fs::remove(sourcePath, ec)) reason = ec ? ec.message() : "not removed";
    if (!reason.empty()) {
        fs::remove(targetPath, ec);
        return failed(reason);
    }
    ArchiveResult r;
    r.ok = true;
    r.archivedPath = targetPath;
    return r;
}

ArchiveResult archiveResultFile(const std::string& sourcePath, const std::string& archiveDir,
                                const std::string& stem, const ArchiveIo& io) {
    std::error_code ec;
    if (!fs::is_directory(archiveDir, ec))
        return failed(ec ? ec.message() : archiveDir + " is not a folder");
    const std::string target =
        (fs::path(archiveDir) / firstFreeArchiveName(archiveDir, stem)).string();
    if (io.rename)
        ec = io.rename(sourcePath, target);
    else
        fs::rename(sourcePath, target, ec);
    if (!ec) {
        ArchiveResult r;
        r.ok = true;
        r.archivedPath = target;
        return r;
    }
    // Only a move across file systems takes the copy route; any other refusal is reported with the
    // system's reason.
    if (ec != std::errc::cross_device_link) return failed(ec.message());
    return copyThenRemove(sourcePath, target, io);
}

} // namespace velmora
