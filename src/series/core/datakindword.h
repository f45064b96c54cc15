#pragma once
// The short word of each kind of data ("force", "coeff", "resid"): it tells
// sources of one folder apart in their names and labels.

#include "series/core/datakind.h"

#include <string_view>

namespace velmora {

constexpr std::string_view dataKindWord(DataKind kind) {
    switch (kind) {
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
