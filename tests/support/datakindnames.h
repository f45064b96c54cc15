#pragma once
// The kinds of data by the short names tests and tools give them ("force",
// "coeff", "resid"; any other name is no known kind).

#include "series/core/datakind.h"

#include <optional>
#include <string>
#include <string_view>

namespace velmora {

inline std::optional<DataKind> dataKindNamed(std::string_view name) {
    if (name == "force") return DataKind::forces;
    if (name == "coeff") return DataKind::coefficients;
    if (name == "resid") return DataKind::residuals;
    return std::nullopt;
}

inline std::string dataKindName(std::optional<DataKind> kind) {
    if (!kind) return {};
    switch (*kind) {
    case DataKind::forces:
        return "force";
    case DataKind::coefficients:
        return "coeff";
    case DataKind::residuals:
        break;
    }
    return "resid";
}

} // namespace velmora
