#pragma once
// Text files as the program reads and writes them: any line end (CR LF, LF or
// CR) on reading, CR LF on writing.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// Splits a text at CR LF, LF or CR. A line end at the very end does not start an
// extra empty line.
std::vector<std::string> splitLines(std::string_view text);

// The whole file as bytes, or nullopt when it cannot be opened or read
// (`error` then holds the system's reason).
std::optional<std::string> readWholeFile(const std::string& path, std::string* error = nullptr);

// Writes `content` to `path` through a temporary file in the same folder that
// replaces the old file only once it is complete, so a failed write never
// leaves a half-written file. Returns false (with the reason in `error`) on failure.
bool writeWholeFile(const std::string& path, std::string_view content,
                    std::string* error = nullptr);

// The most characters of a file's own text (a header line, a table row) that a
// message repeats: enough to recognise the line, short enough for a message box
// when a hostile file holds a line of megabytes.
constexpr std::size_t kEchoedTextChars = 200;

// `text` as a message repeats it: whole when it has at most `maxChars`
// characters (UTF-8 code points), otherwise its first `maxChars` characters
// followed by "...". Never cuts a character in two.
std::string echoedText(std::string_view text, std::size_t maxChars = kEchoedTextChars);

// Writes every line followed by CR LF.
bool writeLinesCrLf(const std::string& path, const std::vector<std::string>& lines,
                    std::string* error = nullptr);

} // namespace velmora
