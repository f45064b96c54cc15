/*
 * Builds the results window from design rectangles in twips and converts them to pixels with the
 * window's logical DPI. Each rectangle placed on the window is kept in rects_, so resizeResults,
 * the source row and setPlotSizePx can move a control by changing one field and placing it again.
 * Construction order matters: the controls, the plot overlay inside Plot, the hidden source row,
 * the frame metric, the scroll bars, the three handlers, then placement and legend values. A
 * one-second timer lays the window out again when its outer size changes while a column is
 * selected. unload runs once, from a close event or the destructor; it saves the rectangle into
 * memory_ and deletes the scroll bars.
 */
#include "results/ui/resultswindow.h"

#include "common/core/numbertext.h"
#include "common/ui/fonts.h"
#include "common/ui/programvalues.h"
#include "common/ui/toolkit.h"
#include "common/ui/twips.h"
#include "monitor/core/resultstable.h"
#include "results/core/picturename.h"
#include "results/core/resultslayout.h"
#include "results/core/resultsselection.h"
#include "results/core/sourcerow.h"
#include "results/ui/lineshape.h"
#include "results/ui/plotcanvas.h"
#include "results/ui/plotmousehandler.h"
#include "results/ui/resultswindowmemory.h"
#include "results/ui/richtextbox.h"
#include "results/ui/shape.h"
#include "results/ui/stdscrollbar.h"
#include "results/ui/textclickhandler.h"
#include "results/ui/viewbarshandler.h"
#include "series/core/monitordata.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QSignalBlocker>
#include <QTimer>

#include <algorithm>
#include <cstdint>
#include <tuple>

namespace velmora {

namespace {

// Copies the design rectangle field for field; no unit conversion happens here.
TwipsRect twips(const DesignRect& r) {
    return {r.left, r.top, r.width, r.height};
}

// kGrey is the plot background; kYellow fills the markers, sLineB and sLine.
const QColor kGrey(222, 222, 222);
const QColor kYellow(255, 255, 0);

// The source row above the results text (twips): the selector at the left,
// the status text in the rest of the row.
constexpr double kSourceRowHeight = 330;
// kStatusLeft leaves a 105-twip gap after the 4995-twip selector.
constexpr double kSourceChoiceWidth = 4995;
constexpr double kStatusLeft = 5100;

// Read-out labels are bold, filled with their own background so they stay readable over the
// drawing, and hidden until something shows them.
QLabel* readoutLabel(PlotCanvas* parent, const QString& name, const QColor& back,
                     const QColor& text) {
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setFont(arialFont(8.25, true));
    l->setAutoFillBackground(true);
    QPalette p = l->palette();
    p.setColor(QPalette::Window, back);
    p.setColor(QPalette::WindowText, text);
    l->setPalette(p);
    l->adjustSize();
    l->hide();
    return l;
}

// Colours are left to the callers: setDotColours for the dots, buildPlotItems for wDot.
Shape* circle(QWidget* parent, const QString& name) {
    auto* s = new Shape(Shape::Kind::Circle, parent);
    s->setObjectName(name);
    s->setFilled(true);
    return s;
}

// A bar's range as the window writes it: minimum first, then maximum, page, step.
void setRange(cStdScrollBar& bar, const ScrollRange& r) {
    bar.setHMin(r.min);
    bar.setHMax(r.max);
    bar.setHPage(r.page);
    bar.setHSmallChange(r.smallChange);
}

} // namespace

ResultsWindow::ResultsWindow(Toolkit& toolkit, const ProgramValues& app, const MonitorData& data,
                             ResultsSelection& selection, ResultsWindowMemory& memory,
                             PlotViewState& view, PanelRangesReader panel, QWidget* parent)
    : QWidget(parent, Qt::Window), toolkit_(toolkit), app_(app), data_(&data),
      selection_(selection), memory_(memory), view_(view), panel_(std::move(panel)) {
    setObjectName(QStringLiteral("rForm"));
    // Nothing is drawn in a new window; its end labels show their design captions.
    view_.drawn = false;
    view_.leftLab = designLeftLab();
    view_.rightLab = designRightLab();
    setWindowTitle(caption());
    // The client area gets the design inner size; the frame is added by the window system and
    // counted by widthTwips and heightTwips.
    resize(twipsToPx(resultsDesign::innerWidth, logicalDpiX()),
           twipsToPx(resultsDesign::innerHeight, logicalDpiY()));
    // buildPlotItems parents its items to plot_, which buildControls creates, so this order is
    // required. rowPx_ is still 0, so place adds no offset.
    buildControls();
    buildPlotItems();
    buildSourceRow();

    // The opening steps, in their order.
    memory_.sideFrameTwips =
        roundToInt16(pxToTwips(toolkit_.verticalBorderPx(), logicalDpiX())).value_or(0);
    // sideFrameTwips, set just above, is read by resultsRowLayout in the resizeResults that
    // placeOnOpening calls; a border in pixels whose twips do not fit roundToInt16 is stored as 0.
    attachScrollBars();
    plotMouse_ = new PlotMouseHandler(*this, memory_.mouse, actions_);
    viewBars_ = new ViewBarsHandler(*this, toolkit_, actions_);
    textClick_ = new TextClickHandler(*this, memory_.mouse, actions_);
    // Placement and layout come before applyPanelRanges, which only recolours and recaptions the
    // legend.
    placeOnOpening();
    applyPanelRanges();
    // Parented to the window, the shortcut fires while the window or one of its children has
    // focus.
    auto* save = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_S), this);
    save->setObjectName(QStringLiteral("savePlotShortcut"));
    connect(save, &QShortcut::activated, this, &ResultsWindow::savePlotAs);
    // Topmost: above every window that is not, without moving or resizing.
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
}

