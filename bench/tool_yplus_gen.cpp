// Writes a realistic y+ CSV file: tool_yplus_gen OUT FACES [SEED]
#include "histogram_yplusgen.h"

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fputs("usage: tool_yplus_gen OUT FACES [SEED]\n", stderr);
        return 2;
    }
    // atoll gives 0 for a FACES that is not a number, and a count of 0 or below skips the loop, so
    // such a file holds only the header.
    const long long faces = std::atoll(argv[2]);
    const unsigned long long seed = argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 1;
    std::FILE* f = std::fopen(argv[1], "wb");
    if (!f) {
        std::perror(argv[1]);
        return 1;
    }
    velmora::bench::YPlusLines gen(seed);
    std::string block = velmora::bench::YPlusLines::header();
    for (long long i = 0; i < faces; ++i) {
        gen.append(block);
        // The text is written out each time it passes 4 << 20 = 4,194,304 bytes, so memory stays
        // near one block whatever FACES is.
        if (block.size() > (std::size_t{4} << 20)) {
            std::fwrite(block.data(), 1, block.size(), f);
            block.clear();
        }
    }
    // The rest, never empty, since at least the header is in it.
    std::fwrite(block.data(), 1, block.size(), f);
    // The exit status rests on fclose alone.
    return std::fclose(f) == 0 ? 0 : 1;
}
