// The y+ reader in memory (parse and sums only) and from a file, against the
// literal route (split into lines, lenient reader on every field).
#include "common/core/numbertext.h"
#include "common/core/textfile.h"
#include "histogram/core/yplushistogram.h"
#include "histogram_yplusgen.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

using namespace velmora;

// The same six values go to both reader benchmarks, so the in-memory and file routes work on
// identical inputs.
const PoiValues kPoi{0.1f, 1.0f, 8.0f, 20.0f, 30.0f, 300.0f};
constexpr std::int64_t kFaces = 1'000'000;

// Built once on first call and then shared by all three benchmarks, so later iterations never pay
// for generating it.
const std::string& text() {
    static const std::string t = bench::YPlusLines::text(kFaces);
    return t;
}

// Rates come per byte and per face: for example 10 iterations over the 1 000 000-face text report
// 10 000 000 items.
void setBytes(benchmark::State& state) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(text().size()));
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kFaces);
}

void BM_ReaderInMemory(benchmark::State& state) {
    for (auto _ : state) {
        auto out = computeHistogramText(text(), kPoi);
        benchmark::DoNotOptimize(out);
    }
    setBytes(state);
}
BENCHMARK(BM_ReaderInMemory)->Unit(benchmark::kMillisecond);

void BM_ReaderFromFile(benchmark::State& state) {
    const std::string path =
        (std::filesystem::temp_directory_path() / "velmora_bm_histogram_1M.csv").string();
    {
        // The file is written before the timed loop, so only reading and parsing the same bytes is
        // measured.
        std::FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(text().data(), 1, text().size(), f);
        std::fclose(f);
    }
    for (auto _ : state) {
        auto out = computeHistogram(path, kPoi);
        benchmark::DoNotOptimize(out);
    }
    std::remove(path.c_str());
    setBytes(state);
}
BENCHMARK(BM_ReaderFromFile)->Unit(benchmark::kMillisecond);

// Every field through the lenient reader, as the definition reads: what the
// from_chars fast path saves.
void BM_LenientRoute(benchmark::State& state) {
    for (auto _ : state) {
        double sum = 0;
        // Lines without a comma are skipped, and each line's two leading numbers are multiplied
        // into a running sum that DoNotOptimize keeps alive.
        for (const std::string& line : splitLines(text())) {
            const auto comma = line.find(',');
            if (comma == std::string::npos) continue;
            sum += leadingNumber(std::string_view(line).substr(0, comma)) *
                   leadingNumber(std::string_view(line).substr(comma + 1));
        }
        benchmark::DoNotOptimize(sum);
    }
    setBytes(state);
}
BENCHMARK(BM_LenientRoute)->Unit(benchmark::kMillisecond);

} // namespace

// Google Benchmark's macro supplies main, which parses flags and runs every registered benchmark.
BENCHMARK_MAIN();
