#pragma once
// The file name offered when the plot is saved as a picture.

#include <string>

namespace velmora {

// "<stem>_<series>.png" (the data set's stem, the series drawn), or
// "<stem>.png" without a series name, "plot.png" without either. Characters
// other than ASCII letters, digits, "-", "_" and "." become "_", so a title
// such as "POx (N)" or a source named after a folder gives one plain name.
std::string pictureFileName(const std::string& stem, const std::string& seriesName);

} // namespace velmora
