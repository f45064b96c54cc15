/*
 * Holds the shared parts of SeriesSource: the reread path of a look, the row bookkeeping of an
 * appending look, and the growth room of followed series. It also holds the search that gathers a
 * path's sources, where findSources puts the function-object sources first and the solver logs
 * after them as one source more.
 */
#include "monitor/core/seriessource.h"

#include "monitor/core/fosource.h"
#include "monitor/core/solverlog.h"
#include "monitor/core/solverlogsource.h"
#include "monitor/core/sourceregistry.h"

#include <algorithm>
#include <filesystem>
#include <limits>
#include <utility>

namespace velmora {

namespace fs = std::filesystem;

SourceLook SeriesSource::readAgain(SourceLook out, MonitorData& data, const Separators& sep) {
    // When the caller does whole reads, data is not touched and the result is mustReread.
    // Otherwise the source reads itself whole, and its result decides between reread and failed.
    if (wholeReadsByCaller()) {
        out.kind = SourceLook::mustReread;
        return out;
    }
    const SourceReadResult r = read(data, sep);
    out.kind = r.ok ? SourceLook::reread : SourceLook::failed;
    out.message = r.message;
    return out;
}

void SeriesSource::growRows(MonitorData& data, std::int32_t after) {
    // Columns here are numbered from 1 to columnCount.
    for (int k = 1; k <= data.columnCount; ++k)
        data.rawSeries.resizeColumn(k, after);
}

std::int32_t growthRoomFor(std::int32_t rows) {
    // Computed in 64 bits so the doubling cannot overflow: 1000 rows give 6096, and a result past
    // the int32 limit is clamped to it.
    const std::int64_t room = std::int64_t{rows} * 2 + 4096;
    return static_cast<std::int32_t>(
        std::min<std::int64_t>(room, std::numeric_limits<std::int32_t>::max()));
}

SourceLook SeriesSource::appended(SourceLook out, MonitorData& data, std::int32_t after) {
    // rowCount and rowsRead both move to after; added counts from the look's before, so a before
    // of 100 and an after of 130 give 30.
    data.rowCount = after;
    data.rowsRead = after;
    out.kind = SourceLook::appended;
    out.added = after - out.before;
    return out;
}

// The function-object sources under the path, and the solver logs of a case
// (or the log given) as one source more.
SourcesFound findSources(const std::string& path, FileAccess& files) {
    SourcesFound out;
    const fs::path p(path);
    // A file with a solver log name is followed as that one log, and no function-object search is
    // made under it.
    const bool logFile = isFile(files, path) && isSolverLogName(p.filename().string());
    if (!logFile) {
        FoSourcesFound found = findFoSources(path, files);
        out.message = std::move(found.message);
        for (FoSource& s : found.sources)
            out.sources.push_back(std::make_unique<FoSource>(std::move(s)));
    }
    auto logs = std::make_unique<SolverLogSource>();
    if (logFile)
        *logs = SolverLogSource({path}, path, files);
    else if (isFolder(files, path) && isCaseFolder(path, files))
        *logs = SolverLogSource::ofCase(path, files);
    if (!logs->empty()) {
        out.sources.push_back(std::move(logs));
        // Once logs are found, the search's message about why none was found no longer applies.
        out.message.clear();
    }
    return out;
}

} // namespace velmora
