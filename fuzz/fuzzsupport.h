#pragma once
// What every fuzz target shares: a scratch file for the readers that take a
// path, the check for texts of non-finite numbers, and a failing check that
// libFuzzer reports as a crash with the input that caused it.

#include "common/core/numbertext.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <unistd.h>

namespace velmora::fuzz {

inline const Separators kDot{".", ","};
inline const Separators kComma{",", "."};

[[noreturn]] inline void failed(const char* what, std::string_view detail = {}) {
    std::fprintf(stderr, "fuzz check failed: %s [%.*s]\n", what,
                 static_cast<int>(detail.size() > 400 ? 400 : detail.size()), detail.data());
    std::abort();
}

inline void check(bool ok, const char* what, std::string_view detail = {}) {
    if (!ok) failed(what, detail);
}

inline bool sameBits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// True when `text` holds "nan" or "inf" in any case: what a non-finite double
// turns into in C++, and "Infinity" / "NaN" as other runtimes write them.
inline bool hasNonFiniteText(std::string_view text) {
    auto lower = [](char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); };
    for (std::size_t i = 0; i + 3 <= text.size(); ++i) {
        const char a = lower(text[i]), b = lower(text[i + 1]), c = lower(text[i + 2]);
        if ((a == 'n' && b == 'a' && c == 'n') || (a == 'i' && b == 'n' && c == 'f')) return true;
    }
    return false;
}

// A file of this process under the temporary folder, one for each name,
// rewritten for every input.
inline const std::string& scratchPath(const char* name) {
    static std::map<std::string, std::string> paths; // nodes stay put: references hold
    std::string& path = paths[name];
    if (path.empty()) {
        const char* dir = std::getenv("TMPDIR");
        path = std::string(dir && *dir ? dir : "/tmp") + "/velmora-fuzz-" +
               std::to_string(static_cast<long>(getpid())) + "-" + name;
    }
    return path;
}

inline const std::string& writeScratch(const char* name, std::string_view bytes) {
    const std::string& path = scratchPath(name);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    check(f != nullptr, "scratch file cannot be written", path);
    if (!bytes.empty())
        check(std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size(),
              "scratch file short write", path);
    std::fclose(f);
    return path;
}

} // namespace velmora::fuzz
