// Writes the function-object output of a forces run and its forces export from
// the same numbers, for benchmarks:
//   tool_fodat_gen ROWS DIR [--seed N]
// DIR/postProcessing/forces/0/force.dat and moment.dat as OpenFOAM writes them
// (comment header with the CofR, tab-separated, blank-padded time, vectors in
// parentheses, LF) and DIR/forces.csv, the 19-column export of the same rows
// (CR LF), with every number written as the same text in both. Converging,
// noisy histories with wild first iterations, like -2.554825e+03.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

int usage() {
    std::fputs("Usage: tool_fodat_gen ROWS DIR [--seed N]\n", stderr);
    return 2;
}

// Buffers the text of one output file; flush writes the block only once it holds more than 1 MiB
// less 1024 bytes, or unconditionally when asked, and then empties it. A whole row is appended
// before each check, so the block can pass that mark by one row.
struct Out {
    std::FILE* f = nullptr;
    std::string block;
    void flush(bool always = false) {
        if (always || block.size() > (1u << 20) - 1024) {
            std::fwrite(block.data(), 1, block.size(), f);
            block.clear();
        }
    }
};

// Formats with six digits after the point in exponent form, so -2554.825 becomes -2.554825e+03;
// both the .dat files and the CSV take their text from here, which keeps every number identical in
// both.
void number(std::string& s, double v) {
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, 6);
    s.append(buf, r.ptr);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) return usage();
    // A non-numeric ROWS parses as 0 and yields files holding only their headers; only a negative
    // count is rejected below.
    const long rows = std::atol(argv[1]);
    const std::filesystem::path dir = argv[2];
    unsigned long seed = 1;
    // Anything other than a complete "--seed N" pair is a usage error.
    for (int i = 3; i < argc; ++i) {
        if (std::strcmp(argv[i], "--seed") == 0 && i + 1 < argc)
            seed = std::strtoul(argv[++i], nullptr, 10);
        else
            return usage();
    }
    if (rows < 0) return usage();
    const auto folder = dir / "postProcessing" / "forces" / "0";
    std::filesystem::create_directories(folder);

    Out force, moment, csv;
    force.f = std::fopen((folder / "force.dat").c_str(), "wb");
    moment.f = std::fopen((folder / "moment.dat").c_str(), "wb");
    csv.f = std::fopen((dir / "forces.csv").c_str(), "wb");
    if (!force.f || !moment.f || !csv.f) {
        std::perror("tool_fodat_gen");
        return 1;
    }
    // The same centre text is repeated as the three POSITION columns of every CSV row.
    const char* cofr = "(2.500000e-01 0.000000e+00 0.000000e+00)";
    const char* columns = "# Time        \t(total_x total_y total_z)\t(pressure_x pressure_y "
                          "pressure_z)\t(viscous_x viscous_y viscous_z)\n";
    force.block = std::string("# Force       \n# CofR        : ") + cofr + "\n#\n" + columns;
    moment.block = std::string("# Moment      \n# CofR        : ") + cofr + "\n#\n" + columns;
    csv.block = "Time (s),POSITION_X,POSITION_Y,POSITION_Z,TOTAL_FORCE_X,TOTAL_FORCE_Y,"
                "TOTAL_FORCE_Z,PRESSURE_FORCE_X,PRESSURE_FORCE_Y,PRESSURE_FORCE_Z,VISCOUS_FORCE_X,"
                "VISCOUS_FORCE_Y,VISCOUS_FORCE_Z,PRESSURE_MOMENT_X,PRESSURE_MOMENT_Y,"
                "PRESSURE_MOMENT_Z,VISCOUS_MOMENT_X,VISCOUS_MOMENT_Y,VISCOUS_MOMENT_Z\r\n";

    // The order of draws from the one generator fixes the output for a seed: first start, tau and
    // period per series, then per row and series a slow-noise draw, a wild draw in the first five
    // rows, and a noise draw.
    std::mt19937_64 rng(seed);
    std::normal_distribution<double> gauss(0.0, 1.0);
    std::uniform_real_distribution<double> uni(-1.0, 1.0);
    // Pressure and viscous force, pressure and viscous moment: where each settles.
    const double settle[12] = {-65.5, 571.7, -1.8e-14, 2.70,    0.357,  1.8e-16,
                               -14.3, -1.64, -4828.0,  -0.0089, 0.0674, -8.06};
    // Only slow starts at zero; the other three arrays are filled in the loop below.
    double start[12], tau[12], period[12], slow[12] = {};
    for (int s = 0; s < 12; ++s) {
        // With uni in [-1, 1), start is 4 to 12 times the settled value with the same sign, e.g.
        // settle -65.5 and uni 0.5 give -655; tau falls in [80, 160) and period in [15, 35).
        start[s] = settle[s] * (8 + 4 * uni(rng));
        tau[s] = 120 + 40 * uni(rng);
        period[s] = 25 + 10 * uni(rng);
    }
    std::string text[12];
    for (long it = 1; it <= rows; ++it) {
        const double t = static_cast<double>(it);
        double v[12];
        for (int s = 0; s < 12; ++s) {
            // A slowly drifting noise term: with factor 0.999 its steady variance is 0.03² / (1 -
            // 0.999²), about 0.45.
            slow[s] = 0.999 * slow[s] + 0.03 * gauss(rng);
            // Rows 1 to 5 jump by up to three times the settled magnitude.
            const double wild = it <= 5 ? uni(rng) * 3 : 0;
            // Noise scales with the settled magnitude, so series settling near 1e-14 stay almost
            // noise-free.
            v[s] = settle[s] +
                   (start[s] - settle[s]) * std::exp(-t / tau[s]) * std::cos(t / period[s]) +
                   std::fabs(settle[s]) * (0.002 * (gauss(rng) + slow[s]) + wild);
            text[s].clear();
            number(text[s], v[s]);
        }
        // Totals are summed from the unrounded doubles and formatted separately, not added from
        // the six-digit texts.
        std::string total[3];
        for (int a = 0; a < 3; ++a)
            number(total[a], v[a] + v[3 + a]);
        // The CSV takes the bare time; the .dat files pad it with blanks to 14 characters, e.g.
        // "1" plus 13 blanks, and longer times are not cut.
        std::string timeText = std::to_string(it);
        std::string padded = timeText;
        padded.resize(std::max<std::size_t>(14, padded.size()), ' ');
        const auto vec = [](std::string& s, const std::string& x, const std::string& y,
                            const std::string& z) {
            s += "\t(";
            s += x;
            s += ' ';
            s += y;
            s += ' ';
            s += z;
            s += ')';
        };
        force.block += padded;
        vec(force.block, total[0], total[1], total[2]);
        vec(force.block, text[0], text[1], text[2]);
        vec(force.block, text[3], text[4], text[5]);
        force.block += '\n';
        // Moment totals add pressure moment (6-8) and viscous moment (9-11).
        std::string mt[3];
        for (int a = 0; a < 3; ++a)
            number(mt[a], v[6 + a] + v[9 + a]);
        moment.block += padded;
        vec(moment.block, mt[0], mt[1], mt[2]);
        vec(moment.block, text[6], text[7], text[8]);
        vec(moment.block, text[9], text[10], text[11]);
        moment.block += '\n';
        // Time, three position columns, three force totals, then all twelve components give the 19
        // header columns; unlike the moment file, the CSV has no total moment.
        csv.block += timeText;
        csv.block += ",2.500000e-01,0.000000e+00,0.000000e+00";
        for (const auto& x : total)
            csv.block += ',' + x;
        for (const auto& x : text)
            csv.block += ',' + x;
        csv.block += "\r\n";
        force.flush();
        moment.flush();
        csv.flush();
    }
    // The forced flush writes whatever remains; an error from fclose is reported and fails the
    // run.
    for (Out* o : {&force, &moment, &csv}) {
        o->flush(true);
        if (std::fclose(o->f) != 0) {
            std::perror("tool_fodat_gen");
            return 1;
        }
    }
    return 0;
}
