/*
 * Draws a results series into the window's plot, places the cursor read-out over it and turns the
 * results text's selection into a series, all from plans made by the core. Drawing, the read-out
 * and the mouse share one view state and one selection. draw writes the scale, first iteration,
 * trend range and axis there, and showCursorReadout reads them back. draw also keeps the request
 * as it was made, the last iteration and the row count, so redrawShown, setLogAxis and
 * refreshGrown can draw the same view again. A request made while the series' windows are still to
 * come is parked and drawn by the next redrawShown. The entry points look up the open window first
 * and do nothing when there is none or it is unloaded.
 */
#include "results/ui/resultsplot.h"

#include "common/ui/rgbcolour.h"
#include "common/ui/toolkit.h"
#include "monitor/core/monparms.h"
#include "monitor/core/resultstable.h"
#include "results/core/growthrefresh.h"
#include "results/core/logaxischoice.h"
#include "results/core/plotstrokes.h"
#include "results/core/readout.h"
#include "results/core/serieschoice.h"
#include "results/ui/lineshape.h"
#include "results/ui/plotcanvas.h"
#include "results/ui/plotpainter.h"
#include "results/ui/resultswindow.h"
#include "results/ui/resultswindowholder.h"
#include "results/ui/richtextbox.h"
#include "results/ui/shape.h"
#include "series/core/monitordata.h"

#include <QFontMetrics>
#include <QLabel>