// unloaded_ makes this a no-op after a close event, so the rectangle is saved once.
ResultsWindow::~ResultsWindow() {
    // A window deleted without a close event still leaves its rectangle.
    unload();
}

QString ResultsWindow::caption() {
    return QStringLiteral("OpenFoam Results Stability by Moving Average trend line");
}

// rects_ keeps the unshifted design rectangle; the source-row offset is added only in pixels.
// Placing the same control again therefore never adds the offset twice.
void ResultsWindow::place(QWidget* w, const TwipsRect& r) {
    rects_.insert(w, r);
    placeTwips(w, r.left, r.top, r.width, r.height);
    // Below the source row, pixel for pixel as without it.
    if (rowPx_ != 0) w->move(w->x(), w->y() + rowPx_);
}

// Both stay hidden until showSourceRow shows a visible row. QComboBox::activated is emitted only
// for a user's choice, so sourceChosen is not raised by programmatic index changes.
void ResultsWindow::buildSourceRow() {
    sourceChoice_ = new QComboBox(this);
    sourceChoice_->setObjectName(QStringLiteral("sourceChoice"));
    sourceChoice_->setFont(arialFont(8.25, true));
    sourceChoice_->setFocusPolicy(Qt::NoFocus); // the caret stays in the results text
    followStatus_ = new QLabel(this);
    followStatus_->setObjectName(QStringLiteral("followStatus"));
    followStatus_->setFont(arialFont(8.25, true));
    sourceChoice_->hide();
    followStatus_->hide();
    connect(sourceChoice_, &QComboBox::activated, this, &ResultsWindow::sourceChosen);
}

// The status text fills the row right of 5100 twips with 60 twips spare. For a 9000-twip client
// width it gets 3840 twips; a window narrower than 5160 gives it 0.
void ResultsWindow::placeSourceRow() {
    const double width = pxToTwips(this->width(), logicalDpiX());
    placeTwips(sourceChoice_, 0, 0, kSourceChoiceWidth, kSourceRowHeight);
    placeTwips(followStatus_, kStatusLeft, 0, std::max(0.0, width - kStatusLeft - 60),
               kSourceRowHeight);
}

// The row's pixel height, for example 22 px for 330 twips at 96 dpi, is the amount the window
// grows or shrinks. grow is negative when the row is hidden.
void ResultsWindow::setSourceRowShown(bool on) {
    const int px = on ? twipsToPx(kSourceRowHeight, logicalDpiY()) : 0;
    // Showing a shown row or hiding a hidden one changes nothing, so the window never grows twice.
    if (px == rowPx_) return;
    const int grow = px - rowPx_;
    rowPx_ = px;
    // Taken before the resize: if Timer1000 had already recorded this size, the new size is
    // recorded as well. Timer1000 then sees no change and does not lay the window out.
    const auto before = watchedSize();
    resize(width(), height() + grow);
    // Nothing to lay out: Timer1000 is not to take the row for a resize by
    // the user (its layout would draw a zoomed view over the whole file).
    if (before == std::pair(memory_.lastWidth, memory_.lastHeight))
        std::tie(memory_.lastWidth, memory_.lastHeight) = watchedSize();
    // A copy is iterated because place() inserts into rects_, and changing a QHash while iterating
    // it is not allowed. Every recorded control is placed again with the new offset.
    const auto rects = rects_;
    for (auto it = rects.cbegin(); it != rects.cend(); ++it)
        place(const_cast<QWidget*>(it.key()), it.value());
    sourceChoice_->setVisible(on);
    followStatus_->setVisible(on);
    placeSourceRow();
}

