#pragma once
// The case folder followed last, kept in a file of its own in the program's
// folder (LastCase.txt: one line, the folder's path, CR LF), so that the
// folder chooser offers it next time. The other settings files keep their
// formats.

#include <string>

namespace velmora {

inline constexpr const char* kLastCaseFileName = "LastCase.txt";

// The folder named in the file at `path`; "" when the file is missing,
// unreadable or empty.
std::string readLastCase(const std::string& path);

// Writes `folder` as the file's one line; false (with the reason in `error`)
// when it cannot be written.
bool writeLastCase(const std::string& path, const std::string& folder,
                   std::string* error = nullptr);

} // namespace velmora
