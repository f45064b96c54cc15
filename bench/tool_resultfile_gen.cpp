// Writes a realistic solver result export for benchmarks and tests:
//   tool_resultfile_gen KIND ROWS OUT [--seed N] [--lf]
// KIND: force (19 columns, header "Time (s),PO..."), coeff ("Time (s),FO...",
// 5 columns) or resid (7 columns). Every series is a converging, noisy history
// with wild first iterations, written in exponent form like -2.554825e+03.
// Lines end in CR LF unless --lf is given.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

struct Series {
    double start;  // value at iteration 1
    double settle; // value it converges to
    double tau;    // iterations of the decay
    double period; // iterations of the damped oscillation
    double noise;  // relative noise that stays after convergence
};

const char* const forceHeader =
    "Time (s),POx (N),POy (N),POz (N),VFx (N),VFy (N),VFz (N),TFx (N),TFy (N),TFz (N),"
    "PMx (N m),PMy (N m),PMz (N m),VMx (N m),VMy (N m),VMz (N m),TMx (N m),TMy (N m),TMz (N m)";
const char* const coeffHeader = "Time (s),FO Cd,FO Cl,FO CmPitch,FO Cs";
const char* const residHeader = "Time (s),Ux,Uy,Uz,p,k,omega";

int usage() {
    std::fputs("Usage: tool_resultfile_gen force|coeff|resid ROWS OUT [--seed N] [--lf]\n", stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) return usage();
    const std::string kind = argv[1];
    const long rows = std::atol(argv[2]);
    const char* out = argv[3];
    unsigned long seed = 1;
    bool lf = false;
    for (int i = 4; i < argc; ++i) {
        if (std::strcmp(argv[i], "--seed") == 0 && i + 1 < argc)
            seed = std::strtoul(argv[++i], nullptr, 10);
        else if (std::strcmp(argv[i], "--lf") == 0)
            lf = true;
        else
            return usage();
    }
    if (rows < 0) return usage();

    std::mt19937_64 rng(seed);
    std::uniform_real_distribution<double> uni(-1.0, 1.0);
    std::normal_distribution<double> gauss(0.0, 1.0);

    const char* header = nullptr;
    std::vector<Series> series;
    bool residual = false;
    if (kind == "force") {
        header = forceHeader;
        // Pressure, viscous and total forces, then the three moment groups.
        const double forces[9] = {-2554.8, 181.2, -12.7, -61.3, 3.9, -0.4, -2616.1, 185.1, -13.1};
        const double moments[9] = {-41.7, 1206.5, 88.2, -1.9, 30.8, 2.2, -43.6, 1237.3, 90.4};
        for (double f : forces)
            series.push_back(
                {f * (8 + 4 * uni(rng)), f, 60 + 40 * uni(rng) + 60, 25 + 10 * uni(rng), 0.002});
        for (double m : moments)
            series.push_back(
                {m * (10 + 5 * uni(rng)), m, 80 + 40 * uni(rng) + 60, 30 + 10 * uni(rng), 0.003});
    } else if (kind == "coeff") {
        header = coeffHeader;
        series = {{-17.0, 0.41, 40, 15, 0.002},
                  {363.0, 0.085, 45, 18, 0.004},
                  {-52.0, 0.12, 50, 20, 0.003},
                  {9.0, -0.004, 35, 12, 0.01}};
    } else if (kind == "resid") {
        header = residHeader;
        residual = true;
        for (int i = 0; i < 6; ++i)
            series.push_back({1.0, 1e-6 * (1 + i), 200.0 + 50 * i, 40, 0.05});
    } else {
        return usage();
    }

    std::FILE* f = std::fopen(out, "wb");
    if (!f) {
        std::perror(out);
        return 1;
    }
    const char* eol = lf ? "\n" : "\r\n";
    std::string line = header;
    line += eol;
    std::fwrite(line.data(), 1, line.size(), f);

    std::vector<double> slowNoise(series.size(), 0.0);
    char buf[64];
    std::string block;
    block.reserve(1 << 20);
    for (long it = 1; it <= rows; ++it) {
        auto [end, ec] = std::to_chars(buf, buf + sizeof buf, it);
        (void)ec;
        block.append(buf, end);
        for (std::size_t s = 0; s < series.size(); ++s) {
            const Series& p = series[s];
            const double t = static_cast<double>(it);
            double v;
            slowNoise[s] = 0.999 * slowNoise[s] + 0.03 * gauss(rng);
            if (residual) {
                // Residuals fall by decades with bumps and noise.
                v = p.start * std::exp(-t / p.tau) * (1 + 0.5 * std::sin(t / p.period)) + p.settle;
                v *= std::exp(0.2 * gauss(rng));
            } else {
                const double decay = std::exp(-t / p.tau);
                const double wild = it <= 5 ? uni(rng) * 3 : 0; // the first iterations jump about
                v = p.settle + (p.start - p.settle) * decay * std::cos(t / p.period) +
                    std::fabs(p.settle) * (p.noise * (gauss(rng) + slowNoise[s]) + wild);
            }
            block += ',';
            auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, 6);
            block.append(buf, r.ptr);
        }
        block += eol;
        if (block.size() > (1u << 20) - 512) {
            std::fwrite(block.data(), 1, block.size(), f);
            block.clear();
        }
    }
    std::fwrite(block.data(), 1, block.size(), f);
    if (std::fclose(f) != 0) {
        std::perror(out);
        return 1;
    }
    return 0;
}
