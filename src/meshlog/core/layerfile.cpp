// The analysis file: named after the mesh identifier, the panel text plus a
// final line break.
#include "common/core/textfile.h"
#include "meshlog/core/layertable.h"

#include <filesystem>

namespace velmora {

// The name is the mesh identifier that readLayerTable builds, plus ".txt".
std::string layerAnalysisFileName(const LayerAnalysis& a) {
    return a.meshIdentifier + ".txt";
}

std::string layerAnalysisFileContent(const LayerAnalysis& a) {
    return a.meshLogText + "\r\n";
}

LayerSaveOutcome saveLayerAnalysis(const LayerAnalysis& a, const std::string& folder) {
    LayerSaveOutcome out;
    // Only a Complete analysis, one that has passed settleMostLayers, can be saved.
    if (a.state != LayerAnalysisState::Complete) {
        out.message = "There is no finished layer analysis to save.";
        return out;
    }
    const std::string name = layerAnalysisFileName(a);
    // An empty folder leaves the bare name, which is resolved against the working directory.
    out.path = folder.empty() ? name : (std::filesystem::path(folder) / name).string();
    std::string error;
    // On failure, saved stays false and the message carries the full path and the writer's error.
    if (!writeWholeFile(out.path, layerAnalysisFileContent(a), &error)) {
        out.message =
            "Could not save this Analysis and Mesh Log excerpt as " + out.path + "\r\n\r\n" + error;
        return out;
    }
    out.saved = true;
    out.message =
        "Saved this Analysis and Mesh Log excerpt as " + name + "\r\n\r\nIn folder: " + folder;
    return out;
}

} // namespace velmora
