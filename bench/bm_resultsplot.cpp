// The results plot, offscreen: a whole replot (view, lines, painting, captions,
// marks and read-out on the real window) of a series of 1 k, 100 k and 1 M
// iterations; the same lines drawn with every segment against the lines
// reduced per pixel column; the read-out alone at 1 k and 1 M rows, whose cost
// must not grow with the rows; and a hover sweep of mouse moves across the
// plot, which moves the read-out and never replots.
#include "app/qttoolkit.h"
#include "common/ui/programvalues.h"
#include "results/core/plotstrokes.h"
#include "results/core/readout.h"
#include "results/ui/plotcanvas.h"
#include "results/ui/plotpainter.h"
#include "results/ui/resultsplot.h"
#include "results/ui/resultswindow.h"
#include "results/ui/resultswindowholder.h"
#include "series/core/monitordata.h"
#include "stability/core/stability.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QString>

#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <memory>
#include <random>

using namespace velmora;

namespace {

const Separators kSep{".", ","};

// A residual-like series of `rows` iterations (one analysed column "Ux"),
// analysed with windows 50 / 500.
struct PlotFixture {
    ProgramValues app;
    QtToolkit toolkit;
    MonitorData data;
    std::unique_ptr<ResultsWindowHolder> holder;

    explicit PlotFixture(std::int32_t rows) {
        data.csvKind = DataKind::residuals;
        data.columnCount = 2;
        data.columnTitles = {"", "Time (s)", "Ux"};
        data.rowCount = rows;
        data.maIters = 50;
        data.orsiIters = 500;
        data.rawSeries.reset(2);
        std::mt19937_64 rng(11);
        std::normal_distribution<double> gauss(0, 1);
        for (int k = 1; k <= 2; ++k)
            data.rawSeries.sizeColumn(k, rows);
        for (std::int32_t it = 1; it <= rows; ++it) {
            data.rawSeries.column(1)[static_cast<std::size_t>(it)] = it;
            data.rawSeries.column(2)[static_cast<std::size_t>(it)] =
                2 + 40 * std::exp(-it / (rows / 8.0)) * std::cos(it / 40.0) + 0.05 * gauss(rng);
        }
        data.sizeDerived([](int k) { return k == 2; });
        runStabilityAnalysis(data, kSep,
                             *BandThresholds::fromBoxTexts({"1", "2", "4", "8", "16"}, kSep));
        app.mainStartWidth = 19365 + 120;
        app.mainStartHeight = 9000;
        holder = std::make_unique<ResultsWindowHolder>(toolkit, app, data, designPanelRanges);
        holder->selection().selectedSeriesName = "Ux";
        holder->ensure()->show();
        QCoreApplication::processEvents();
    }
    void replot() { holder->plot().replotSeries({2, data.rowCount / 2, 0, 0}); }
};

PlotFixture& fixture(std::int32_t rows) {
    static std::map<std::int32_t, std::unique_ptr<PlotFixture>> made;
    auto& f = made[rows];
    if (!f) f = std::make_unique<PlotFixture>(rows);
    return *f;
}

void BM_Replot(benchmark::State& state) {
    PlotFixture& f = fixture(static_cast<std::int32_t>(state.range(0)));
    for (auto _ : state)
        f.replot();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Replot)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The lines of the whole file at 1 M iterations, painted on the plot's image.
void lines(benchmark::State& state, bool reduce) {
    PlotFixture& f = fixture(1000000);
    f.replot();
    PlotCanvas* plot = f.holder->window()->plot();
    const PlotViewState& s = f.holder->plot().state();
    const PlotScale scale = s.scale;
    const PixelColumns px{scale, plot->width(), reduce};
    const MonitorData& d = f.data;
    const BandPens pens{QColor(0, 192, 0),     QColor(0, 192, 192), QColor(0, 0, 255),
                        QColor(255, 128, 255), QColor(255, 0, 0),   QColor(0, 0, 0)};
    for (auto _ : state) {
        const auto raw = rawStroke(d.rawSeries.column(2).data(), s.viewFirstIter, d.rowCount,
                                   s.plotMirrorSum, px);
        const auto trend =
            trendStrokes(d.maSeries.column(2).data(), d.bandIndex.column(2).data(),
                         d.bandIndex.at(2, 1), s.viewFirstIter, d.rowCount, s.plotMirrorSum, px);
        paintSeriesLines(plot->drawing(), scale, raw, trend, pens);
    }
}
void BM_LinesReduced(benchmark::State& state) {
    lines(state, true);
}
void BM_LinesEverySegment(benchmark::State& state) {
    lines(state, false);
}
BENCHMARK(BM_LinesReduced)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LinesEverySegment)->Unit(benchmark::kMillisecond);

