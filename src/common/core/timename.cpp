#include "common/core/timename.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace velmora {

std::optional<double> timeFolderValue(const std::string& name) {
    double v = 0;
    const char* b = name.data();
    const char* e = b + name.size();
    const auto r = std::from_chars(b, e, v);
    if (r.ec != std::errc() || r.ptr != e || !std::isfinite(v)) return std::nullopt;
    return v;
}

} // namespace velmora