// Signals are blocked while the item list is rebuilt and the current index is set. This keeps
// listeners quiet while the list matches the row.
void ResultsWindow::showSourceRow(const SourceRow& row) {
    {
        const QSignalBlocker quiet(sourceChoice_);
        const auto& items = row.items();
        // Items keep their places: texts change, new ones join at the end.
        while (sourceChoice_->count() > static_cast<int>(items.size()))
            sourceChoice_->removeItem(sourceChoice_->count() - 1);
        for (int i = 0; i < static_cast<int>(items.size()); ++i) {
            const QString text =
                QString::fromStdString(sourceItemText(items[static_cast<std::size_t>(i)]));
            if (i < sourceChoice_->count())
                sourceChoice_->setItemText(i, text);
            else
                sourceChoice_->addItem(text);
        }
        // A row with no shown source gives -1, which leaves the selector with no current item.
        sourceChoice_->setCurrentIndex(row.shown().value_or(-1));
    }
    followStatus_->setText(QString::fromStdString(row.status()));
    // The row is shown or hidden last, after its texts are set.
    setSourceRowShown(row.visible());
}

// Sibling widgets stack in creation order, later ones on top. rTB comes first, then the yellow
// markers, which the transparent labels made later cover.
void ResultsWindow::buildControls() {
    rTB_ = new RichTextBox(this);
    place(rTB_, twips(resultsDesign::rTB));

    // The yellow markers lie under the scroll-bar row; only their parts behind
    // the transparent labels show, so they are made first (lowest).
    c_.yellowL = new Shape(Shape::Kind::Rectangle, this);
    c_.yellowL->setObjectName(QStringLiteral("yellowL"));
    c_.yellowR = new Shape(Shape::Kind::Rectangle, this);
    c_.yellowR->setObjectName(QStringLiteral("yellowR"));
    for (QWidget* y : {c_.yellowL, c_.yellowR}) {
        auto* s = static_cast<Shape*>(y);
        s->setFilled(true);
        s->setFillColour(kYellow);
        s->setBorderColour(kYellow);
        s->hide();
    }
    place(c_.yellowL, twips(resultsDesign::yellowL));
    place(c_.yellowR, twips(resultsDesign::yellowR));

    lPB_ = new QWidget(this);
    lPB_->setObjectName(QStringLiteral("lPB"));
    place(lPB_, twips(resultsDesign::lPB));
    // makeButton places ZoomAll itself, so its rectangle is recorded separately below.
    // resizeResults can then move it like the controls placed through place().
    zoomAll_ = makeButton(this, QStringLiteral("ZoomAll"), QStringLiteral("ALL"),
                          twips(resultsDesign::ZoomAll));
    QFont narrow = arialNarrowFont(8.25);
    narrow.setBold(true);
    zoomAll_->setFont(narrow);
    rPB_ = new QWidget(this);
    rPB_->setObjectName(QStringLiteral("rPB"));
    place(rPB_, twips(resultsDesign::rPB));
    rects_.insert(zoomAll_, twips(resultsDesign::ZoomAll));

    // LeftLab and RightLab are recorded in rects_ in the same way, so the layout can change their
    // lefts and tops.
    c_.LeftLab =
        makeLabel(this, QStringLiteral("LeftLab"), QString::fromStdString(view_.leftLab.text),
                  twips(resultsDesign::LeftLab));
    rects_.insert(c_.LeftLab, twips(resultsDesign::LeftLab));
    c_.RightLab =
        makeLabel(this, QStringLiteral("RightLab"), QString::fromStdString(view_.rightLab.text),
                  twips(resultsDesign::RightLab));
    rects_.insert(c_.RightLab, twips(resultsDesign::RightLab));
    c_.RightLab->setAlignment(Qt::AlignRight | Qt::AlignTop);
    for (QLabel* l : {c_.LeftLab, c_.RightLab}) {
        l->setFont(arialFont(8.25, true));
        l->setAutoFillBackground(false); // transparent: the yellow marker shows through
    }

    // Plot is created after the labels and lies above them where they overlap.
    plot_ = new PlotCanvas(this);
    plot_->setBackground(kGrey);
    place(plot_, twips(resultsDesign::Plot));

    // openCSVtimer is a single 100 ms run, started by startOpenCsvTimer.
    openCsvTimer_ = new QTimer(this);
    openCsvTimer_->setObjectName(QStringLiteral("openCSVtimer"));
    openCsvTimer_->setInterval(100);
    openCsvTimer_->setSingleShot(true);
    connect(openCsvTimer_, &QTimer::timeout, this, &ResultsWindow::onOpenCsvTimer);

    // Started by a click into rTB (TextClickHandler), one run per click.
    rTbClickTimer_ = new QTimer(this);
    rTbClickTimer_->setObjectName(QStringLiteral("rTBclickTimer"));
    rTbClickTimer_->setInterval(100);
    rTbClickTimer_->setSingleShot(true);

    // Timer1000 is parented to Plot and is deleted with it. It starts at construction and runs for
    // the window's lifetime.
    timer1000_ = new QTimer(plot_);
    timer1000_->setObjectName(QStringLiteral("Timer1000"));
    timer1000_->setInterval(1000);
    connect(timer1000_, &QTimer::timeout, this, &ResultsWindow::onTimer1000);
    timer1000_->start();
}

