// One look at a whole sweep against the sum of the looks of its cases watched
// one by one:
//   tool_sweep_look FIXTURE_CASE DIR [--cases N] [--rounds R] [--start ROWS] [--add K]
// Makes DIR/sweep/caseNNN (N cases, default 200) each with the three sources of
// FIXTURE_CASE (forces, forceCoeffs, solverInfo: a real run's files), cut to
// their first ROWS rows (default 1000). A sweep watch and N single-case watches
// read them once; then each round appends K rows (default 20) to every file and
// times one look of the sweep and the N single looks, alternating which goes
// first. Prints the medians and their ratio, and whether after every round
// each case's texts in the sweep are those of its single watch.
#include "common/core/threadpool.h"
#include "monitor/core/fowatch.h"
#include "monitor/core/monparms.h"
#include "monitor/core/sweepwatch.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace velmora;

namespace {

struct DatFile {
    std::string rel; // under postProcessing/
    std::string header;
    std::vector<std::string> rows; // with their line ends
};

DatFile load(const fs::path& fixture, const std::string& rel) {
    std::ifstream in(fixture / rel, std::ios::binary);
    DatFile d{rel, {}, {}};
    std::string line;
    while (std::getline(in, line)) {
        line += '\n';
        if (line[0] == '#' && d.rows.empty())
            d.header += line;
        else
            d.rows.push_back(line);
    }
    return d;
}

void append(const fs::path& file, const DatFile& d, std::size_t from, std::size_t to) {
    std::ofstream out(file, std::ios::binary | std::ios::app);
    for (std::size_t i = from; i < to && i < d.rows.size(); ++i)
        out << d.rows[i];
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

template <class F> double millis(F&& f) {
    const auto s = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - s).count();
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fputs("Usage: tool_sweep_look FIXTURE_CASE DIR [--cases N] [--rounds R] "
                   "[--start ROWS] [--add K]\n",
                   stderr);
        return 2;
    }
    const fs::path fixture = argv[1];
    const fs::path sweep = fs::path(argv[2]) / "sweep";
    int cases = 200, rounds = 15, start = 1000, add = 20;
    for (int i = 3; i + 1 < argc; i += 2) {
        const int v = std::atoi(argv[i + 1]);
        if (!std::strcmp(argv[i], "--cases")) cases = v;
        if (!std::strcmp(argv[i], "--rounds")) rounds = v;
        if (!std::strcmp(argv[i], "--start")) start = v;
        if (!std::strcmp(argv[i], "--add")) add = v;
    }
    const std::vector<DatFile> files = {load(fixture, "forces/0/force.dat"),
                                        load(fixture, "forces/0/moment.dat"),
                                        load(fixture, "forceCoeffs/0/coefficient.dat"),
                                        load(fixture, "solverInfo/0/solverInfo.dat")};
    fs::remove_all(sweep);
    std::vector<std::string> casePaths;
    for (int c = 0; c < cases; ++c) {
        char name[32];
        std::snprintf(name, sizeof name, "case%03d", c);
        const fs::path dir = sweep / name;
        fs::create_directories(dir / "system");
        std::ofstream(dir / "system" / "controlDict") << "application simpleFoam;\n";
        for (const auto& f : files) {
            const fs::path p = dir / "postProcessing" / f.rel;
            fs::create_directories(p.parent_path());
            std::ofstream(p, std::ios::binary) << f.header;
            append(p, f, 0, static_cast<std::size_t>(start));
        }
        casePaths.push_back(dir.string());
    }

    const Separators sep{".", ","};
    const MonitorBoxTexts boxes = monParmsDesignTexts().boxes;
    ThreadPool pool;
    SweepWatch whole({sweep.string()}, boxes, sep, nullptr, true, pool);
    std::vector<std::unique_ptr<FoWatch>> single;
    for (const auto& p : casePaths)
        single.push_back(std::make_unique<FoWatch>(p, boxes, sep, nullptr, true));
    const double firstWhole = millis([&] { whole.look(); });
    const double firstSingle = millis([&] {
        for (auto& w : single)
            w->look();
    });

    std::vector<double> tWhole, tSingle;
    int differing = 0; // cases whose texts differ from their single watch's, summed over rounds
    std::size_t rows = static_cast<std::size_t>(start);
    for (int r = 0; r < rounds; ++r) {
        for (const auto& p : casePaths)
            for (const auto& f : files)
                append(fs::path(p) / "postProcessing" / f.rel, f, rows, rows + add);
        rows += static_cast<std::size_t>(add);
        const auto lookWhole = [&] {
            tWhole.push_back(millis([&] {
                const SweepLook l = whole.look();
                if (l.changed.size() != static_cast<std::size_t>(3 * cases))
                    std::fprintf(stderr, "sweep look changed %zu sources\n", l.changed.size());
            }));
        };
        const auto lookSingle = [&] {
            tSingle.push_back(millis([&] {
                for (auto& w : single)
                    w->look();
            }));
        };
        if (r % 2) {
            lookWhole();
            lookSingle();
        } else {
            lookSingle();
            lookWhole();
        }
        // The sweep keeps less of each source; its texts must not differ.
        for (std::size_t c = 0; c < single.size(); ++c) {
            const auto& a = whole.cases()[c].watch->sources();
            const auto& b = single[c]->sources();
            bool same = a.size() == b.size();
            for (std::size_t i = 0; same && i < a.size(); ++i)
                same = a[i].text == b[i].text && a[i].data.rowCount == b[i].data.rowCount;
            if (!same) ++differing;
        }
    }
    std::printf("cases %d x 3 sources, %d rows at the start, %d added per look, %zu pool "
                "threads + caller\n",
                cases, start, add, pool.workers());
    std::printf("first read: sweep %.1f ms, single cases summed %.1f ms\n", firstWhole,
                firstSingle);
    const double w = median(tWhole), s = median(tSingle);
    std::printf("look with new rows (median of %d): sweep %.2f ms, single cases summed %.2f ms, "
                "ratio %.2f\n",
                rounds, w, s, w / s);
    std::printf("texts of the sweep and the single watches after each round: %s\n",
                differing == 0 ? "the same" : "DIFFERENT");
    fs::remove_all(sweep);
    return differing == 0 ? 0 : 1;
}
