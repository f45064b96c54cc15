#include "monitor/core/seriessource.h"

#include "monitor/core/fosource.h"
#include "monitor/core/solverlog.h"
#include "monitor/core/solverlogsource.h"

#include <filesystem>
#include <utility>

namespace velmora {

namespace fs = std::filesystem;

namespace {

bool isCaseFolder(const fs::path& p) {
    std::error_code ec;
    return fs::is_regular_file(p / "system" / "controlDict", ec) ||
           fs::is_directory(p / "postProcessing", ec);
}

} // namespace

// The function-object sources under the path, and the solver logs of a case
// (or the log given) as one source more.
SourcesFound findSources(const std::string& path) {
    SourcesFound out;
    std::error_code ec;
    const fs::path p(path);
    const bool logFile = fs::is_regular_file(p, ec) && isSolverLogName(p.filename().string());
    if (!logFile) {
        FoSourcesFound found = findFoSources(path);
        out.message = std::move(found.message);
        for (FoSource& s : found.sources)
            out.sources.push_back(std::make_unique<FoSource>(std::move(s)));
    }
    auto logs = std::make_unique<SolverLogSource>();
    if (logFile)
        *logs = SolverLogSource({path}, path);
    else if (fs::is_directory(p, ec) && isCaseFolder(p))
        *logs = SolverLogSource::ofCase(path);
    if (!logs->empty()) {
        out.sources.push_back(std::move(logs));
        out.message.clear();
    }
    return out;
}

} // namespace velmora
