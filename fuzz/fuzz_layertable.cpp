// The layer-table analysis: the input's first line is the answer typed for the
// most layers per face, the rest the pasted log; its first byte also chooses
// the locale. The analysis must end in one of its states with sound figures:
// a finished one never divides by 0 or shows a non-finite number.
#include "fuzzsupport.h"
#include "meshlog/core/layertable.h"

#include <cmath>

using namespace velmora;
using namespace velmora::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const Separators& sep = data[0] & 1 ? kComma : kDot;
    const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::size_t cut = input.find('\n');
    const std::string answer(input.substr(0, cut == std::string_view::npos ? 0 : cut));
    const std::string_view pasted = cut == std::string_view::npos ? input : input.substr(cut + 1);

    int asked = 0;
    const AskMostLayers ask = [&](const std::string&,
                                  const std::string&) -> std::optional<std::string> {
        // The typed answer, then the default once, then no more answers.
        return ++asked == 1 ? std::optional<std::string>(answer) : std::nullopt;
    };
    const LayerAnalysis a = analyseMeshLog(pasted, ask, {}, sep);

    switch (a.state) {
    case LayerAnalysisState::Stopped:
        check(!a.message.empty(), "stopped without a message");
        break;
    case LayerAnalysisState::ExcerptOnly:
        check(a.rows.size() == 0, "an excerpt with rows");
        break;
    case LayerAnalysisState::AwaitingMostLayers:
        failed("still waiting for an answer after the question");
    case LayerAnalysisState::Complete: {
        check(a.faceTotal != 0 && a.mostLayers != 0 && a.mostLayers >= a.bestGuess,
              "a finished analysis with a zero total or too few layers");
        check(std::isfinite(a.avgLayersPerFace) && std::isfinite(a.perfectPercent),
              "a finished analysis with a non-finite figure");
        check(!hasNonFiniteText(a.analysisText), "non-finite number in the analysis",
              a.analysisText);
        const std::string name = layerAnalysisFileName(a);
        check(!name.empty() && name.find('/') == std::string::npos &&
                  name.find('\\') == std::string::npos,
              "analysis file name is not a plain name", name);
        check(!hasNonFiniteText(name), "non-finite number in the file name", name);
        const std::string content = layerAnalysisFileContent(a);
        check(content.find(a.analysisText) != std::string::npos,
              "analysis file does not hold the analysis");
        break;
    }
    }
    const std::size_t n = a.rows.size();
    check(a.rows.layerPatchNames.size() == n && a.rows.layerLayers.size() == n &&
              a.rows.layerFaceLayers.size() == n && a.rows.layerThicknessM.size() == n &&
              a.rows.layerThicknessPct.size() == n,
          "row columns of different lengths");
    return 0;
}
