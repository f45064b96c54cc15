#pragma once
// velmora-cli report CASE [--out FILE.html] [--time T] [--ma N --orsi N --pct A B C D E]:
// one self-contained HTML page of the case (y+ histogram, layer analysis,
// each source's plot and results table, the run's state). Nothing is written
// into the case.
#include <string>

namespace velmora::cli {

// Run by velmora-plot for velmora-cli report; the exit code: 0 something was
// reported, 1 nothing could be (or the page could not be written), 2 wrong usage.
int runReport(const std::string& settingsFolder, int argc, char** argv);

} // namespace velmora::cli
