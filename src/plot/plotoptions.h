#pragma once
// The command line of velmora-cli plot, read without touching any file.

#include "cli/clicommon.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace velmora::cli {

struct PlotOptions {
    std::string source;
    std::string png;
    // --column: a whole number is the column's number, anything else its title.
    std::optional<int> columnNumber;
    std::optional<std::string> columnTitle;
    std::optional<std::int32_t> cursor;
    std::optional<std::pair<std::int32_t, std::int32_t>> view; // FIRST < LAST
    std::optional<std::pair<int, int>> size;                   // pixels, each 1..kMaxPictureSide
    // --log: the vertical axis in decades; without it, the axis the window
    // starts with for the source (decades for a solver log's residuals).
    bool logAxis = false;
};

// The largest side of a picture, in pixels.
constexpr int kMaxPictureSide = 16384;

// Reads argv[0..argc) into `out`, the parameter options into `boxes`. False for
// wrong usage: an unknown or repeated option, a missing value, SOURCE or
// --png, a number that is not whole and finite, --view FIRST not below LAST,
// a --size side outside 1..kMaxPictureSide.
bool readPlotOptions(int argc, char** argv, MonitorBoxTexts& boxes, const Separators& sep,
                     PlotOptions& out);

// The usage line of the command on standard error; returns 2.
int plotUsageError(const std::string& why = {});

} // namespace velmora::cli
