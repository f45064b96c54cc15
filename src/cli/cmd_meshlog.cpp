#include "cli/clicommon.h"

#include <cstdio>

namespace velmora::cli {

int runMeshlog(int, char**) {
    std::fputs("velmora-cli meshlog: not available in this build yet\n", stderr);
    return 2;
}

} // namespace velmora::cli
