/*
 * Text is split into lines, cut short for messages, read whole and written whole. splitLines
 * treats CR LF, LF and CR alike as line ends. readWholeFile collects the file in 64 KiB reads.
 * writeWholeFile writes to the path plus ".part" and renames that file onto the path only after
 * the write and the close have both succeeded. writeLinesCrLf joins the lines with CR LF and
 * writes them through writeWholeFile. Each failure puts strerror of the errno it saw into `error`,
 * when one is given.
 */
#include "common/core/textfile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

namespace velmora {

std::vector<std::string> splitLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '\r' && c != '\n') continue;
        lines.emplace_back(text.substr(start, i - start));
        // A CR that is directly followed by an LF is one line end, so "a\r\nb" gives two lines and
        // not an empty third between them.
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    // Text after the last line end is the final line. When the text ends with a line end, start
    // equals its size and no empty line is added: "a\nb" gives {"a", "b"}, "a\n" gives {"a"} and
    // "" gives none.
    if (start < text.size()) lines.emplace_back(text.substr(start));
    return lines;
}

std::string echoedText(std::string_view text, std::size_t maxChars) {
    std::size_t chars = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A character starts at every byte that is not a UTF-8 continuation byte.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
        // For "héllo" with maxChars 2, "é" takes bytes 1 and 2. When i reaches 3, chars is already
        // 2, so the result is "hé...".
        if (chars == maxChars) return std::string(text.substr(0, i)) + "...";
        ++chars;
    }
    return std::string(text);
}

std::optional<std::string> readWholeFile(const std::string& path, std::string* error) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        if (error) *error = std::strerror(errno);
        return std::nullopt;
    }
    std::string data;
    char buf[1 << 16];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        data.append(buf, n);
    const bool failed = std::ferror(f) != 0;
    // errno is kept before fclose, which may change it.
    const int err = errno;
    std::fclose(f);
    if (failed) {
        if (error) *error = std::strerror(err);
        return std::nullopt;
    }
    return data;
}

bool writeWholeFile(const std::string& path, std::string_view content, std::string* error) {
    const std::string tmp = path + ".part";
    std::FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) {
        if (error) *error = std::strerror(errno);
        return false;
    }
    bool ok = std::fwrite(content.data(), 1, content.size(), f) == content.size();
    int err = errno;
    // fclose flushes buffered data, so a failed close also means an incomplete file. The errno of
    // an earlier failed write is kept.
    if (std::fclose(f) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (ok && std::rename(tmp.c_str(), path.c_str()) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        // Removes the incomplete temporary file, so only the target's old content stays.
        std::remove(tmp.c_str());
        if (error) *error = std::strerror(err);
    }
    return ok;
}

bool writeLinesCrLf(const std::string& path, const std::vector<std::string>& lines,
                    std::string* error) {
    std::string content;
    for (const auto& line : lines) {
        content += line;
        content += "\r\n";
    }
    return writeWholeFile(path, content, error);
}

} // namespace velmora
