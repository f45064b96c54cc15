/*
 * Parses the plot command's arguments: each word is offered first to the shared parameter options,
 * then to the command's own options, and otherwise becomes the single SOURCE. Numbers pass through
 * wholeNumber, which also gates picture sizes; every rejection returns wrong usage rather than
 * printing a reason.
 */
#include "plot/plotoptions.h"
#include "cli/clihelp.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace velmora::cli {

namespace {

// A whole, finite number that fits 32 bits.
std::optional<std::int32_t> wholeNumber(const char* word) {
    const auto v = finiteNumber(word);
    // A floor equal to the value means whole, so 3.5 fails; the bounds check keeps the cast
    // defined.
    if (!v || std::floor(*v) != *v || *v < std::numeric_limits<std::int32_t>::min() ||
        *v > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(*v);
}

// "WxH" with both sides within 1..kMaxPictureSide.
std::optional<std::pair<int, int>> pictureSize(const char* word) {
    // Splits at the first x: "800x600" gives 800 and 600, while "x600" fails on the empty width.
    const char* x = std::strchr(word, 'x');
    if (!x) return std::nullopt;
    const std::string w(word, x);
    const auto width = wholeNumber(w.c_str());
    const auto height = wholeNumber(x + 1);
    if (!width || !height || *width < 1 || *height < 1 || *width > kMaxPictureSide ||
        *height > kMaxPictureSide)
        return std::nullopt;
    return std::pair{*width, *height};
}

// One option of the command's own at argv[i]: 1 taken, 0 not one of them, -1
// wrong usage.
int takeOwn(int argc, char** argv, int& i, PlotOptions& out) {
    const char* a = argv[i];
    const bool hasValue = i + 1 < argc;
    if (std::strcmp(a, "--png") == 0) {
        // A repeated --png, a missing value or an empty name is wrong usage.
        if (!out.png.empty() || !hasValue || argv[i + 1][0] == '\0') return -1;
        out.png = argv[++i];
    } else if (std::strcmp(a, "--column") == 0) {
        if (out.columnNumber || out.columnTitle || !hasValue) return -1;
        const char* v = argv[++i];
        // "7" becomes column number 7, "p" a title matched later against the column titles.
        if (const auto n = wholeNumber(v))
            out.columnNumber = *n;
        else
            out.columnTitle = v;
    } else if (std::strcmp(a, "--cursor") == 0) {
        if (out.cursor || !hasValue) return -1;
        out.cursor = wholeNumber(argv[++i]);
        if (!out.cursor) return -1;
    } else if (std::strcmp(a, "--view") == 0) {
        // --view takes two values, so argv[i + 2] must exist.
        if (out.view || i + 2 >= argc) return -1;
        const auto first = wholeNumber(argv[++i]);
        const auto last = wholeNumber(argv[++i]);
        // FIRST must be at least 0 and below LAST: 0 5 passes, 5 5 fails.
        if (!first || !last || *first < 0 || *first >= *last) return -1;
        out.view = std::pair{*first, *last};
    } else if (std::strcmp(a, "--log") == 0) {
        if (out.logAxis) return -1;
        out.logAxis = true;
    } else if (std::strcmp(a, "--size") == 0) {
        if (out.size || !hasValue) return -1;
        out.size = pictureSize(argv[++i]);
        if (!out.size) return -1;
    } else {
        return 0;
    }
    return 1;
}

} // namespace

bool readPlotOptions(int argc, char** argv, MonitorBoxTexts& boxes, const Separators& sep,
                     PlotOptions& out) {
    ParameterOptions params;
    for (int i = 0; i < argc; ++i) {
        int taken = params.take(argc, argv, i, boxes, sep);
        if (taken == 0) taken = takeOwn(argc, argv, i, out);
        if (taken < 0) return false;
        if (taken > 0) continue;
        const char* a = argv[i];
        // A lone "-" may be SOURCE; any other dash word or a second SOURCE is wrong usage.
        if ((a[0] == '-' && a[1] != '\0') || !out.source.empty()) return false;
        out.source = a;
    }
    // Both SOURCE and --png are required.
    return !out.source.empty() && !out.png.empty();
}

int plotUsageError(const std::string& why) {
    if (!why.empty()) printError("velmora-cli plot: " + why);
    return wrongUsage("plot");
}

} // namespace velmora::cli
