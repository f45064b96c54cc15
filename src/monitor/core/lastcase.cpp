/*
 * Reads the followed case folder back as the file's first line, and writes it as the file's only
 * line.
 */
#include "monitor/core/lastcase.h"

#include "common/core/textfile.h"

namespace velmora {

std::string readLastCase(const std::string& path) {
    const auto text = readWholeFile(path);
    if (!text) return {};
    const auto lines = splitLines(*text);
    // Any lines after the first are ignored.
    return lines.empty() ? std::string() : lines.front();
}

bool writeLastCase(const std::string& path, const std::string& folder, std::string* error) {
    return writeLinesCrLf(path, {folder}, error);
}

} // namespace velmora
