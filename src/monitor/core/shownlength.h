#pragma once
// Lengths and positions in the results text are counted in characters as the
// results window shows them: one per UTF-8 code point, so CR LF counts two.

#include <cstdint>
#include <string_view>

namespace velmora {

inline std::int32_t shownLength(std::string_view text) {
    std::int32_t n = 0;
    for (const char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    return n;
}

} // namespace velmora
