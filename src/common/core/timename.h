#pragma once
// OpenFOAM names its time folders by their time ("0", "282", "0.005", "1e-05").

#include <optional>
#include <string>

namespace velmora {

// The time a folder name stands for: the whole name must be one finite number
// ("nan", "inf" and names with anything after the number are no times).
std::optional<double> timeFolderValue(const std::string& name);

} // namespace velmora
