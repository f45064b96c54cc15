/*
 * A time folder name must read wholly as one finite number.
 */
#include "common/core/timename.h"

#include "common/core/numbertext.h"

namespace velmora {

std::optional<double> timeFolderValue(const std::string& name) {
    return finiteNumber(name);
}

} // namespace velmora
