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

#include "fodatbench.h"
#include <atomic>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;

using velmora::bench::kAppended;
using velmora::bench::kBoxes;
using velmora::bench::kDot;
velmora::bench::FoDatBench gen; // the generated files

void BM_CsvIngest(benchmark::State& state) {
    const std::string file = (gen.dir / "forces.csv").string();
    for (auto _ : state) {
        velmora::MonitorData data;
        const auto r = velmora::readResultFile(data, file, kDot);
        if (r.status != velmora::IngestStatus::ok || data.rowCount != gen.allRows)
            state.SkipWithError("not read");
        benchmark::DoNotOptimize(data.rawSeries.column(2).data());
    }
}

void BM_DatRead(benchmark::State& state) {
    auto found = velmora::findFoSources((gen.dir / "postProcessing" / "forces").string());
    if (found.sources.size() != 1) {
        state.SkipWithError("no source");
        return;
    }
    for (auto _ : state) {
        velmora::MonitorData data;
        const auto r = found.sources[0].read(data, kDot);
        if (!r.ok || data.rowCount != gen.allRows) state.SkipWithError("not read");
        benchmark::DoNotOptimize(data.rawSeries.column(2).data());
    }
}

// The same read telling its progress, as a followed case's read does.
void BM_DatReadTold(benchmark::State& state) {
    auto found = velmora::findFoSources((gen.dir / "postProcessing" / "forces").string());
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
        if (!r.ok || data.rowCount != gen.allRows || told.load() == 0)
            state.SkipWithError("not read");
        benchmark::DoNotOptimize(data.rawSeries.column(2).data());
    }
}

void BM_FullAnalysis(benchmark::State& state) {
    for (auto _ : state) {
        velmora::FoWatch w(gen.dir.string(), kBoxes, kDot, nullptr, false);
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
        gen.cutTails();
        w = std::make_unique<velmora::FoWatch>(gen.dir.string(), kBoxes, kDot, nullptr, true);
        w->look();
        gen.appendTails();
        state.ResumeTiming();
        const auto look = w->look();
        if (look.reports.size() != 1 || !look.reports[0].changed ||
            w->sources()[0].data.rowCount != gen.allRows)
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
    if (!gen.generate(argv[0], "velmora_bm_fodat")) return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fs::remove_all(gen.dir);
    return 0;
}
