#include "cli/clicommon.h"

#include <cstdio>

namespace velmora::cli {

int runHistogram(int, char**) {
    std::fputs("velmora-cli histogram: not available in this build yet\n", stderr);
    return 2;
}

} // namespace velmora::cli