// The mouse-move path: the read-out at a cursor that moves over the data.
void BM_Readout(benchmark::State& state) {
    PlotFixture& f = fixture(static_cast<std::int32_t>(state.range(0)));
    f.replot();
    std::int32_t i = 0;
    const std::int32_t rows = f.data.rowCount;
    for (auto _ : state)
        f.holder->plot().showCursorReadout(2, 500 + (i++ * 7919) % (rows - 500));
}
BENCHMARK(BM_Readout)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

// A hover sweep: the pointer moving across the whole plot of a series, one
// mouse-move event per pixel column, through the plot's mouse handler to the
// read-out. "Painted" also lets the window repaint after each move, as the
// event loop would between two moves.
void hoverSweep(benchmark::State& state, bool paint) {
    PlotFixture& f = fixture(static_cast<std::int32_t>(state.range(0)));
    f.replot();
    PlotCanvas* plot = f.holder->window()->plot();
    const int width = plot->width();
    const double y = plot->height() * 0.5;
    int x = 0;
    for (auto _ : state) {
        const QPointF at(x, y);
        QMouseEvent move(QEvent::MouseMove, at, plot->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(plot, &move);
        if (paint) QCoreApplication::processEvents();
        x = x + 1 < width ? x + 1 : 0;
    }
    state.counters["moves_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
void BM_HoverSweep(benchmark::State& state) {
    hoverSweep(state, false);
}
void BM_HoverSweepPainted(benchmark::State& state) {
    hoverSweep(state, true);
}
BENCHMARK(BM_HoverSweep)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HoverSweepPainted)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

// Its placement alone (the core), without the widgets.
void BM_ReadoutPlacement(benchmark::State& state) {
    PlotFixture& f = fixture(static_cast<std::int32_t>(state.range(0)));
    const auto thresholds = *BandThresholds::fromBoxTexts({"1", "2", "4", "8", "16"}, kSep);
    const QFontMetrics fm(QApplication::font());
    const MeasureLabel measure = [&](std::string_view t) {
        const QSize s = fm.size(Qt::TextSingleLine,
                                QString::fromUtf8(t.data(), static_cast<qsizetype>(t.size())));
        return LabelSize{double(s.width()), double(s.height())};
    };
    ReadoutInput in;
    in.column = 2;
    in.scale = {0, -10, f.data.rowCount + 50.0, 60};
    in.mirrorSum = 44;
    in.seriesName = "Ux";
    std::int32_t i = 0;
    const std::int32_t rows = f.data.rowCount;
    for (auto _ : state) {
        in.cursor = 500 + (i++ * 7919) % (rows - 500);
        benchmark::DoNotOptimize(planReadout(f.data, in, thresholds, kSep, measure));
    }
}
BENCHMARK(BM_ReadoutPlacement)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

// A followed source of 1 M iterations gained 1 000 rows: the window's
// refresh in place (new results text with its colours, the highlight and
// scroll kept, and the plot), for a view at the last iteration, which grows
// and is drawn again, and for a zoomed view further back, which keeps its
// picture. Each iteration first draws the view at 1 M rows, untimed.
void refreshGrown(benchmark::State& state, bool atEnd) {
    const std::int32_t before = 1000000, after = before + 1000;
    PlotFixture& f = fixture(after);
    const QString text = QStringLiteral("From CSV file: 'solverInfo' containing 1001000 "
                                        "iterations.\r\n  Ux   0.002205_48%at400i\r\n");
    const std::vector<ColouredRange> ranges;
    for (auto _ : state) {
        state.PauseTiming();
        f.data.rowCount = before;
        if (atEnd)
            f.holder->plot().replotSeries({2, before, 0, 0});
        else
            f.holder->plot().replotSeries({2, 300000, 200000, 400000});
        f.data.rowCount = after;
        state.ResumeTiming();
        f.holder->refreshGrown(text, ranges, 20);
    }
}
void BM_RefreshGrownAtEnd(benchmark::State& state) {
    refreshGrown(state, true);
}
void BM_RefreshGrownZoomedBack(benchmark::State& state) {
    refreshGrown(state, false);
}
BENCHMARK(BM_RefreshGrownAtEnd)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefreshGrownZoomedBack)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