namespace velmora {

namespace {

// The five panel colours become the pens of bands 0 to 4, and band 5 is black.
BandPens bandPens(const PanelRanges& r) {
    BandPens pens;
    for (std::size_t b = 0; b < 5; ++b)
        pens[b] = r.colours[b];
    pens[5] = Qt::black;
    return pens;
}

// The five range box texts, as std::string for the core.
std::array<std::string, 5> rangeTexts(const PanelRanges& r) {
    std::array<std::string, 5> t;
    for (std::size_t i = 0; i < 5; ++i)
        t[i] = r.texts[i].toStdString();
    return t;
}

} // namespace

// Each index takes the design's range box text and its design band colour.
PanelRanges designPanelRanges() {
    PanelRanges r;
    const auto texts = monParmsDesignTexts().boxes.ranges;
    for (std::size_t i = 0; i < 5; ++i) {
        r.texts[i] = QString::fromStdString(texts[i]);
        r.colours[i] = toQColor(designBandColours[i]);
    }
    return r;
}

ResultsPlot::ResultsPlot(Toolkit& toolkit, ResultsWindowHolder& holder, PanelRangesReader panel,
                         QObject* parent)
    : QObject(parent), toolkit_(toolkit), holder_(holder), panel_(std::move(panel)) {}

const MonitorData& ResultsPlot::data() const {
    return holder_.dataSet();
}

ResultsSelection& ResultsPlot::selection() const {
    return holder_.selection();
}

PanelRanges ResultsPlot::ranges() const {
    // Without a panel reader, every call returns the design's ranges.
    return panel_ ? panel_() : designPanelRanges();
}

ResultsWindow* ResultsPlot::window() const {
    ResultsWindow* w = holder_.window();
    // A window that the holder still has but that is unloaded counts as none.
    return w && !w->isUnloaded() ? w : nullptr;
}

ViewRequest ResultsPlot::replotSeries(const ViewRequest& request) {
    // When draw gives nothing, the caller gets its own request back.
    return draw(request).value_or(request);
}

std::optional<ViewRequest> ResultsPlot::draw(const ViewRequest& request) {
    ResultsWindow* w = window();
    if (!w) return std::nullopt;
    // A series is drawn with its windows only: the plot keeps what it shows
    // until they come (redrawShown), rather than draw bands and spreads of 0.
    if (data().windowsComing(request.column)) {
        // Only the latest waiting request is kept; a later one replaces it.
        waiting_ = request;
        return std::nullopt;
    }
    // A request that gets past the windows check cancels any parked one.
    waiting_.reset();
    // The axis must follow the source shown before planPlotView runs, because planPlotView is
    // given state_.
    followShownSource(*w);
    const PanelRanges ranges = this->ranges();
    const PlotView v = planPlotView(data(), state_, request.column, request.cursor, request.left,
                                    request.right, rangeTexts(ranges));
    // The check box is updated even when the view turns out not to be drawable.
    showLogAxisBox(*w);
    if (!v.drawable) return std::nullopt; // the plot keeps its view and picture

    w->setWindowState(w->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
    const PlotControls& c = w->plotControls();
    c.sLine->hide();
    PlotCanvas* plot = w->plot();

    // The view's scale, first iteration, trend range, mirror sum, axis and end labels go into the
    // shared state for the read-out and the mouse handler.
    state_.drawn = true;
    state_.scale = v.scale;
    state_.viewFirstIter = v.firstIter;
    state_.viewMaMin = v.maMin;
    state_.viewMaMax = v.maMax;
    state_.plotMirrorSum = v.mirrorSum;
    state_.drawnAxis = v.axis;
    state_.leftLab = v.leftLab;
    state_.rightLab = v.rightLab;
    if (v.resetMouseX) selection().plotMouseX = 0;
    w->showView();
    // Because setBackground clears the retained drawing, the lines below are painted onto an empty
    // picture.
    plot->setBackground(toQColor(v.background)); // clears the drawing
    selection().selectedColumn = v.column;
    selection().cursorIter = v.cursor;

    // The lines, reduced to what the plot's pixel columns can show.
    const PixelColumns px{v.scale, std::max(1, plot->width()), true};
    // A column without a band index passes no bands to trendStrokes.
    const BandIndex* bands =
        data().bandIndex.hasColumn(v.column) ? data().bandIndex.column(v.column).data() : nullptr;
    const auto raw = rawStroke(data().rawSeries.column(v.column).data(), v.firstIter, v.lastIter,
                               v.mirrorSum, px, v.axis);
    const auto trend = trendStrokes(data().maSeries.column(v.column).data(), bands,
                                    data().bandIndex.at(v.column, 1), v.firstIter, v.lastIter,
                                    v.mirrorSum, px, v.axis);
    paintSeriesLines(plot->drawing(), v.scale, raw, trend, bandPens(ranges));
    // markDrawn records that the drawing holds lines, and update schedules a repaint of the
    // canvas.
    plot->markDrawn();
    plot->update();

    for (std::size_t k = 0; k < 5; ++k) {
        c.dotDesc[k]->setText(QString::fromStdString(v.captions[k]));
        c.dotDesc[k]->adjustSize();
        // Each mark is centred on its point in scale units and keeps its pixel size; markShown
        // decides whether it shows.
        plot->centreOn(c.dPE[k], QPointF(v.marks[k].x, v.marks[k].y));
        c.dPE[k]->setVisible(v.markShown[k]);
    }

    // A whole-file request is stored as left = right = 0 rather than with the ends used. A later
    // redraw then again covers the whole file from the cursor. Example: (c, 120, 0, 0) drawn as
    // 120..900 is kept as (c, 120, 0, 0).
    const bool wholeFile = request.left == 0 && request.right == 0;
    drawnRequest_ = {v.column, v.cursor, wholeFile ? 0 : v.left, wholeFile ? 0 : v.right};
    drawnLastIter_ = v.lastIter;
    // drawnLastIter_ and drawnRows_ are what refreshGrown gives planGrowthRefresh as this
    // drawing's last iteration and row count.
    drawnRows_ = data().rowCount;
    // The read-out may clamp the cursor; the clamped cursor is the one stored and returned.
    const std::int32_t cursor = showCursorReadout(v.column, v.cursor);
    state_.lastPlotColumn = v.column;
    state_.lastCursorIter = cursor;
    return ViewRequest{v.column, cursor, v.left, v.right};
}

std::int32_t ResultsPlot::showCursorReadout(std::int16_t column, std::int32_t cursor) {
    ResultsWindow* w = window();
    // Without a window or without rows, the cursor comes back unchanged and nothing is placed.
    if (!w || data().rowCount < 1) return cursor;
    PlotCanvas* plot = w->plot();
    const PlotControls& c = w->plotControls();
    const PanelRanges ranges = this->ranges();
    const Separators sep = toolkit_.separators();
    std::array<std::string, 5> texts = rangeTexts(ranges);
    const auto thresholds = BandThresholds::fromBoxTexts(texts, sep);
    // Boxes that do not read as numbers colour the read-out as the design's would.
    const BandThresholds bands =
        thresholds
            ? *thresholds
            : *BandThresholds::fromBoxTexts(monParmsDesignTexts().boxes.ranges, Separators{});

    // Label sizes in plot units, from the one read-out font.
    const QFontMetrics fm(c.rBoxVals->font());
    const PlotMapping mapping = w->viewMapping();
    // A label's size in scale units is its pixel width plus 2, and its pixel height, times units
    // per pixel. Example: 40 × 15 px at 10 units per pixel across and 0.5 down gives 420 by 7.5.
    const MeasureLabel measure = [&](std::string_view text) {
        const QSize s =
            fm.size(Qt::TextSingleLine,
                    QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
        return LabelSize{(s.width() + 2) * mapping.unitsPerPxX(),
                         s.height() * mapping.unitsPerPxY()};
    };

    // The scale comes from the view mapping; the rest comes from the state written by draw.
    ReadoutInput in;
    in.column = column;
    in.cursor = cursor;
    in.scale = mapping.scale();
    in.mirrorSum = state_.plotMirrorSum;
    in.viewMaMin = state_.viewMaMin;
    in.viewMaMax = state_.viewMaMax;
    in.plotLeftIter = state_.viewFirstIter;
    in.plotMouseX = selection().plotMouseX;
    in.cDotBarHeight = plot->rectInScale(c.cDotBar).height();
    in.seriesName = selection().selectedSeriesName;
    in.axis = state_.drawnAxis;
    const Readout r = planReadout(data(), in, bands, sep, measure);

    // The lines are black when the plan asks for black lines or when the band lies outside 0..4;
    // otherwise they take the band's panel colour.
    const QColor colour = r.blackLines ? QColor(Qt::black)
                          : r.band >= 0 && r.band < 5
                              ? ranges.colours[static_cast<std::size_t>(r.band)]
                              : QColor(Qt::black);
    const std::pair<LineShape*, const PlacedLine*> lines[] = {
        {c.Lline, &r.Lline}, {c.Rline, &r.Rline}, {c.Tline, &r.Tline}, {c.Bline, &r.Bline}};
    for (const auto& [shape, at] : lines) {
        shape->setPoints(at->x1, at->y1, at->x2, at->y2);
        shape->setColour(colour);
    }
    // When the lines are black, the dot's border keeps the colour it had.
    if (!r.blackLines) c.wDot->setBorderColour(colour);

    // Each of the nine read-out labels takes its text and its rectangle in scale units from the
    // plan.
    const std::pair<QLabel*, ReadoutLabel> labels[] = {
        {c.rBoxVals, ReadoutLabel::rBoxVals}, {c.rMinI[0], ReadoutLabel::rMinI0},
        {c.rMinI[1], ReadoutLabel::rMinI1},   {c.rMaxI[0], ReadoutLabel::rMaxI0},
        {c.rMaxI[1], ReadoutLabel::rMaxI1},   {c.rMinV[0], ReadoutLabel::rMinV0},
        {c.rMinV[1], ReadoutLabel::rMinV1},   {c.rMaxV[0], ReadoutLabel::rMaxV0},
        {c.rMaxV[1], ReadoutLabel::rMaxV1}};
    for (const auto& [label, which] : labels) {
        const PlacedLabel& p = r.label(which);
        label->setText(QString::fromStdString(p.text));
        plot->placeInScale(label, QRectF(p.left, p.top, p.width, p.height));
    }
    plot->centreOn(c.wDot, QPointF(r.dot.x, r.dot.y));

    // showReadoutControls also shows the dot, so the dot is hidden only after it; in the other
    // order the dot would stay shown.
    showReadoutControls();
    if (!r.dotVisible) c.wDot->hide();
    // This is the cursor that redrawShown restores the read-out to.
    state_.lastCursorIter = r.cursor;
    return r.cursor;
}

void ResultsPlot::showReadoutControls() {
    ResultsWindow* w = window();
    if (!w) return;
    const PlotControls& c = w->plotControls();
    for (QWidget* control : {static_cast<QWidget*>(c.rBoxVals), static_cast<QWidget*>(c.Lline),
                             static_cast<QWidget*>(c.Rline), static_cast<QWidget*>(c.Tline),
                             static_cast<QWidget*>(c.Bline), static_cast<QWidget*>(c.rMinI[0]),
                             static_cast<QWidget*>(c.rMinI[1]), static_cast<QWidget*>(c.rMaxI[0]),
                             static_cast<QWidget*>(c.rMaxI[1]), static_cast<QWidget*>(c.rMaxV[0]),
                             static_cast<QWidget*>(c.rMaxV[1]), static_cast<QWidget*>(c.rMinV[0]),
                             static_cast<QWidget*>(c.rMinV[1]), static_cast<QWidget*>(c.wDot)})
        control->show();
}

void ResultsPlot::followShownSource(ResultsWindow& w) {
    // axisFor is given the source shown, the current axis and that source's default.
    state_.logAxis = w.logAxisChoices().axisFor(logAxisSourceOf(data()), state_.logAxis,
                                                logAxisByDefault(data()));
}

void ResultsPlot::showLogAxisBox(ResultsWindow& w) {
    // The box is shown when the axis is in decades, when the source defaults to decades, or when a
    // choice is remembered for the source.
    const bool visible = state_.logAxis || logAxisByDefault(data()) ||
                         w.logAxisChoices().remembers(logAxisSourceOf(data()));
    w.showLogAxisBox(visible, state_.logAxis);
}

void ResultsPlot::setLogAxis(bool inDecades) {
    ResultsWindow* w = window();
    if (!w) {
        state_.logAxis = inDecades;
        return;
    }
    // Following the source first means the new choice applies to the source shown now.
    followShownSource(*w);
    state_.logAxis = inDecades;
    // Because the choice is remembered for this source, followShownSource keeps it on later draws.
    w->logAxisChoices().remember(logAxisSourceOf(data()), inDecades);
    showLogAxisBox(*w);
    redrawShown();
}

void ResultsPlot::redrawShown() {
    if (!window()) return;
    // A parked request is drawn instead of the drawn view.
    if (waiting_) {
        draw(*waiting_);
        return;
    }
    // Column 0 means that no series is selected.
    if (!state_.drawn || selection().selectedColumn == 0) return;
    // The same view again; the read-out goes back to where it stood.
    const std::int32_t readoutAt = state_.lastCursorIter;
    const auto drawn = draw(drawnRequest_);
    if (drawn && drawn->cursor != readoutAt) showCursorReadout(drawn->column, readoutAt);
}

SeriesPick ResultsPlot::chooseSeries() {
    return choose(false);
}

SeriesPick ResultsPlot::choose(bool draw) {
    ResultsWindow* w = window();
    if (!w) return {};
    RichTextBox* box = w->rTB();
    const PanelRanges ranges = this->ranges();

    SeriesChoiceInput in;
    // The box's text is passed as UTF-32 together with its selection.
    in.text = box->text().toStdU32String();
    in.selectionStart = box->selectionStart();
    in.selectionLength = box->selectionLength();
    in.selectionBackground = toRgb(box->selectionBackground());
    for (std::size_t i = 0; i < 5; ++i)
        in.bandColours[i] = toRgb(ranges.colours[i]);
    in.highlightStart = selection().highlightStart;
    in.highlightLength = selection().highlightLength;
    in.maxTitleLength = selection().maxTitleLength;
    in.rowCount = data().rowCount;
    in.selectedSeriesName = selection().selectedSeriesName;
    in.columnTitles = data().columnTitles;
    in.columnCount = data().columnCount;
    const SeriesChoice choice = chooseSeriesText(in);

    selection().clickedBand = choice.clickedBand;
    selection().selectedSeriesName = choice.selectedSeriesName;
    // The earlier choice is selected and given the earlier colour; the current choice is selected
    // right after.
    if (choice.greyEarlier) {
        box->setSelectionStart(choice.earlier.start);
        box->setSelectionLength(choice.earlier.length);
        box->setSelectionBackground(toQColor(earlierChoiceColour));
    }
    box->setSelectionStart(choice.current.start);
    box->setSelectionLength(choice.current.length);

    SeriesPick pick;
    // A column of -1 means no match, and the pick stays as it was built by default.
    if (choice.column != -1) {
        pick = {choice.column, choice.iteration};
        if (draw) {
            // left = right = 0 draws the whole file from the chosen iteration.
            replotSeries({static_cast<std::int16_t>(choice.column), choice.iteration, 0, 0});
            w = window(); // still the same window: a replot never closes it
            if (!w) return pick;
        }
    }

    // After the replot the current choice is selected again and coloured, then collapsed to length
    // 0; highlightStart and highlightLength keep its place.
    box->setSelectionStart(choice.current.start);
    box->setSelectionLength(choice.current.length);
    box->setSelectionBackground(toQColor(currentChoiceColour));
    selection().highlightStart = choice.current.start;
    selection().highlightLength = choice.current.length;
    box->setSelectionLength(0);
    if (selection().plotMouseX == 1.0F) selection().plotMouseX = 0;
    return pick;
}

void ResultsPlot::refreshGrown() {
    ResultsWindow* w = window();
    if (!w) return;
    GrowthInput in;
    // A drawing with no selected column counts as not drawn.
    in.drawn = state_.drawn && selection().selectedColumn != 0;
    in.drawnRequest = drawnRequest_;
    in.drawnLastIter = drawnLastIter_;
    in.readout = state_.lastCursorIter;
    in.rowsBefore = drawnRows_;
    in.rowsNow = data().rowCount;
    const GrowthPlan plan = planGrowthRefresh(in);
    // The scroll bars are given plan.redraw whether or not the plot is redrawn.
    w->growScrollRanges(plan.redraw);
    if (!plan.redraw) return;
    const auto drawn = draw(plan.request);
    // As in redrawShown, the read-out goes back to the planned iteration when draw's cursor
    // differs.
    if (drawn && drawn->cursor != plan.readout) showCursorReadout(drawn->column, plan.readout);
}

void ResultsPlot::chooseFirstSeries() {
    choose(true);
}

bool ResultsPlot::replotSelected() {
    const ResultsSelection& s = selection();
    // With column 0 nothing is selected, so nothing is drawn and the result is false.
    if (s.selectedColumn == 0) return false;
    return draw({s.selectedColumn, s.cursorIter, 0, 0}).has_value();
}

} // namespace velmora
