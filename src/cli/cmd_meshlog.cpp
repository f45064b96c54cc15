// velmora-cli meshlog FILE|CASE [--most N]: the layer analysis of a log as it
// would be pasted, or of a case's snappyHexMesh log. Prints the panel text after
// the analysis and writes the analysis file into the current folder.
#include "cli/clicommon.h"
#include "cli/clihelp.h"
#include "common/core/textfile.h"
#include "meshlog/core/caselog.h"
#include "meshlog/core/layertable.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

namespace velmora::cli {

namespace {

int usageError() {
    return wrongUsage("meshlog");
}

int rejected(const std::string& message) {
    std::fwrite(message.data(), 1, message.size(), stderr);
    std::fputc('\n', stderr);
    return 1;
}

} // namespace

int runMeshlog(int argc, char** argv) {
    std::optional<std::string> file;
    std::optional<std::string> most;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--most") == 0) {
            if (most || i + 1 >= argc) return usageError();
            most = argv[++i];
        } else if (argv[i][0] == '-' && argv[i][1] != '\0') {
            return usageError();
        } else {
            if (file) return usageError();
            file = argv[i];
        }
    }
    if (!file) return usageError();

    std::error_code isFolderError;
    std::optional<std::string> text;
    if (std::filesystem::is_directory(*file, isFolderError)) {
        CaseMeshLog log = readCaseMeshLog(*file);
        if (log.path.empty()) return rejected(log.message);
        text = std::move(log.text);
    } else {
        std::string error;
        text = readWholeFile(*file, &error);
        if (!text) return rejected("Can not read " + *file + ": " + error);
    }

    // One answer only: the given number, else the best guess offered as default.
    bool answered = false;
    const AskMostLayers ask = [&](const std::string&,
                                  const std::string& defaultAnswer) -> std::optional<std::string> {
        if (answered) return std::nullopt;
        answered = true;
        return most ? *most : defaultAnswer;
    };
    const LayerAnalysis a = analyseMeshLog(*text, ask, {}, systemSeparators());
    if (a.state == LayerAnalysisState::Stopped) return rejected(a.message);

    std::fwrite(a.shownText.data(), 1, a.shownText.size(), stdout);
    std::fflush(stdout);
    if (a.state != LayerAnalysisState::Complete) return 0;

    std::error_code ec;
    const std::string folder = std::filesystem::current_path(ec).string();
    if (ec) return rejected("Can not tell the current folder: " + ec.message());
    const LayerSaveOutcome saved = saveLayerAnalysis(a, folder);
    if (!saved.saved) return rejected(saved.message);
    return 0;
}

} // namespace velmora::cli