// Overlay items placed with placeInScale use the plot's scale, while the legend bar's children are
// placed in pixels or twips inside cDotBar.
void ResultsWindow::buildPlotItems() {
    // Inside Plot, positions are in its scale: twips until the first redraw.
    c_.cDotBar = new QWidget(plot_);
    c_.cDotBar->setObjectName(QStringLiteral("cDotBar"));
    c_.cDotBar->setAutoFillBackground(true); // the system window colours
    {
        const DesignRect& r = resultsDesign::cDotBar;
        plot_->placeInScale(c_.cDotBar, QRectF(r.left, r.top, r.width, r.height));
    }
    const double* descLefts = resultsDesign::dotDescLeft;
    const double* dotLefts = resultsDesign::dPE2Left;
    const double dot = resultsDesign::dotSize;
    QFont narrow = arialNarrowFont(8.25);
    narrow.setBold(true);
    // Each of the five legend entries has a description label and a dot in the legend bar, plus a
    // hidden mark dPE on the plot in the same colour.
    for (int i = 0; i < 5; ++i) {
        auto* d = new QLabel(QStringLiteral("dotDesc"), c_.cDotBar);
        d->setObjectName(arrayName(QStringLiteral("dotDesc"), i));
        d->setFont(narrow);
        d->setAutoFillBackground(true);
        QPalette p = d->palette();
        p.setColor(QPalette::Window, Qt::white);
        d->setPalette(p);
        // Only the left edge comes from the design; the label sits at the bar's top and takes the
        // size of its caption.
        d->move(twipsToPx(descLefts[i], logicalDpiX()), 0);
        d->adjustSize();
        c_.dotDesc[static_cast<std::size_t>(i)] = d;

        auto* legendDot = circle(c_.cDotBar, arrayName(QStringLiteral("dPE2"), i));
        placeTwips(legendDot, dotLefts[i], resultsDesign::dPE2Top, dot, dot);
        c_.dPE2[static_cast<std::size_t>(i)] = legendDot;

        auto* mark = circle(plot_, arrayName(QStringLiteral("dPE"), i));
        plot_->placeInScale(mark, QRectF(0, 0, dot, dot));
        mark->hide();
        c_.dPE[static_cast<std::size_t>(i)] = mark;
    }

    // In the plot's bottom right corner, on the row of the legend bar: every
    // designed control keeps its place and size. Hidden while the window
    // shows a source as designed.
    logAxisBox_ = new QCheckBox(QStringLiteral("Log"), plot_);
    logAxisBox_->setObjectName(QStringLiteral("logAxisBox"));
    logAxisBox_->setFont(narrow);
    logAxisBox_->setFocusPolicy(Qt::NoFocus); // the caret stays in the results text
    // The box keeps its designed size. placeLogAxisBox gives it its position after each overlay
    // layout.
    logAxisBox_->resize(twipsToPx(logAxisBoxSize.width, logicalDpiX()),
                        twipsToPx(logAxisBoxSize.height, logicalDpiY()));
    logAxisBox_->hide();
    // clicked is emitted only by the user, with the new checked state, which is passed on as
    // logAxisWanted.
    connect(logAxisBox_, &QCheckBox::clicked, this, &ResultsWindow::logAxisWanted);

    // Both yellow bars are hidden; layoutPlotItems sets their top, width and height and keeps
    // their lefts.
    for (int k = 0; k < 2; ++k) {
        auto* s = new Shape(Shape::Kind::Rectangle, plot_);
        s->setObjectName(arrayName(QStringLiteral("sLineB"), k));
        s->setFilled(true);
        s->setFillColour(kYellow);
        s->setBorderColour(kYellow);
        s->hide();
        c_.sLineB[static_cast<std::size_t>(k)] = s;
    }

    const double arrowPoints[3][4] = {
        {5000, 1000, 8000, 1000}, {7800, 900, 8000, 1000}, {7800, 1100, 8000, 1000}};
    // Three grey lines in the plot's scale form a right-pointing arrow. The first is the shaft
    // from 5000 to 8000 at height 1000. The other two run from 7800 at heights 900 and 1100 to the
    // shaft's end at 8000.
    for (int i = 0; i < 3; ++i) {
        auto* a = new LineShape(plot_);
        a->setObjectName(arrayName(QStringLiteral("Arrow"), i));
        a->setColour(QColor(128, 128, 128));
        a->setPenWidth(5);
        const auto& pt = arrowPoints[i];
        a->setPoints(pt[0], pt[1], pt[2], pt[3]);
        a->hide();
        c_.Arrow[static_cast<std::size_t>(i)] = a;
    }

    // layoutPlotItems sets only sLine's y values, so its x values stay whatever was last set.
    c_.sLine = new LineShape(plot_);
    c_.sLine->setObjectName(QStringLiteral("sLine"));
    c_.sLine->setColour(kYellow);
    c_.sLine->setPenWidth(4);
    c_.sLine->hide();

    c_.wDot = circle(plot_, QStringLiteral("wDot"));
    c_.wDot->setFillColour(Qt::white);
    c_.wDot->setBorderColour(Qt::black);
    c_.wDot->setBorderWidth(3);
    plot_->placeInScale(c_.wDot, QRectF(0, 0, resultsDesign::wDotSize, resultsDesign::wDotSize));
    c_.wDot->hide();

    // Maximum read-outs are black on white and minimum read-outs white on black, for both index 0
    // and index 1.
    for (std::size_t i = 0; i < 2; ++i) {
        const int n = static_cast<int>(i);
        c_.rMaxV[i] =
            readoutLabel(plot_, arrayName(QStringLiteral("rMaxV"), n), Qt::white, Qt::black);
        c_.rMinV[i] =
            readoutLabel(plot_, arrayName(QStringLiteral("rMinV"), n), Qt::black, Qt::white);
        c_.rMaxI[i] =
            readoutLabel(plot_, arrayName(QStringLiteral("rMaxI"), n), Qt::white, Qt::black);
        c_.rMinI[i] =
            readoutLabel(plot_, arrayName(QStringLiteral("rMinI"), n), Qt::black, Qt::white);
    }
    c_.rBoxVals = readoutLabel(plot_, QStringLiteral("rBoxVals"), Qt::white, Qt::black);
    c_.rBoxVals->setAlignment(Qt::AlignCenter);

    // Each of the four red lines is stored through a pointer to its member; their names are set
    // after the loop.
    for (LineShape** line : {&c_.Tline, &c_.Bline, &c_.Lline, &c_.Rline}) {
        auto* l = new LineShape(plot_);
        l->setColour(QColor(255, 0, 0));
        l->hide();
        *line = l;
    }
    c_.Tline->setObjectName(QStringLiteral("Tline"));
    c_.Bline->setObjectName(QStringLiteral("Bline"));
    c_.Lline->setObjectName(QStringLiteral("Lline"));
    c_.Rline->setObjectName(QStringLiteral("Rline"));
}

