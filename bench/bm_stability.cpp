// The stability analysis of a forces result file of 1 million rows x 19
// columns (12 analysed), default windows 50 / 500, generated in memory: the
// sliding-window analysis against the plain rescan of every ORSI window, in
// one run, with their ratio; the band rule numeric against literal; the
// memory of the data set per data cell; and a copy of the data set.
#include "stability/core/stability.h"
#include "stability/core/stabilityrescan.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>

using namespace velmora;

namespace {

constexpr int kColumns = 19;
constexpr std::int32_t kRows = 1'000'000;
const Separators kSep{".", ","};
const std::array<std::string, 5> kBoxes = {"1", "2", "4", "8", "16"};

// Converging, oscillating, noisy force and moment histories with wild first
// iterations, like a solver's export.
MonitorData& dataSet() {
    static MonitorData d = [] {
        MonitorData m;
        m.csvKind = DataKind::forces;
        m.columnCount = kColumns;
        m.rowCount = kRows;
        m.maIters = 50;
        m.orsiIters = 500;
        m.rawSeries.reset(kColumns);
        std::mt19937_64 rng(7);
        std::normal_distribution<double> gauss(0.0, 1.0);
        std::uniform_real_distribution<double> uni(-1.0, 1.0);
        for (int k = 1; k <= kColumns; ++k) {
            m.rawSeries.sizeColumn(k, kRows);
            auto& col = m.rawSeries.column(k);
            const double settle = (k % 2 ? -1 : 1) * 100.0 * k;
            const double start = settle * (8 + 4 * uni(rng));
            const double tau = 80 + 40 * uni(rng);
            const double period = 25 + 10 * uni(rng);
            double slow = 0;
            for (std::int32_t it = 1; it <= kRows; ++it) {
                if (k == 1) {
                    col[static_cast<std::size_t>(it)] = 1e-3 * it;
                    continue;
                }
                const double t = it;
                slow = 0.999 * slow + 0.03 * gauss(rng);
                const double wild = it <= 5 ? 3 * uni(rng) : 0;
                col[static_cast<std::size_t>(it)] =
                    settle + (start - settle) * std::exp(-t / tau) * std::cos(t / period) +
                    std::fabs(settle) * (0.002 * (gauss(rng) + slow) + wild);
            }
        }
        return m;
    }();
    return d;
}

void sizeForAnalysis(MonitorData& d) {
    d.sizeDerived([&](int k) { return isAnalysedColumn(d.csvKind, k, d.columnCount); });
}

void reportFirstBands(benchmark::State& state, const MonitorData& d) {
    state.counters["firstBand0_col8"] = d.firstBand(8, 0);
    state.counters["firstBand4_col8"] = d.firstBand(8, 4);
}

void BM_AnalysisSliding(benchmark::State& state) {
    MonitorData& d = dataSet();
    const auto th = BandThresholds::fromBoxTexts(kBoxes, kSep);
    for (auto _ : state) {
        state.PauseTiming();
        sizeForAnalysis(d);
        state.ResumeTiming();
        runStabilityAnalysis(d, kSep, *th);
        benchmark::DoNotOptimize(d.firstBandIter.data());
    }
    reportFirstBands(state, d);
    // Everything the data set holds per data cell at the end of the analysis,
    // which is its peak: raw series of every column, trend, window series and
    // bands of the analysed ones, warm-up sums, band tables and cells.
    std::size_t bytes =
        d.rawSeries.bytes() + d.maSeries.bytes() + d.windowMinBack.bytes() +
        d.windowMaxBack.bytes() + d.bandIndex.bytes() + d.warmupSum.capacity() * sizeof(double) +
        (d.firstBandIter.capacity() + d.bandJumpIter.capacity()) * sizeof(std::int32_t);
    for (const auto& cell : d.bandCellText)
        bytes += sizeof(std::string) + cell.capacity();
    state.counters["bytes_per_cell"] =
        static_cast<double>(bytes) / (static_cast<double>(kRows) * kColumns);
}

void BM_AnalysisRescan(benchmark::State& state) {
    MonitorData& d = dataSet();
    const auto th = BandThresholds::fromBoxTexts(kBoxes, kSep);
    for (auto _ : state) {
        state.PauseTiming();
        sizeForAnalysis(d);
        state.ResumeTiming();
        runStabilityAnalysisRescan(d, kSep, *th);
        benchmark::DoNotOptimize(d.firstBandIter.data());
    }
    reportFirstBands(state, d);
}

// A copy of the analysed data set, as a job's snapshot of the data set shown
// or APPLY's rows to analyse again take it (the copy's freeing not timed).
void BM_DataSetCopy(benchmark::State& state) {
    MonitorData& d = dataSet();
    if (d.maSeries.columnCount() != kColumns) {
        sizeForAnalysis(d);
        runStabilityAnalysis(d, kSep, *BandThresholds::fromBoxTexts(kBoxes, kSep));
    }
    for (auto _ : state) {
        auto copy = std::make_unique<MonitorData>(d);
        benchmark::DoNotOptimize(copy.get());
        state.PauseTiming();
        copy.reset();
        state.ResumeTiming();
    }
}

void BM_BandOfNumeric(benchmark::State& state) {
    const auto th = BandThresholds::fromBoxTexts(kBoxes, kSep);
    double x = 0.0001;
    for (auto _ : state) {
        benchmark::DoNotOptimize(bandOf(x, *th));
        x = x * 1.0001 + 1e-7;
        if (x > 0.3) x = 0.0001;
    }
}

void BM_BandOfLiteral(benchmark::State& state) {
    double x = 0.0001;
    for (auto _ : state) {
        benchmark::DoNotOptimize(bandOfLiteral(x, kBoxes, kSep));
        x = x * 1.0001 + 1e-7;
        if (x > 0.3) x = 0.0001;
    }
}

void BM_PrepareThresholds(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(BandThresholds::fromBoxTexts(kBoxes, kSep));
}

BENCHMARK(BM_AnalysisSliding)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_AnalysisRescan)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_DataSetCopy)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_BandOfNumeric);
BENCHMARK(BM_BandOfLiteral);
BENCHMARK(BM_PrepareThresholds)->Unit(benchmark::kMicrosecond);

// Prints the runs as usual and keeps their times for the ratio at the end.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    std::map<std::string, double> seconds;
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& r : runs)
            seconds[r.benchmark_name()] =
                r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r.time_unit);
    }
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto find = [&](const std::string& prefix) {
        for (const auto& [name, s] : reporter.seconds)
            if (name.rfind(prefix, 0) == 0) return s;
        return 0.0;
    };
    const double sliding = find("BM_AnalysisSliding");
    const double rescan = find("BM_AnalysisRescan");
    if (sliding > 0 && rescan > 0)
        std::printf("analysis, plain rescan / sliding window: %.1fx (%.3f s / %.3f s)\n",
                    rescan / sliding, rescan, sliding);
    const double numeric = find("BM_BandOfNumeric");
    const double literal = find("BM_BandOfLiteral");
    if (numeric > 0 && literal > 0)
        std::printf("band rule, literal / numeric: %.0fx (%.1f ns / %.2f ns)\n", literal / numeric,
                    literal * 1e9, numeric * 1e9);
    benchmark::Shutdown();
    return 0;
}
