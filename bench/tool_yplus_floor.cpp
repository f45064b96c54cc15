// The parse floor of the y+ histogram: one pass over the file in 2 MiB blocks,
// std::from_chars on both fields, the same sums and range counts, nothing else
// (no header check, no lenient fallback, no line-end variants beyond CR LF/LF).
// Usage: tool_yplus_floor FILE
#include <array>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <memory>

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    std::FILE* f = std::fopen(argv[1], "rb");
    if (!f) return 1;
    constexpr std::size_t kBlock = std::size_t{2} << 20;
    std::unique_ptr<char[]> buf(new char[kBlock + 4096]);
    const double poi[6] = {0.1f, 1.0f, 8.0f, 20.0f, 30.0f, 300.0f};
    long long faces = 0;
    double area = 0, ySum = 0, yaSum = 0, yMin = 1e11, yMax = 0;
    std::array<double, 7> rArea{}, rYa{};
    std::array<long long, 7> rFaces{};
    std::size_t carry = 0;
    bool header = true;
    for (;;) {
        const std::size_t n = std::fread(buf.get() + carry, 1, kBlock, f);
        const std::size_t len = carry + n;
        if (len == 0) break;
        const char* p = buf.get();
        const char* end = p + len;
        const char* last = end; // after the last LF of the block
        if (n > 0) {
            while (last > p && last[-1] != '\n')
                --last;
        }
        if (header) {
            p = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(last - p))) +
                1;
            header = false;
        }
        while (p < last) {
            double y, a;
            p = std::from_chars(p, last, y).ptr + 1;
            p = std::from_chars(p, last, a).ptr;
            while (p < last && (*p == '\r' || *p == '\n'))
                ++p;
            ++faces;
            ySum += y;
            area += a;
            const double ya = y * a;
            yaSum += ya;
            if (y > yMax) yMax = y;
            if (y < yMin) yMin = y;
            int k = 0;
            while (k < 6 && !(poi[k] > y))
                ++k;
            rArea[k] += a;
            rYa[k] += ya;
            rFaces[k] += 1;
        }
        carry = static_cast<std::size_t>(end - last);
        std::memmove(buf.get(), last, carry);
        if (n == 0) break;
    }
    std::fclose(f);
    std::printf("faces=%lld area=%.15g yPlusAreaAve=%.15g yPlusAve=%.15g min=%.15g max=%.15g "
                "range6=%lld\n",
                faces, area, yaSum / area, ySum / static_cast<double>(faces), yMin, yMax,
                rFaces[6]);
    return 0;
}
