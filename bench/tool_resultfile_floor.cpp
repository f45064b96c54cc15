// Whole-process parse floor of a result file (see resultfile_floor.h):
//   tool_resultfile_floor FILE
// Prints the row count and the sum of column 2 so the work cannot be skipped.
#include "resultfile_floor.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("Usage: tool_resultfile_floor FILE\n", stderr);
        return 2;
    }
    const auto r = bench::parseFloor(argv[1]);
    if (r.sums.empty()) {
        std::perror(argv[1]);
        return 1;
    }
    std::printf("%ld rows, column 2 sums to %.17g\n", r.rows, r.sums[1]);
    return 0;
}