// The provisional range is derived from the client width in twips. Each bar takes over its host
// widget lPB or rPB.
void ResultsWindow::attachScrollBars() {
    // Created and attached at each opening, released at the closing.
    const auto inner = static_cast<std::int32_t>(pxToTwips(width(), logicalDpiX()));
    for (QWidget* host : {lPB_, rPB_}) {
        auto* bar = new cStdScrollBar(this);
        bar->setObjectName(host == lPB_ ? QStringLiteral("lPBscroll")
                                        : QStringLiteral("rPBscroll"));
        bar->SubClass(host);
        bar->setHScroll(true);
        bar->setHDisableNoScroll(true);
        // Provisional: SetToAllData replaces these before the bars are used.
        setRange(*bar, provisionalScrollRange(inner));
        (host == lPB_ ? lPbScroll_ : rPbScroll_) = bar;
    }
}

// placedOnce is 1 after the first opening. Every later opening restores the rectangle that unload
// saved.
void ResultsWindow::placeOnOpening() {
    if (memory_.placedOnce == 1) {
        setRectTwips(memory_.savedResultsLeft, memory_.savedResultsTop, memory_.savedResultsWidth,
                     memory_.savedResultsHeight);
    } else {
        // Below the main window as it first stood: Left takes its recorded top.
        move(twipsToPx(app_.mainStartTop, logicalDpiX()),
             twipsToPx(app_.mainStartHeight / 2, logicalDpiY()));
        // Only the width comes from the main window. The height stays the design height set in the
        // constructor.
        setWidthTwips(app_.mainStartWidth);
        memory_.placedOnce = 1;
    }
    // Both branches end with the layout for the size now set.
    resizeResults();
}

