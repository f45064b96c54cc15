#pragma once
// The kinds of data by the short names tests and tools give them ("force",
// "coeff", "resid"; any other name is no known kind).

#include "series/core/datakindword.h"

#include <optional>
#include <string>
#include <string_view>

namespace velmora {

inline std::optional<DataKind> dataKindNamed(std::string_view name) {
    for (DataKind k : {DataKind::forces, DataKind::coefficients, DataKind::residuals})
        if (dataKindWord(k) == name) return k;
    return std::nullopt;
}

inline std::string dataKindName(std::optional<DataKind> kind) {
    return kind ? std::string(dataKindWord(*kind)) : std::string();
}

} // namespace velmora
