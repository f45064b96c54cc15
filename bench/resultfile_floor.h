#pragma once
// The parse floor of a result file: one pass of std::from_chars over every
// field, reading the file through one reused 1 MiB buffer and summing per
// column. No line count, no storage, no checks beyond what from_chars does, and
// almost no fresh memory to touch: what ingestion is measured against.
#include <charconv>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace bench {

struct FloorResult {
    long rows = 0;
    std::vector<double> sums;
};

inline FloorResult parseFloor(const std::string& path) {
    FloorResult out;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return out;
    out.sums.assign(32, 0.0);
    const std::size_t cap = std::size_t(1) << 20;
    auto buf = std::make_unique_for_overwrite<char[]>(cap);
    std::size_t have = 0;
    bool header = true;
    for (;;) {
        const std::size_t n = std::fread(buf.get() + have, 1, cap - have, f);
        have += n;
        const bool eof = n == 0;
        if (have == 0) break;
        // Whole lines only; the rest moves to the front for the next read.
        const char* end = buf.get() + have;
        const char* last = end;
        if (!eof) {
            while (last != buf.get() && last[-1] != '\n')
                --last;
            if (last == buf.get()) break; // a line longer than the buffer: not a result file
        }
        const char* p = buf.get();
        while (p < last) {
            if (header) {
                while (p != last && *p != '\n')
                    ++p;
                if (p != last) ++p;
                header = false;
                continue;
            }
            std::size_t k = 0;
            for (;;) {
                double v = 0;
                const auto r = std::from_chars(p, last, v);
                p = r.ptr;
                if (k < out.sums.size()) out.sums[k] += v;
                ++k;
                if (p == last || *p != ',') break;
                ++p;
            }
            while (p != last && (*p == '\r' || *p == '\n'))
                ++p;
            ++out.rows;
        }
        have = static_cast<std::size_t>(end - last);
        std::memmove(buf.get(), last, have);
        if (eof) break;
    }
    std::fclose(f);
    return out;
}

} // namespace bench