void ResultsWindow::applyPanelRanges() {
    // Without a reader the legend keeps its design captions and no colours are set.
    if (!panel_) return;
    const PanelRanges r = panel_();
    setDotColours(r.colours);
    std::array<QString, 5> captions;
    for (std::size_t i = 0; i < 5; ++i)
        captions[i] = QString::fromStdString(stableIterationCaption(r.texts[i].toStdString()));
    setDotDescCaptions(captions);
}

void ResultsWindow::setDotDescCaptions(const std::array<QString, 5>& texts) {
    for (std::size_t i = 0; i < 5; ++i) {
        c_.dotDesc[i]->setText(texts[i]);
        c_.dotDesc[i]->adjustSize();
    }
}

void ResultsWindow::setDotColours(const std::array<QColor, 5>& colours) {
    for (std::size_t i = 0; i < 5; ++i) {
        for (Shape* s : {c_.dPE[i], c_.dPE2[i]}) {
            s->setFillColour(colours[i]);
            s->setBorderColour(colours[i]);
            s->setFilled(true);
        }
    }
}

// The title-bar height plus the top and bottom borders, all from the toolkit.
int ResultsWindow::captionPlusFramePx() const {
    return toolkit_.captionHeightPx() + 2 * toolkit_.horizontalBorderPx();
}

double ResultsWindow::leftTwips() const {
    return pxToTwips(pos().x(), logicalDpiX());
}
double ResultsWindow::topTwips() const {
    return pxToTwips(pos().y(), logicalDpiY());
}
// The client width plus both side borders. A 600 px client with 4 px borders is 608 px, which is
// 9120 twips at 96 dpi.
double ResultsWindow::widthTwips() const {
    return pxToTwips(width() + 2 * toolkit_.verticalBorderPx(), logicalDpiX());
}
double ResultsWindow::heightTwips() const {
    return pxToTwips(height() + captionPlusFramePx(), logicalDpiY());
}

// The inverse of widthTwips: the borders are removed and the client keeps at least 1 px.
void ResultsWindow::setWidthTwips(double w) {
    resize(qMax(1, twipsToPx(w, logicalDpiX()) - 2 * toolkit_.verticalBorderPx()), height());
}

void ResultsWindow::setHeightTwips(double h) {
    resize(width(), qMax(1, twipsToPx(h, logicalDpiY()) - captionPlusFramePx()));
}

void ResultsWindow::setRectTwips(double left, double top, double w, double h) {
    move(twipsToPx(left, logicalDpiX()), twipsToPx(top, logicalDpiY()));
    setWidthTwips(w);
    setHeightTwips(h);
}

// The window first grows to its minimum, then the layout is computed from the width as it now
// stands. A control missing from rects_ would be placed from a default TwipsRect.
void ResultsWindow::resizeResults() {
    // Each step stands alone: a width a control cannot take (below 0) is skipped.
    const auto setLeft = [this](QWidget* w, float left) {
        TwipsRect r = rects_.value(w);
        r.left = left;
        place(w, r);
    };
    const auto setWidth = [this](QWidget* w, float width) {
        if (width < 0) return;
        TwipsRect r = rects_.value(w);
        r.width = width;
        place(w, r);
    };
    const auto setTop = [this](QWidget* w, float top) {
        TwipsRect r = rects_.value(w);
        r.top = top;
        place(w, r);
    };

    // A width or height already at or above the minimum is left alone; only a dimension that
    // grownToMinimum changed is set.
    const OuterSize outer = {static_cast<float>(widthTwips()), static_cast<float>(heightTwips())};
    const OuterSize grown = grownToMinimum(outer);
    if (grown.width != outer.width) setWidthTwips(grown.width);
    if (grown.height != outer.height) setHeightTwips(grown.height);

    // widthTwips is read again here because the window may just have grown.
    const ResultsRowLayout l =
        resultsRowLayout(static_cast<float>(widthTwips()), memory_.sideFrameTwips);
    setWidth(rTB_, l.rTBWidth);
    setLeft(plot_, l.plotLeft);
    setWidth(plot_, l.plotWidth);
    setLeft(c_.LeftLab, l.leftLabLeft);
    setLeft(c_.RightLab, l.rightLabLeft);
    setTop(c_.LeftLab, l.labTop);
    setTop(c_.RightLab, l.labTop);
    setLeft(lPB_, l.lPBLeft);
    setWidth(lPB_, l.lPBWidth);
    setWidth(rPB_, l.rPBWidth);
    setLeft(zoomAll_, l.zoomAllLeft);
    setLeft(rPB_, l.rPBLeft);
    setLeft(c_.yellowL, l.yellowLLeft);
    setLeft(c_.yellowR, l.yellowRLeft);

    layoutPlotItems();
    // The source row's status width follows the new window width.
    if (rowPx_ != 0) placeSourceRow();
    // Only a selected column has a series to redraw.
    if (selection_.selectedColumn != 0) emit replotWanted();
}

