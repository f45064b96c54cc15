#pragma once
// Shared pieces of the headless front end.

#include "common/core/numbertext.h"

#include <string>

namespace velmora::cli {

// The system locale's separators, as the windows use them.
Separators systemSeparators();
// The folder that holds the executable, with a trailing separator.
std::string programFolder();

// The subcommands; each returns the process exit code (0 done, 1 input rejected,
// 2 wrong usage).
int runHistogram(int argc, char** argv);
int runMeshlog(int argc, char** argv);
int runAnalyze(int argc, char** argv);

} // namespace velmora::cli
