// The window's look at a result export of realistic size, offscreen: the
// program as main() wires it, monitoring its own (temporary) folder; FILE is
// put into that folder (a hard link, else a copy; not timed) and one look of
// the monitoring cycle taken, then the event loop runs until the results text
// is there and the first series is painted on the plot. Per run it prints
//   look_ms    from the look to the plot painted
//   shown_ms   from the look to the results text shown (the read and the
//              analysis on the reading thread, then the text)
//   stall_ms   the longest lateness of a 5 ms timer in the event loop meanwhile
//   busy_ms    the most CPU the user-interface thread used between two ticks of
//              that timer: the longest stall its own work makes, whatever
//              else the machine runs
//   ui_cpu_ms  the CPU the user-interface thread used meanwhile
//   kept_ms    from the look to the windows of single iterations of every
//              series kept (they follow the results on the reading thread,
//              and what is drawn is drawn again); stall_ms and busy_ms
//              cover this time too
//   replot_ms  one replot of the shown series, to the plot painted, after that
// and with `apply`, then an APPLY of a changed moving-average window (50 and 60
// in turn) on the file shown, from the click to the plot painted again:
//   apply_ms, apply_kept_ms, apply_stall_ms, apply_busy_ms  as look_ms,
//              kept_ms, stall_ms, busy_ms (APPLY's other series' windows
//              follow as a look's do)
// Usage: tool_windowlook FILE [RUNS] [apply]   (one look before the runs is not
// counted: it creates the results window). Parameters: windows 50 / 500, ranges
// 1 2 4 8 16 %. Offscreen unless QT_QPA_PLATFORM says otherwise.
#include "app/headlesstoolkit.h"
#include "app/program.h"
#include "monitor/ui/monitorcycle.h"
#include "monitor/ui/monitoringcontroller.h"
#include "monitor/ui/monitoringpanel.h"
#include "results/ui/plotcanvas.h"
#include "results/ui/resultswindow.h"
#include "results/ui/resultswindowholder.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

using namespace velmora;

namespace {

double threadCpuMs() {
    rusage u{};
    getrusage(RUSAGE_THREAD, &u);
    return (static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 +
            static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-3);
}

// Counts the plot's paint events from the moment it is armed.
class PaintWatch : public QObject {
  public:
    bool armed = false;
    bool painted = false;
    bool eventFilter(QObject* o, QEvent* e) override {
        if (armed && e->type() == QEvent::Paint) painted = true;
        return QObject::eventFilter(o, e);
    }
};

bool putInto(const QString& file, const QString& target) {
    std::error_code ec;
    std::filesystem::create_hard_link(QFile::encodeName(file).toStdString(),
                                      QFile::encodeName(target).toStdString(), ec);
    return !ec || QFile::copy(file, target);
}

void waitFor(const bool& flag) {
    while (!flag)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fputs("usage: tool_windowlook FILE [RUNS] [apply]\n", stderr);
        return 2;
    }
    const QString file = QFile::decodeName(argv[1]);
    const int runs = argc > 2 ? std::max(0, std::atoi(argv[2])) : 3; // 0: the first look only
    const bool timeApply = argc > 3 && std::strcmp(argv[3], "apply") == 0;
    QTemporaryDir folder;
    QFile parms(folder.filePath(QStringLiteral("MonParms.txt")));
    if (!folder.isValid() || !parms.open(QIODevice::WriteOnly) ||
        parms.write("50\r\n500\r\n1\r\n2\r\n4\r\n8\r\n16\r\n0\r\n") < 0)
        return 1;
    parms.close();

    HeadlessToolkit toolkit;
    Program program(toolkit, folder.path());
    program.window.show();
    program.window.csvLookTimer()->stop(); // the looks are taken here
    program.window.monitoringPanel()->beginMonitoring()->click();
    QCoreApplication::processEvents();
    MonitorCycle& cycle = program.monitoring.cycle();

    PaintWatch watch;
    QElapsedTimer clock;
    double shownMs = 0;
    QObject::connect(&cycle, &MonitorCycle::fileShown, [&] {
        shownMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        watch.armed = true;
    });
    // APPLY's series drawn again: the paint that follows ends its timing.
    QObject::connect(&program.monitoring, &MonitoringController::replotWanted,
                     [&] { watch.armed = true; });
    QObject::connect(&program.holder, &ResultsWindowHolder::windowCreated,
                     [&](ResultsWindow* w) { w->plot()->installEventFilter(&watch); });
    qint64 last = 0, worst = 0;      // ns
    double lastCpu = 0, busiest = 0; // ms
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    // Fine enough to see a stall of 50 ms, coarse enough to cost the look little.
    constexpr int tickMs = 5;
    tick.setInterval(tickMs);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        worst = std::max(worst, now - last - tickMs * 1'000'000LL);
        last = now;
        const double cpu = threadCpuMs();
        busiest = std::max(busiest, cpu - lastCpu);
        lastCpu = cpu;
    });

    const QString target = folder.filePath(QStringLiteral("run.csv"));
    const QString archived = folder.filePath(QStringLiteral("OldCSVs/run.csv"));
    bool kept = true;
    double keptMs = 0;
    QObject::connect(&cycle, &MonitorCycle::windowsKept, [&] {
        keptMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        kept = true;
    });
    struct Timed {
        double ms, stallMs, busyMs, cpuMs, keptMs;
    };
    // Starts the ticks, calls `start` and runs the event loop until the plot is
    // painted, and on until the windows are kept when `keeps`.
    auto timed = [&](const auto& start, bool keeps) {
        watch.armed = false;
        watch.painted = false;
        kept = !keeps;
        worst = 0;
        busiest = 0;
        clock.start();
        last = 0;
        tick.start();
        const double cpu0 = threadCpuMs();
        lastCpu = cpu0;
        start();
        waitFor(watch.painted);
        const double ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        const double cpuMs = threadCpuMs() - cpu0;
        waitFor(kept);
        tick.stop();
        return Timed{ms, static_cast<double>(std::max<qint64>(worst, 0)) / 1e6, busiest, cpuMs,
                     keeps ? keptMs : 0.0};
    };
    QLineEdit* maBox = program.window.monitoringPanel()->maItsTB();
    for (int run = 0; run <= runs; ++run) {
        if (!putInto(file, target)) return 1;
        const Timed look = timed([&] { cycle.run(); }, true); // the look that finds the file

        watch.painted = false;
        clock.start();
        program.holder.plot().replotSelected();
        waitFor(watch.painted);
        const double replotMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        if (QFile::exists(target) || !QFile::remove(archived)) {
            std::fputs("the file was not shown and archived\n", stderr);
            return 1;
        }
        Timed apply{};
        if (timeApply) {
            maBox->setText(maBox->text() == QLatin1String("50") ? QStringLiteral("60")
                                                                : QStringLiteral("50"));
            apply = timed([&] { program.monitoring.applyParams(); }, true);
        }
        if (run == 0) continue;
        std::printf("look_ms=%.1f shown_ms=%.1f kept_ms=%.1f stall_ms=%.1f busy_ms=%.1f "
                    "ui_cpu_ms=%.1f replot_ms=%.1f",
                    look.ms, shownMs, look.keptMs, look.stallMs, look.busyMs, look.cpuMs, replotMs);
        if (timeApply)
            std::printf(" apply_ms=%.1f apply_kept_ms=%.1f apply_stall_ms=%.1f apply_busy_ms=%.1f",
                        apply.ms, apply.keptMs, apply.stallMs, apply.busyMs);
        std::printf("\n");
        std::fflush(stdout);
    }
    return toolkit.messages == 0 ? 0 : 1;
}
