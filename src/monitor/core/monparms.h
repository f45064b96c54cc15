#pragma once
// The monitoring parameters as the panel holds them: seven box texts (as typed,
// with the locale's decimal separator) and the minimise flag. The file
// MonParms.txt keeps them between runs with "." as decimal separator.

#include "common/core/numbertext.h"
#include "series/core/monitordata.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace velmora {

// The texts of MAitsTB, PEitsTB and pTB(0)..pTB(4).
struct MonitorBoxTexts {
    std::string maIters;               // MAitsTB
    std::string orsiIters;             // PEitsTB
    std::array<std::string, 5> ranges; // pTB(0)..pTB(4), percent, smallest first
};

struct MonParmsTexts {
    MonitorBoxTexts boxes;
    int minWhileMon = 1; // check box state: 0 unticked, 1 ticked
};

// The texts the panel is designed with: 50, 500, 1, 2, 4, 8, 16 (minimise unticked).
MonParmsTexts monParmsDesignTexts();
// What the panel shows when MonParms.txt cannot be read: 50, 500, 1, 1.8, 3.2,
// 5.7, 10 with the locale's separator, minimise ticked.
MonParmsTexts monParmsDefaults(const Separators& sep);

// Reads MonParms.txt over `current` (what the panel holds before reading): lines
// 1 to 7 replace the box texts in order, each with its first "." turned into the
// locale's separator; line 8, a number rounded to an integer, is the minimise
// state. A shorter file leaves the remaining values as they are in `current`.
// A file that cannot be read, or a line 8 that is not 0, 1 or 2, gives the defaults.
MonParmsTexts readMonParms(const std::string& path, const MonParmsTexts& current,
                           const Separators& sep);

// The eight lines of MonParms.txt for the given texts (first locale separator
// back to "."); the caller writes them with CR LF.
std::array<std::string, 8> monParmsLines(const MonParmsTexts& texts, const Separators& sep);

// The check APPLY and the results header run before the values are used.
// Returns "" when they may be applied, otherwise the message to show: a box that
// does not read as a number ("0" followed by its text), percentages that do not
// increase from top to bottom, a moving-average window below 2 or beyond 16 bits,
// an ORSI window that does not read as a number or exceeds 16383.
std::string validateMonParams(const MonitorBoxTexts& boxes, const Separators& sep);

// The parameters as APPLY takes them from the boxes: the windows rounded to
// whole iterations, the ranges as fractions (percent / 100) in single precision.
struct MonitorParameters {
    std::int16_t maIters = 0;
    std::int16_t orsiIters = 0;
    std::array<float, 5> fractions{};
};
// nullopt when the check above refuses the boxes.
std::optional<MonitorParameters> parametersToApply(const MonitorBoxTexts& boxes,
                                                   const Separators& sep);
// True when the boxes give exactly the parameters applied last to `data`, by
// APPLY's rule: "50.4" is the window 50; boxes the check refuses never are.
bool areAppliedParameters(const MonitorBoxTexts& boxes, const MonitorData& data,
                          const Separators& sep);

// The largest ORSI window the analysis accepts.
constexpr int maxOrsiIters = 16383;

} // namespace velmora
