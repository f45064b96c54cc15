// Ingestion of a result file against its parse floor.
// The file is a generated forces export (19 columns, 1 million rows unless
// VELMORA_BENCH_ROWS says otherwise) written into the temporary folder at start
// by tool_resultfile_gen beside this program, or taken from VELMORA_BENCH_FILE.
// Times are wall times; CPU is that of the whole process (both parse threads).
// On a shared machine, run with --benchmark_repetitions=N
// --benchmark_enable_random_interleaving=true so that load changes fall on all
// of them alike.
#include "monitor/core/resultfile.h"
#include "resultfile_floor.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

std::string benchFile;

void BM_ParseFloor(benchmark::State& state) {
    for (auto _ : state) {
        auto r = bench::parseFloor(benchFile);
        benchmark::DoNotOptimize(r.sums.data());
        state.counters["rows"] = static_cast<double>(r.rows);
    }
}

void BM_Ingest(benchmark::State& state) {
    const velmora::Separators sep{".", ","};
    for (auto _ : state) {
        velmora::MonitorData data;
        const auto r = velmora::readResultFile(data, benchFile, sep);
        if (r.status != velmora::IngestStatus::ok) state.SkipWithError("not read");
        benchmark::DoNotOptimize(data.rawSeries.column(2).data());
        state.counters["rows"] = data.rowCount;
    }
}

// The same with the rows parsed in one pass, as for files under 4 MiB.
void BM_IngestOneThread(benchmark::State& state) {
    const velmora::Separators sep{".", ","};
    velmora::IngestOptions options;
    options.parseThreads = 1;
    for (auto _ : state) {
        velmora::MonitorData data;
        const auto r = velmora::readResultFile(data, benchFile, sep, options);
        if (r.status != velmora::IngestStatus::ok) state.SkipWithError("not read");
        benchmark::DoNotOptimize(data.rawSeries.column(2).data());
    }
}

void BM_IngestCommaLocale(benchmark::State& state) {
    const velmora::Separators sep{",", "."};
    for (auto _ : state) {
        velmora::MonitorData data;
        const auto r = velmora::readResultFile(data, benchFile, sep);
        if (r.status != velmora::IngestStatus::ok) state.SkipWithError("not read");
        benchmark::DoNotOptimize(data.rawSeries.column(2).data());
    }
}

BENCHMARK(BM_ParseFloor)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3)
    ->UseRealTime()
    ->MeasureProcessCPUTime();
BENCHMARK(BM_Ingest)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3)
    ->UseRealTime()
    ->MeasureProcessCPUTime();
BENCHMARK(BM_IngestOneThread)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3)
    ->UseRealTime()
    ->MeasureProcessCPUTime();
BENCHMARK(BM_IngestCommaLocale)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

} // namespace

int main(int argc, char** argv) {
    bool generated = false;
    if (const char* f = std::getenv("VELMORA_BENCH_FILE")) {
        benchFile = f;
    } else {
        const char* rows = std::getenv("VELMORA_BENCH_ROWS");
        benchFile =
            (std::filesystem::temp_directory_path() / "velmora_bm_ingest_forces.csv").string();
        const auto gen = std::filesystem::absolute(argv[0]).parent_path() / "tool_resultfile_gen";
        const std::string cmd =
            "'" + gen.string() + "' force " + (rows ? rows : "1000000") + " '" + benchFile + "'";
        if (std::system(cmd.c_str()) != 0) {
            std::fprintf(stderr, "could not generate %s\n", benchFile.c_str());
            return 1;
        }
        generated = true;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (generated) std::filesystem::remove(benchFile);
    return 0;
}
