// Function-object output against result files of the same numbers:
// - BM_CsvIngest / BM_DatRead: the forces export read by readResultFile, and
//   force.dat + moment.dat read into the same data set;
// - BM_FullAnalysis / BM_WatchLook: reading and analysing the .dat files in full
//   (what velmora-cli analyze does with them), and one look of a followed case
//   that finds 1 000 rows appended to files of ROWS rows (reading the new
//   bytes, extending the analysis, the new results text).
// The files (ROWS + 1 000 rows; ROWS 1 000 000 unless VELMORA_BENCH_ROWS says
// otherwise) are written into the temporary folder by tool_fodat_gen beside
// this program. Wall times; run with --benchmark_repetitions=N
// --benchmark_enable_random_interleaving=true on a shared machine.
#include "monitor/core/fosource.h"
#include "monitor/core/fowatch.h"
#include "monitor/core/monparms.h"
#include "monitor/core/resultfile.h"

#include <atomic>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;

const velmora::Separators kDot{".", ","};
const velmora::MonitorBoxTexts kBoxes{"50", "500", {"1", "2", "4", "8", "16"}};
const std::int32_t kAppended = 1000;

fs::path benchDir;
std::int32_t allRows = 0; // ROWS + kAppended

struct Tail {
    fs::path path;
    std::uintmax_t cut = 0; // size with ROWS rows
    std::string rest;       // the last kAppended rows
};
Tail tails[2];

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Where the last `rows` lines of a text begin.
std::size_t lastLines(const std::string& text, std::int32_t rows) {
    std::size_t at = text.size();
    for (std::int32_t n = 0; n <= rows && at > 0; ++n)
        at = text.rfind('\n', at - 1);
    return at + 1;
}

void BM_CsvIngest(benchmark::State& state) {
    const std::string file = (benchDir / "forces.csv").string();
    for (auto _ : state) {
        velmora::MonitorData data;
        const auto r = velmora::readResultFile(data, file, kDot);
        if (r.status != velmora::IngestStatus::ok || data.rowCount != allRows)
            state.SkipWithError("not read");
        benchmark::DoNotOptimize(data.rawSeries.column(2).data());
    }
}

void BM_DatRead(benchmark::State& state) {
    auto found = velmora::findFoSources((benchDir / "postProcessing" / "forces").string());
    if (found.sources.size() != 1) {
        state.SkipWithError("no source");
        return;
    }
    for (auto _ : state) {
        velmora::MonitorData data;
        const auto r = found.sources[0].read(data, kDot);
        if (!r.ok || data.rowCount != allRows) state.SkipWithError("not read");
        benchmark::DoNotOptimize(data.rawSeries.column(2).data());
    }
}

// The same read telling its progress, as a followed case's read does.
void BM_DatReadTold(benchmark::State& state) {
    auto found = velmora::findFoSources((benchDir / "postProcessing" / "forces").string());
    if (found.sources.size() != 1) {
        state.SkipWithError("no source");
        return;
    }
    std::atomic<std::uint64_t> told{0};
    found.sources[0].setReadProgress(
        [&](std::uint64_t b) { told.fetch_add(b, std::memory_order_relaxed); });
    for (auto _ : state) {
        velmora::MonitorData data;
        const auto r = found.sources[0].read(data, kDot);
        if (!r.ok || data.rowCount != allRows || told.load() == 0) state.SkipWithError("not read");
        benchmark::DoNotOptimize(data.rawSeries.column(2).data());
    }
}

void BM_FullAnalysis(benchmark::State& state) {
    for (auto _ : state) {
        velmora::FoWatch w(benchDir.string(), kBoxes, kDot, nullptr, false);
        const auto look = w.look();
        if (look.reports.size() != 1 || !look.reports[0].changed) state.SkipWithError("no text");
        benchmark::DoNotOptimize(w.sources()[0].text.data());
    }
}

void BM_WatchLook(benchmark::State& state) {
    std::unique_ptr<velmora::FoWatch> w;
    for (auto _ : state) {
        state.PauseTiming();
        w.reset();
        for (const Tail& t : tails)
            fs::resize_file(t.path, t.cut);
        w = std::make_unique<velmora::FoWatch>(benchDir.string(), kBoxes, kDot, nullptr, true);
        w->look();
        for (const Tail& t : tails) {
            std::ofstream out(t.path, std::ios::binary | std::ios::app);
            out << t.rest;
        }
        state.ResumeTiming();
        const auto look = w->look();
        if (look.reports.size() != 1 || !look.reports[0].changed ||
            w->sources()[0].data.rowCount != allRows)
            state.SkipWithError("rows not followed");
        benchmark::DoNotOptimize(w->sources()[0].text.data());
    }
}

BENCHMARK(BM_CsvIngest)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3)
    ->UseRealTime()
    ->MeasureProcessCPUTime();
BENCHMARK(BM_DatRead)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3)
    ->UseRealTime()
    ->MeasureProcessCPUTime();
BENCHMARK(BM_DatReadTold)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3)
    ->UseRealTime()
    ->MeasureProcessCPUTime();
BENCHMARK(BM_FullAnalysis)->Unit(benchmark::kMillisecond)->MinTime(3)->UseRealTime();
BENCHMARK(BM_WatchLook)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    const char* rowsEnv = std::getenv("VELMORA_BENCH_ROWS");
    const long rows = rowsEnv ? std::atol(rowsEnv) : 1000000;
    allRows = static_cast<std::int32_t>(rows + kAppended);
    benchDir = fs::temp_directory_path() / "velmora_bm_fodat";
    fs::remove_all(benchDir);
    const auto gen = fs::absolute(argv[0]).parent_path() / "tool_fodat_gen";
    const std::string cmd =
        "'" + gen.string() + "' " + std::to_string(allRows) + " '" + benchDir.string() + "'";
    if (std::system(cmd.c_str()) != 0) {
        std::fprintf(stderr, "could not generate %s\n", benchDir.c_str());
        return 1;
    }
    const fs::path folder = benchDir / "postProcessing" / "forces" / "0";
    const char* names[2] = {"force.dat", "moment.dat"};
    for (int i = 0; i < 2; ++i) {
        tails[i].path = folder / names[i];
        const std::string text = readFile(tails[i].path);
        const std::size_t at = lastLines(text, kAppended);
        tails[i].cut = at;
        tails[i].rest = text.substr(at);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fs::remove_all(benchDir);
    return 0;
}
