#pragma once
// Realistic y+ files for the histogram benchmarks: y+ spread evenly on a log
// scale from 0.01 to 500, face areas from 1e-6 to 1e-4, written with 15
// significant digits as ParaView's full-precision export does, CR LF line ends.

#include <charconv>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>

namespace velmora::bench {

class YPlusLines {
  public:
    explicit YPlusLines(std::uint64_t seed = 1) : rng_(seed) {}

    static const char* header() { return "yPlus,Area\r\n"; }

    // Appends one data line to `out`.
    void append(std::string& out) {
        const double y = std::exp(logY_(rng_));
        const double a = std::exp(logA_(rng_));
        char buf[64];
        char* p = std::to_chars(buf, buf + 30, y, std::chars_format::general, 15).ptr;
        *p++ = ',';
        p = std::to_chars(p, buf + 60, a, std::chars_format::general, 15).ptr;
        *p++ = '\r';
        *p++ = '\n';
        out.append(buf, static_cast<std::size_t>(p - buf));
    }

    // A whole file of `faces` data lines in memory.
    static std::string text(std::int64_t faces, std::uint64_t seed = 1) {
        YPlusLines gen(seed);
        std::string out = header();
        out.reserve(static_cast<std::size_t>(faces) * 40 + 16);
        for (std::int64_t i = 0; i < faces; ++i)
            gen.append(out);
        return out;
    }

  private:
    std::mt19937_64 rng_;
    std::uniform_real_distribution<double> logY_{std::log(0.01), std::log(500.0)};
    std::uniform_real_distribution<double> logA_{std::log(1e-6), std::log(1e-4)};
};

} // namespace velmora::bench
