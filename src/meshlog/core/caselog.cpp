/*
 * Finds a case folder's files whose names start with log.snappyHexMesh, orders them by
 * modification time (newest first), and reads each whole through ByteSource. Each log's line
 * breaks are normalised, and the first log holding a layer-obtained table is returned from the
 * start of its last such table. A read error only matters if no later log succeeds. In that case
 * the first such error becomes the message; otherwise the message says no log holds a table.
 */
#include "meshlog/core/caselog.h"

#include "common/core/bytesource.h"
#include "common/core/folderlisting.h"
#include "meshlog/core/layertable.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace velmora {

namespace {

constexpr std::string_view kLogPrefix = "log.snappyHexMesh";

// The whole file, decompressed when it is gzip; nullopt with `error` set when
// it cannot be opened or read.
std::optional<std::string> readLog(FileAccess& files, const std::string& path, std::string& error) {
    ByteSource in(path, files);
    std::string text;
    // Each pass takes whatever the source has buffered and moves past it. The loop ends at the end
    // of input or on an error, which ok() then reveals.
    while (in.ensure(1) > 0) {
        text.append(in.cur(), in.end());
        in.advance(static_cast<std::size_t>(in.end() - in.cur()));
    }
    if (!in.ok()) {
        error = in.error();
        return std::nullopt;
    }
    return text;
}

// The case's snappyHexMesh logs, newest first.
std::vector<std::pair<std::filesystem::file_time_type, std::string>>
meshLogsNewestFirst(FileAccess& files, const std::string& caseFolder) {
    std::vector<std::pair<std::filesystem::file_time_type, std::string>> logs;
    for (const FolderEntry& e : listFolder(caseFolder, files)) {
        if (!e.isFile || !e.name.starts_with(kLogPrefix)) continue;
        const auto stamp = fileStamp(e.path, files);
        // A log whose time stamp cannot be read is left out entirely.
        if (stamp) logs.emplace_back(stamp->modified, e.path.string());
    }
    std::sort(logs.begin(), logs.end(),
              [](const auto& a, const auto& b) { return a.first > b.first; });
    return logs;
}

} // namespace

CaseMeshLog readCaseMeshLog(const std::string& caseFolder, FileAccess& files) {
    CaseMeshLog out;
    const auto logs = meshLogsNewestFirst(files, caseFolder);
    if (logs.empty()) {
        out.message = "The case " + caseFolder + " holds no snappyHexMesh log (log.snappyHexMesh*)";
        return out;
    }
    std::string firstError;
    for (const auto& [modified, path] : logs) {
        std::string error;
        const auto raw = readLog(files, path, error);
        if (!raw) {
            // Only the first error is kept, and the remaining logs are still tried.
            if (firstError.empty()) firstError = error;
            continue;
        }
        std::string text = normaliseLineBreaks(*raw);
        const std::size_t start = lastLayerTableStart(text);
        // A log that reads fine but has no table is skipped in favour of older ones.
        if (start == std::string::npos) continue;
        out.path = path;
        out.text = text.substr(start);
        return out;
    }
    out.message = !firstError.empty()
                      ? firstError
                      : "No snappyHexMesh log of the case " + caseFolder + " holds a layer table";
    return out;
}

} // namespace velmora