// The overlay is laid out in the view scale: the drawn one once a replot has drawn, else the
// plot's own.
void ResultsWindow::layoutPlotItems() {
    // Inside Plot, in its scale.
    const PlotScale scale = viewScale();
    const TwipsRect plotRect = rects_.value(plot_);
    QRectF bar = plot_->rectInScale(c_.cDotBar);
    const PlotOverlayLayout o = plotOverlayLayout(
        scale, static_cast<float>(plotRect.width), static_cast<float>(plotRect.height),
        static_cast<float>(bar.width()), static_cast<float>(bar.height()));
    // Only the heights of the line and the yellow bars follow the layout; their horizontal
    // positions stay as last set.
    c_.sLine->setPoints(c_.sLine->x1(), o.sLineY1, c_.sLine->x2(), o.sLineY2);
    for (Shape* s : c_.sLineB) {
        const QRectF r = plot_->rectInScale(s);
        plot_->placeInScale(s, QRectF(r.left(), o.sLineBTop, o.sLineBWidth, o.sLineBHeight));
    }
    // The legend bar keeps its size and only moves. The log-axis box is placed after it because it
    // reads the bar's new geometry.
    bar.moveLeft(o.cDotBarLeft);
    bar.moveTop(o.cDotBarTop);
    plot_->placeInScale(c_.cDotBar, bar);
    c_.cDotBar->show();
    placeLogAxisBox();
}

void ResultsWindow::SetToAllData() {
    // The call is counted even after closing, when the bars are gone and nothing else happens.
    ++setToAllDataCount_;
    if (!lPbScroll_ || !rPbScroll_) return;
    const MonitorData& d = *data_;
    const ScrollRange whole = wholeDataScrollRange(d.rowCount, d.orsiIters, d.maIters);
    setRange(*lPbScroll_, whole);
    setRange(*rPbScroll_, whole);
    // Each bar's own ends, read back; the right one settles at rowCount.
    lPbScroll_->setHPos(lPbScroll_->HMin());
    rPbScroll_->setHPos(rPbScroll_->HMax());
}

// Each bar's position is read before the new range is set and written back afterwards, so the view
// keeps its ends when rows are added.
void ResultsWindow::growScrollRanges(bool rightToEnd) {
    if (!lPbScroll_ || !rPbScroll_) return;
    const MonitorData& d = *data_;
    const ScrollRange whole = wholeDataScrollRange(d.rowCount, d.orsiIters, d.maIters);
    for (cStdScrollBar* bar : {lPbScroll_, rPbScroll_}) {
        const std::int32_t pos = bar->HPos();
        setRange(*bar, whole);
        bar->setHPos(pos);
    }
    if (rightToEnd) rPbScroll_->setHPos(rPbScroll_->HMax());
}

void ResultsWindow::startOpenCsvTimer() {
    openCsvTimer_->start();
}

// The view is reset only if a new results header was marked since the last run. The flag is
// cleared afterwards, so a second run does nothing.
void ResultsWindow::onOpenCsvTimer() {
    openCsvTimer_->stop(); // one run per enabling
    if (newResults_) {
        SetToAllData();
        newResults_ = false;
    }
}

std::pair<float, float> ResultsWindow::watchedSize() const {
    // A minimised window has nothing to lay out; counting it as 0 × 0 makes the
    // restore a change of size, so the first tick after it lays the window out.
    if (isMinimized()) return {0.0F, 0.0F};
    return {static_cast<float>(widthTwips()), static_cast<float>(heightTwips())};
}

// The layout runs only when a column is selected, the window is not minimised and its size differs
// from the last one recorded.
void ResultsWindow::onTimer1000() {
    const auto [w, h] = watchedSize();
    if (selection_.selectedColumn != 0 && (w != memory_.lastWidth || h != memory_.lastHeight) &&
        !isMinimized())
        resizeResults();
    // The size is read again after the layout, because resizeResults may have grown the window to
    // its minimum; recording the grown size stops the next tick from laying out again. It is also
    // recorded with no column selected, so selecting one later does not trigger a layout by
    // itself.
    const auto [w2, h2] = watchedSize();
    memory_.lastWidth = w2;
    memory_.lastHeight = h2;
}

PlotScale ResultsWindow::viewScale() const {
    return view_.drawn ? view_.scale : plot_->scale();
}

// Maps the view scale onto Plot's current size in pixels.
PlotMapping ResultsWindow::viewMapping() const {
    return PlotMapping(viewScale(), plot_->width(), plot_->height());
}

void ResultsWindow::showView() {
    if (view_.drawn) plot_->setScale(view_.scale);
    showEndLabels();
}

