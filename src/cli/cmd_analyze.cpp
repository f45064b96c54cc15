#include "cli/clicommon.h"

#include <cstdio>

namespace velmora::cli {

int runAnalyze(int, char**) {
    std::fputs("velmora-cli analyze: not available in this build yet\n", stderr);
    return 2;
}

} // namespace velmora::cli
