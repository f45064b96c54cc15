/*
 * Builds a saved picture's file name: each part has its unusual characters replaced, then the
 * parts are joined and the extension added.
 */
#include "results/core/picturename.h"

namespace velmora {

namespace {
std::string plain(const std::string& text) {
    std::string out = text;
    for (char& c : out) {
        const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                          (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.';
        if (!keep) c = '_';
    }
    return out;
}
} // namespace

std::string pictureFileName(const std::string& stem, const std::string& seriesName) {
    std::string name = plain(stem);
    // The underscore joins only when the stem left something, so an empty stem with series "a b"
    // gives "a_b", not "_a_b".
    if (!seriesName.empty()) name += (name.empty() ? "" : "_") + plain(seriesName);
    return (name.empty() ? std::string("plot") : name) + ".png";
}

} // namespace velmora