void ResultsWindow::showEndLabels() {
    c_.LeftLab->setText(QString::fromStdString(view_.leftLab.text));
    c_.RightLab->setText(QString::fromStdString(view_.rightLab.text));
}

void ResultsWindow::clearPlot() {
    plot_->clear();
}

// QWidget::grab renders child widgets too, so the read-outs, marks and legend bar, all children of
// Plot, appear in the picture.
QImage ResultsWindow::plotPicture() const {
    return plot_->grab().toImage();
}

bool ResultsWindow::savePlotPicture(const QString& path) const {
    return plotPicture().save(path, "PNG");
}

// With nothing drawn the beep is the whole answer. The suggested name joins the last picture
// folder, or the program folder, with the data stem and series name.
void ResultsWindow::savePlotAs() {
    if (!view_.drawn) {
        toolkit_.beep();
        return;
    }
    const QString folder = memory_.pictureFolder.isEmpty() ? app_.appDir : memory_.pictureFolder;
    const QString name =
        QString::fromStdString(pictureFileName(data_->csvStem, selection_.selectedSeriesName));
    QString path =
        toolkit_.saveFileName(QStringLiteral("Save the plot as a picture"),
                              QDir(folder).filePath(name), QStringLiteral("PNG pictures (*.png)"));
    if (path.isEmpty()) return; // Cancel
    // A suffix is added only when there is none: "plot" becomes "plot.png", while "plot.jpg" keeps
    // its name and is still written as PNG.
    if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".png");
    if (!savePlotPicture(path)) {
        toolkit_.messageBox(QStringLiteral("Can not save the plot as '") +
                            QDir::toNativeSeparators(path) + QStringLiteral("'."));
        return;
    }
    // The folder is remembered only after a successful save.
    memory_.pictureFolder = QFileInfo(path).absolutePath();
}

// The new height stays in rects_ through a later resizeResults, which changes only the plot's left
// and width.
void ResultsWindow::setPlotSizePx(int width, int height) {
    TwipsRect r = rects_.value(plot_);
    r.width = pxToTwips(width, logicalDpiX());
    r.height = pxToTwips(height, logicalDpiY());
    place(plot_, r);
    layoutPlotItems();
}

void ResultsWindow::showNormalAndRaise() {
    // Only the minimised and maximised bits are cleared; other state bits stay.
    setWindowState(windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
    show();
    raise();
}

void ResultsWindow::focusResultsText() {
    activateWindow();
    rTB_->setFocus();
}

// The saved height leaves out the source row, so the next opening starts from the designed height
// and showSourceRow adds the row again.
void ResultsWindow::unload() {
    if (unloaded_) return;
    unloaded_ = true;
    memory_.savedResultsTop = topTwips();
    memory_.savedResultsLeft = leftTwips();
    memory_.savedResultsWidth = widthTwips();
    // The designed window's height: the source row is added at each showing.
    memory_.savedResultsHeight = heightTwips() - pxToTwips(rowPx_, logicalDpiY());
    // Released at each closing; the next opening makes new ones.
    delete lPbScroll_;
    // With both pointers null, SetToAllData and growScrollRanges return early until a new window
    // attaches new bars.
    delete rPbScroll_;
    lPbScroll_ = nullptr;
    rPbScroll_ = nullptr;
}

// The box's right edge meets Plot's right edge, and the box is centred vertically on the legend
// bar. A bar at y 300 with height 20 and a 16 px box puts the box at y 302. The box is raised
// above the other overlay items.
void ResultsWindow::placeLogAxisBox() {
    const QRect bar = c_.cDotBar->geometry();
    logAxisBox_->move(plot_->width() - logAxisBox_->width(),
                      bar.top() + (bar.height() - logAxisBox_->height()) / 2);
    logAxisBox_->raise();
}

void ResultsWindow::showLogAxisBox(bool visible, bool checked) {
    // setChecked emits toggled, not clicked; the blocker keeps every signal of the box quiet while
    // it is set.
    const QSignalBlocker quiet(logAxisBox_);
    logAxisBox_->setChecked(checked);
    logAxisBox_->setVisible(visible);
}

void ResultsWindow::keyPressEvent(QKeyEvent* event) {
    const auto commandKeys = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    // Shift is not excluded, so both l and L switch the axis. The key asks for the opposite of the
    // view's current state, and other keys go to QWidget.
    if (event->key() == Qt::Key_L && !(event->modifiers() & commandKeys)) {
        emit logAxisWanted(!view_.logAxis);
        return;
    }
    QWidget::keyPressEvent(event);
}

void ResultsWindow::closeEvent(QCloseEvent* event) {
    // The closing steps run before the close is accepted.
    unload();
    event->accept();
}

} // namespace velmora
