#pragma once
// A colour as the core names it: red, green and blue, 0..255 each.

namespace velmora {

struct Rgb {
    int r = 0, g = 0, b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

} // namespace velmora
