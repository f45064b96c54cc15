// A case followed from the windows, on the user-interface thread's side:
// - BM_FollowLookUiThread: one look that finds 1 000 rows appended to a forces
//   source of ROWS rows: the new bytes read, the analysis extended, the new
//   results text, the signals, all on the calling (user-interface) thread;
// - BM_RereadEventLoopStall: a reread of the same source (its file cut back by
//   1 000 rows) while the event loop runs a 5 ms timer: the longest lateness of
//   the timer (counter max_stall_ms) and the wall time of the reread;
// - BM_IdleFollowCpu: three idle sources (the airFoil2D forces, coefficients
//   and residuals of the test fixtures) looked at every second, as the window's look timer does,
//   for 5 seconds: the process CPU over that time as a share of one core (counter cpu_share).
// The forces files (ROWS + 1 000 rows; ROWS 1 000 000 unless
// VELMORA_BENCH_ROWS says otherwise) are written into the temporary folder by
// tool_fodat_gen beside this program.
#include "monitor/ui/casefollower.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include "fodatbench.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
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

// Runs the event loop until the follower's reads are in.
void waitForReads(velmora::CaseFollower& f) {
    QEventLoop loop; // waits for events without spinning
    while (f.reading())
        loop.processEvents(QEventLoop::WaitForMoreEvents);
}

double cpuSeconds(int who) {
    rusage u{};
    getrusage(who, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

void BM_FollowLookUiThread(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        gen.cutTails();
        auto f = std::make_unique<velmora::CaseFollower>(gen.dir.string(), kBoxes, kDot, nullptr);
        f->start();
        waitForReads(*f);
        gen.appendTails();
        state.ResumeTiming();
        f->look();
        state.PauseTiming();
        if (f->reading() || f->count() != 1 || f->source(0).rows() != gen.allRows)
            state.SkipWithError("rows not extended on this thread");
        f.reset();
        state.ResumeTiming();
    }
}

void BM_RereadEventLoopStall(benchmark::State& state) {
    double worst = 0, uiCpu = 0;
    for (auto _ : state) {
        state.PauseTiming();
        gen.appendTails();
        velmora::CaseFollower f(gen.dir.string(), kBoxes, kDot, nullptr);
        f.start();
        waitForReads(f);
        gen.cutTails(); // shrunk: read again from the start
        QTimer tick;
        tick.setTimerType(Qt::PreciseTimer);
        tick.setInterval(5);
        QElapsedTimer since;
        qint64 stall = 0;
        QObject::connect(&tick, &QTimer::timeout, [&] {
            stall = std::max(stall, since.elapsed() - 5);
            since.start();
        });
        state.ResumeTiming();
        since.start();
        tick.start();
        const double cpu0 = cpuSeconds(RUSAGE_THREAD);
        f.look();
        waitForReads(f);
        uiCpu = std::max(uiCpu, cpuSeconds(RUSAGE_THREAD) - cpu0);
        state.PauseTiming();
        tick.stop();
        if (f.source(0).rows() != gen.allRows - kAppended) state.SkipWithError("not read again");
        worst = std::max(worst, static_cast<double>(stall));
        state.ResumeTiming();
    }
    state.counters["max_stall_ms"] = worst;
    state.counters["max_ui_cpu_ms"] = uiCpu * 1000; // from the look to the swap
}

void BM_IdleFollowCpu(benchmark::State& state) {
    const fs::path idle = gen.dir / "idle";
    double share = 0;
    for (auto _ : state) {
        velmora::CaseFollower f(idle.string(), kBoxes, kDot, nullptr);
        f.start();
        waitForReads(f);
        if (f.count() != 3) state.SkipWithError("not three sources");
        QTimer look;
        look.setInterval(1000);
        QObject::connect(&look, &QTimer::timeout, &f, &velmora::CaseFollower::look);
        look.start();
        const double cpu0 = cpuSeconds(RUSAGE_SELF);
        QElapsedTimer wall;
        wall.start();
        QEventLoop loop;
        QTimer::singleShot(5000, &loop, &QEventLoop::quit);
        loop.exec();
        share = (cpuSeconds(RUSAGE_SELF) - cpu0) / (static_cast<double>(wall.elapsed()) / 1000.0);
    }
    state.counters["cpu_share"] = share;
}

BENCHMARK(BM_FollowLookUiThread)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_RereadEventLoopStall)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_IdleFollowCpu)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// Three idle sources of an ordinary run: the airFoil2D forces, coefficients
// and residuals (2 000 iterations each) in a case nobody writes to.
void writeIdleCase(const fs::path& folder) {
    const fs::path from = fs::path(VELMORA_FIXTURES) / "postProcessing" / "airFoil2D";
    fs::create_directories(folder / "postProcessing");
    for (const char* fo : {"forces", "forceCoeffs", "solverInfo"})
        fs::copy(from / fo, folder / "postProcessing" / fo, fs::copy_options::recursive);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (!gen.generate(argv[0], "velmora_bm_casefollow")) return 1;
    fs::remove(gen.dir / "forces.csv"); // the case holds only its function-object output
    writeIdleCase(gen.dir / "idle");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fs::remove_all(gen.dir);
    return 0;
}
