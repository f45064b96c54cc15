#pragma once
// The input of the case reader's fuzz target: byte 0 says which files are
// gzip-compressed (bit k for part k), then the four files of a case, boundary,
// faces, points and the yPlus field, separated by kFoamCaseSeparator.

#include <string>
#include <string_view>
#include <vector>

namespace velmora::fuzz {

inline constexpr std::string_view kFoamCaseSeparator = "\n#@#\n";
inline constexpr const char* kFoamCaseFiles[] = {
    "constant/polyMesh/boundary", "constant/polyMesh/faces", "constant/polyMesh/points", "1/yPlus"};

inline std::vector<std::string_view> splitFoamCaseInput(std::string_view text) {
    std::vector<std::string_view> parts;
    while (parts.size() < 3) {
        const auto at = text.find(kFoamCaseSeparator);
        if (at == std::string_view::npos) break;
        parts.push_back(text.substr(0, at));
        text.remove_prefix(at + kFoamCaseSeparator.size());
    }
    parts.push_back(text);
    return parts;
}

inline std::string joinFoamCaseInput(unsigned char flags, const std::vector<std::string>& files) {
    std::string s(1, static_cast<char>(flags));
    for (std::size_t i = 0; i < files.size(); ++i)
        s += (i ? std::string(kFoamCaseSeparator) : std::string()) + files[i];
    return s;
}

} // namespace velmora::fuzz
