#include "histogram/core/poifiles.h"

#include "common/core/textfile.h"

#include <vector>

namespace velmora {

namespace {

std::optional<std::vector<std::string>> linesOf(const std::string& path, std::size_t atLeast) {
    const auto text = readWholeFile(path);
    if (!text) return std::nullopt;
    auto lines = splitLines(*text);
    // A short file yields nothing rather than a partial set. This check is what lets poisFrom
    // index six lines unguarded.
    if (lines.size() < atLeast) return std::nullopt;
    return lines;
}

PoiTexts poisFrom(const std::vector<std::string>& lines, const Separators& sep) {
    PoiTexts pois;
    for (std::size_t i = 0; i < pois.size(); ++i)
        pois[i] = fileToBoxText(lines[i], sep);
    return pois;
}

} // namespace

std::optional<PoisLast> readPoisLast(const std::string& path, const Separators& sep) {
    const auto lines = linesOf(path, 8);
    if (!lines) return std::nullopt;
    // The folder and drive are taken as stored, without any separator conversion.
    return PoisLast{poisFrom(*lines, sep), (*lines)[6], (*lines)[7]};
}

std::optional<PoiTexts> readPoisDefaults(const std::string& path, const Separators& sep) {
    const auto lines = linesOf(path, 6);
    if (!lines) return std::nullopt;
    return poisFrom(*lines, sep);
}

PoiTexts builtInPois(const Separators& sep) {
    // 0.1 is built with the locale's decimal separator, so it matches what a user would type: with
    // "," it gives "0,1".
    return {"0" + sep.decimal + "1", "1", "8", "20", "30", "300"};
}

bool writePoisLast(const std::string& path, const PoisLast& values, const Separators& sep,
                   std::string* error) {
    std::vector<std::string> lines;
    for (const auto& poi : values.pois)
        lines.push_back(boxToFileText(poi, sep));
    lines.push_back(values.folder);
    lines.push_back(values.drive);
    return writeLinesCrLf(path, lines, error);
}

} // namespace velmora
