// The settings files beside the program: the input is the file, read as
// POIs-last.txt, POIs-defaults.txt and MonParms.txt; its first byte chooses the
// locale. What is restored, written back and read again must come back the same,
// and parameters that pass the check must be usable by the analysis.
#include "common/core/textfile.h"
#include "fuzzsupport.h"
#include "histogram/core/poifiles.h"
#include "monitor/core/monparms.h"
#include "stability/core/stability.h"

#include <cmath>

using namespace velmora;
using namespace velmora::fuzz;

namespace {

// Reads the input as POIs-last.txt, which must succeed exactly when the file has eight lines or
// more; a successful read is written to a second scratch file and read back, and its pois, folder
// and drive must match.
void poisLast(const std::string& path, const Separators& sep, std::size_t lines) {
    const auto last = readPoisLast(path, sep);
    check(last.has_value() == (lines >= 8), "POIs-last.txt read with the wrong number of lines");
    if (!last) return;
    const std::string& again = scratchPath("POIs-last-again.txt");
    std::string error;
    check(writePoisLast(again, *last, sep, &error), "POIs-last.txt cannot be written", error);
    const auto back = readPoisLast(again, sep);
    check(back && back->pois == last->pois && back->folder == last->folder &&
              back->drive == last->drive,
          "POIs-last.txt does not come back as written");
}

void monParms(const std::string& path, const Separators& sep) {
    const MonParmsTexts current = monParmsDesignTexts();
    // The same design texts go to both reads as the current values, so the first read and its
    // round trip start alike.
    const MonParmsTexts read = readMonParms(path, current, sep);
    check(read.minWhileMon >= 0 && read.minWhileMon <= 2, "minimise state out of range");
    const auto lines = monParmsLines(read, sep);
    const std::string& again = scratchPath("MonParms-again.txt");
    check(writeLinesCrLf(again, {lines.begin(), lines.end()}), "MonParms.txt cannot be written");
    const MonParmsTexts back = readMonParms(again, current, sep);
    // The minimise state is compared only as set or unset, so a stored 1 and 2 count as the same.
    check(back.boxes.maIters == read.boxes.maIters &&
              back.boxes.orsiIters == read.boxes.orsiIters &&
              back.boxes.ranges == read.boxes.ranges &&
              (back.minWhileMon != 0) == (read.minWhileMon != 0),
          "MonParms.txt does not come back as written");

    const std::string refusal = validateMonParams(read.boxes, sep);
    // Only the text before the first double quote is checked; with no quote, find gives npos and
    // substr keeps the whole message.
    check(!hasNonFiniteText(refusal.substr(0, refusal.find('"'))),
          "non-finite number in the check's message", refusal);
    // An empty message means the check accepted the boxes.
    if (!refusal.empty()) return;
    // Accepted values are the ones the analysis can take.
    const auto ma = roundToInt16(*boxNumber(read.boxes.maIters, sep));
    const auto orsi = roundToInt16(*boxNumber(read.boxes.orsiIters, sep));
    check(ma && *ma >= 2, "accepted moving-average window below 2");
    check(orsi && *orsi >= 0 && *orsi <= maxOrsiIters, "accepted ORSI window out of range");
    const auto th = BandThresholds::fromBoxTexts(read.boxes.ranges, sep);
    check(th.has_value(), "accepted ranges give no thresholds");
    // The five thresholds must each be finite and run t[0] <= t[1] <= … <= t[4].
    for (std::size_t k = 0; k < 5; ++k) {
        check(std::isfinite(th->t[k]), "accepted range is not finite");
        if (k > 0) check(th->t[k - 1] <= th->t[k], "accepted ranges do not increase");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    // The low bit of byte 0 picks the locale: 0x03 gives comma separators, 0x02 dot.
    const Separators& sep = data[0] & 1 ? kComma : kDot;
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::string& path = writeScratch("settings.txt", text);
    // This line count decides which reads must succeed: eight for POIs-last.txt, six for
    // POIs-defaults.txt.
    const std::size_t lines = splitLines(text).size();

    poisLast(path, sep, lines);
    const auto defaults = readPoisDefaults(path, sep);
    check(defaults.has_value() == (lines >= 6), "POIs-defaults.txt read with the wrong lines");
    monParms(path, sep);
    return 0;
}
