#include "results/ui/resultswindow.h"

#include "app/appstate.h"
#include "app/fonts.h"
#include "app/toolkit.h"
#include "app/twips.h"
#include "common/core/numbertext.h"
#include "monitor/core/monitordata.h"
#include "results/ui/lineshape.h"
#include "results/ui/plotcanvas.h"
#include "results/ui/plotmousehandler.h"
#include "results/ui/resultswindowmemory.h"
#include "results/ui/richtextbox.h"
#include "results/ui/shape.h"
#include "results/ui/textclickhandler.h"
#include "results/ui/viewbarshandler.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

#include <cstdint>

namespace velmora {

namespace {

// Inner area of the window as designed (twips).
constexpr double kDesignInnerWidth = 19365;
constexpr double kDesignInnerHeight = 7485;
constexpr float kMinimumSize = 5000;

const QColor kGrey(222, 222, 222);
const QColor kYellow(255, 255, 0);

QLabel* readoutLabel(QWidget* parent, const QString& name, const QColor& back, const QColor& text) {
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

Shape* circle(QWidget* parent, const QString& name) {
    auto* s = new Shape(Shape::Kind::Circle, parent);
    s->setObjectName(name);
    s->setFilled(true);
    return s;
}

// The Windows range (min, max, page; the position runs from min to
// max − page + 1) on a QScrollBar.
void setWindowsRange(QScrollBar* bar, int min, int max, int page, int smallChange) {
    bar->setRange(min, qMax(min, max - page + 1));
    bar->setPageStep(page);
    bar->setSingleStep(smallChange);
}

} // namespace

ResultsWindow::ResultsWindow(Toolkit& toolkit, AppState& app, MonitorData& data,
                             ResultsWindowMemory& memory, PanelRangesReader panel, QWidget* parent)
    : QWidget(parent, Qt::Window), toolkit_(toolkit), app_(app), data_(data), memory_(memory),
      panel_(std::move(panel)) {
    setObjectName(QStringLiteral("rForm"));
    setWindowTitle(caption());
    resize(twipsToPx(kDesignInnerWidth, logicalDpiX()),
           twipsToPx(kDesignInnerHeight, logicalDpiY()));
    buildControls();
    buildPlotItems();

    // The opening steps, in their order.
    memory_.sideFrameTwips =
        roundToInt16(pxToTwips(toolkit_.verticalBorderPx(), logicalDpiX())).value_or(0);
    attachScrollBars();
    plotMouse_ = new PlotMouseHandler(*this, data_, memory_.mouse, actions_);
    viewBars_ = new ViewBarsHandler(*this, data_, toolkit_, actions_);
    textClick_ = new TextClickHandler(*this, data_, memory_.mouse, actions_);
    placeOnOpening();
    applyPanelRanges();
    // Topmost: above every window that is not, without moving or resizing.
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
}

ResultsWindow::~ResultsWindow() {
    // A window deleted without a close event still leaves its rectangle.
    unload();
}

QString ResultsWindow::caption() {
    return QStringLiteral("OpenFoam Results Stability by Moving Average trend line");
}

void ResultsWindow::place(QWidget* w, const TwipsRect& r) {
    rects_.insert(w, r);
    placeTwips(w, r.left, r.top, r.width, r.height);
}

void ResultsWindow::buildControls() {
    rTB_ = new RichTextBox(this);
    place(rTB_, {0, 0, 19350, 2325});

    // The yellow markers lie under the scroll-bar row; only their parts behind
    // the transparent labels show, so they are made first (lowest).
    yellowL_ = new Shape(Shape::Kind::Rectangle, this);
    yellowL_->setObjectName(QStringLiteral("yellowL"));
    yellowR_ = new Shape(Shape::Kind::Rectangle, this);
    yellowR_->setObjectName(QStringLiteral("yellowR"));
    for (QWidget* y : {yellowL_, yellowR_}) {
        auto* s = static_cast<Shape*>(y);
        s->setFilled(true);
        s->setFillColour(kYellow);
        s->setBorderColour(kYellow);
        s->hide();
    }
    place(yellowL_, {0, 2340, 5000, 330});
    place(yellowR_, {14310, 2340, 4995, 330});

    lPB_ = new QWidget(this);
    lPB_->setObjectName(QStringLiteral("lPB"));
    place(lPB_, {810, 2320, 6630, 330});
    zoomAll_ =
        makeButton(this, QStringLiteral("ZoomAll"), QStringLiteral("ALL"), {9135, 2320, 510, 330});
    QFont narrow = arialNarrowFont(8.25);
    narrow.setBold(true);
    zoomAll_->setFont(narrow);
    rPB_ = new QWidget(this);
    rPB_->setObjectName(QStringLiteral("rPB"));
    place(rPB_, {11970, 2320, 6630, 330});
    rects_.insert(zoomAll_, {9135, 2320, 510, 330});

    leftLab_ =
        makeLabel(this, QStringLiteral("LeftLab"), QStringLiteral("40000"), {0, 2325, 600, 300});
    rects_.insert(leftLab_, {0, 2325, 600, 300});
    rightLab_ = makeLabel(this, QStringLiteral("RightLab"), QString(7, QLatin1Char(' ')),
                          {18750, 2325, 600, 300});
    rects_.insert(rightLab_, {18750, 2325, 600, 300});
    rightLab_->setAlignment(Qt::AlignRight | Qt::AlignTop);
    for (QLabel* l : {leftLab_, rightLab_}) {
        l->setFont(arialFont(8.25, true));
        l->setAutoFillBackground(false); // transparent: the yellow marker shows through
    }

    plot_ = new PlotCanvas(this);
    plot_->setBackground(kGrey);
    place(plot_, {0, 2650, 19350, 4815});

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

    timer1000_ = new QTimer(plot_);
    timer1000_->setObjectName(QStringLiteral("Timer1000"));
    timer1000_->setInterval(1000);
    connect(timer1000_, &QTimer::timeout, this, &ResultsWindow::onTimer1000);
    timer1000_->start();
}

void ResultsWindow::buildPlotItems() {
    // Inside Plot, positions are in its scale: twips until the first redraw.
    cDotBar_ = new QWidget(plot_);
    cDotBar_->setObjectName(QStringLiteral("cDotBar"));
    cDotBar_->setAutoFillBackground(true); // the system window colours
    plot_->placeInScale(cDotBar_, QRectF(765, 4410, 14190, 240));

    const double descLefts[5] = {11235, 8475, 5745, 3000, 255};
    const double dotLefts[5] = {11025, 8280, 5550, 2800, 50};
    QFont narrow = arialNarrowFont(8.25);
    narrow.setBold(true);
    for (int i = 0; i < 5; ++i) {
        auto* d = new QLabel(QStringLiteral("dotDesc"), cDotBar_);
        d->setObjectName(arrayName(QStringLiteral("dotDesc"), i));
        d->setFont(narrow);
        d->setAutoFillBackground(true);
        QPalette p = d->palette();
        p.setColor(QPalette::Window, Qt::white);
        d->setPalette(p);
        d->move(twipsToPx(descLefts[i], logicalDpiX()), 0);
        d->adjustSize();
        dotDesc_[static_cast<std::size_t>(i)] = d;

        auto* dot = circle(cDotBar_, arrayName(QStringLiteral("dPE2"), i));
        placeTwips(dot, dotLefts[i], 30, 180, 180);
        dPE2_[static_cast<std::size_t>(i)] = dot;

        auto* mark = circle(plot_, arrayName(QStringLiteral("dPE"), i));
        plot_->placeInScale(mark, QRectF(0, 0, 180, 180));
        mark->hide();
        dPE_[static_cast<std::size_t>(i)] = mark;
    }

    for (int k = 0; k < 2; ++k) {
        auto* s = new Shape(Shape::Kind::Rectangle, plot_);
        s->setObjectName(arrayName(QStringLiteral("sLineB"), k));
        s->setFilled(true);
        s->setFillColour(kYellow);
        s->setBorderColour(kYellow);
        s->hide();
        sLineB_[static_cast<std::size_t>(k)] = s;
    }

    const double arrowPoints[3][4] = {
        {5000, 1000, 8000, 1000}, {7800, 900, 8000, 1000}, {7800, 1100, 8000, 1000}};
    for (int i = 0; i < 3; ++i) {
        auto* a = new LineShape(plot_);
        a->setObjectName(arrayName(QStringLiteral("Arrow"), i));
        a->setColour(QColor(128, 128, 128));
        a->setPenWidth(5);
        const auto& pt = arrowPoints[i];
        a->setPoints(pt[0], pt[1], pt[2], pt[3]);
        a->hide();
        arrow_[static_cast<std::size_t>(i)] = a;
    }

    sLine_ = new LineShape(plot_);
    sLine_->setObjectName(QStringLiteral("sLine"));
    sLine_->setColour(kYellow);
    sLine_->setPenWidth(4);
    sLine_->hide();

    wDot_ = circle(plot_, QStringLiteral("wDot"));
    wDot_->setFillColour(Qt::white);
    wDot_->setBorderColour(Qt::black);
    wDot_->setBorderWidth(3);
    plot_->placeInScale(wDot_, QRectF(0, 0, 300, 300));
    wDot_->hide();

    for (int i = 0; i < 2; ++i) {
        readoutLabel(plot_, arrayName(QStringLiteral("rMaxV"), i), Qt::white, Qt::black);
        readoutLabel(plot_, arrayName(QStringLiteral("rMinV"), i), Qt::black, Qt::white);
        readoutLabel(plot_, arrayName(QStringLiteral("rMaxI"), i), Qt::white, Qt::black);
        readoutLabel(plot_, arrayName(QStringLiteral("rMinI"), i), Qt::black, Qt::white);
    }
    readoutLabel(plot_, QStringLiteral("rBoxVals"), Qt::white, Qt::black)
        ->setAlignment(Qt::AlignCenter);

    for (const char* name : {"Tline", "Bline", "Lline", "Rline"}) {
        auto* l = new LineShape(plot_);
        l->setObjectName(QString::fromLatin1(name));
        l->setColour(QColor(255, 0, 0));
        l->hide();
    }
}

void ResultsWindow::attachScrollBars() {
    // Plain QScrollBars stand in for the scroll-bar objects lPBscroll and
    // rPBscroll until those arrive (with their events); they are created here
    // at each opening and go with the window at its closing.
    const int inner = static_cast<int>(pxToTwips(width(), logicalDpiX()));
    for (QWidget* host : {lPB_, rPB_}) {
        auto* bar = new QScrollBar(Qt::Horizontal, host);
        bar->setObjectName(host == lPB_ ? QStringLiteral("lPBscroll")
                                        : QStringLiteral("rPBscroll"));
        bar->setGeometry(host->rect());
        // Provisional: SetToAllData replaces these before the bars are used.
        setWindowsRange(bar, 3, 2 * inner, inner, 10);
        (host == lPB_ ? lPbScroll_ : rPbScroll_) = bar;
    }
}

void ResultsWindow::placeOnOpening() {
    if (memory_.placedOnce == 1) {
        setRectTwips(memory_.savedResultsLeft, memory_.savedResultsTop, memory_.savedResultsWidth,
                     memory_.savedResultsHeight);
    } else {
        // Below the main window as it first stood: Left takes its recorded top.
        move(twipsToPx(app_.mainStartTop, logicalDpiX()),
             twipsToPx(app_.mainStartHeight / 2, logicalDpiY()));
        setWidthTwips(app_.mainStartWidth);
        memory_.placedOnce = 1;
    }
    resizeResults();
}

void ResultsWindow::applyPanelRanges() {
    if (!panel_) return;
    const PanelRanges r = panel_();
    setDotColours(r.colours);
    std::array<QString, 5> captions;
    for (std::size_t i = 0; i < 5; ++i)
        captions[i] = QStringLiteral("1st ") + r.texts[i] + QStringLiteral("% stable iteration");
    setDotDescCaptions(captions);
}

void ResultsWindow::setDotDescCaptions(const std::array<QString, 5>& texts) {
    for (std::size_t i = 0; i < 5; ++i) {
        dotDesc_[i]->setText(texts[i]);
        dotDesc_[i]->adjustSize();
    }
}

void ResultsWindow::setDotColours(const std::array<QColor, 5>& colours) {
    for (std::size_t i = 0; i < 5; ++i) {
        for (Shape* s : {dPE_[i], dPE2_[i]}) {
            s->setFillColour(colours[i]);
            s->setBorderColour(colours[i]);
            s->setFilled(true);
        }
    }
}

int ResultsWindow::captionPlusFramePx() const {
    return toolkit_.captionHeightPx() + 2 * toolkit_.horizontalBorderPx();
}

double ResultsWindow::leftTwips() const {
    return pxToTwips(pos().x(), logicalDpiX());
}
double ResultsWindow::topTwips() const {
    return pxToTwips(pos().y(), logicalDpiY());
}
double ResultsWindow::widthTwips() const {
    return pxToTwips(width() + 2 * toolkit_.verticalBorderPx(), logicalDpiX());
}
double ResultsWindow::heightTwips() const {
    return pxToTwips(height() + captionPlusFramePx(), logicalDpiY());
}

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

void ResultsWindow::resizeResults() {
    // Single precision on the controls' current values, as designed. A step
    // whose result a control cannot take (a negative size) is skipped.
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
    const auto rect = [this](const QWidget* w) { return rects_.value(w); };

    const float outerW = static_cast<float>(widthTwips());
    const float outerH = static_cast<float>(heightTwips());
    if (!(outerW >= kMinimumSize && outerH >= kMinimumSize)) {
        if (outerW < kMinimumSize) setWidthTwips(kMinimumSize);
        if (outerH < kMinimumSize) setHeightTwips(kMinimumSize);
    }
    const float side = memory_.sideFrameTwips;
    setWidth(rTB_, static_cast<float>(widthTwips()) - 2 * side);
    setLeft(plot_, 0);
    setWidth(plot_, static_cast<float>(widthTwips()) - 2 * side);
    const auto plotLeft = static_cast<float>(rect(plot_).left);
    const auto plotWidth = static_cast<float>(rect(plot_).width);
    setLeft(leftLab_, plotLeft + 50);
    setLeft(rightLab_, plotLeft + plotWidth - static_cast<float>(rect(rightLab_).width) - 50);
    setTop(leftLab_, static_cast<float>(rect(lPB_).top) + 100);
    setTop(rightLab_, static_cast<float>(rect(leftLab_).top));
    setLeft(lPB_, plotLeft + 600);
    setWidth(lPB_, plotWidth / 2 + plotLeft - static_cast<float>(rect(lPB_).left) -
                       static_cast<float>(rect(zoomAll_).width) / 2);
    setWidth(rPB_, static_cast<float>(rect(lPB_).width));
    setLeft(zoomAll_, static_cast<float>(rect(lPB_).left + rect(lPB_).width));
    setLeft(rPB_, static_cast<float>(rect(zoomAll_).left + rect(zoomAll_).width));
    setLeft(yellowL_, plotLeft);
    setLeft(yellowR_, plotLeft + plotWidth - static_cast<float>(rect(yellowR_).width));
    for (QScrollBar* bar : {lPbScroll_, rPbScroll_})
        if (bar) bar->setGeometry(bar->parentWidget()->rect());

    // Inside Plot, in its scale.
    const auto sTop = static_cast<float>(plot_->scaleTop());
    const auto sLeft = static_cast<float>(plot_->scaleLeft());
    const auto sWidth = static_cast<float>(plot_->scaleWidth());
    const auto sHeight = static_cast<float>(plot_->scaleHeight());
    sLine_->setPoints(sLine_->x1(), sTop, sLine_->x2(), sTop + sHeight);
    const auto plotHeight = static_cast<float>(rect(plot_).height);
    for (Shape* s : sLineB_) {
        // Plot's outer size in twips, used as it is in the plot's scale.
        const QRectF r = plot_->rectInScale(s);
        plot_->placeInScale(s, QRectF(r.left(), sTop, 2 * plotWidth, plotHeight));
    }
    QRectF bar = plot_->rectInScale(cDotBar_);
    const auto barWidth = static_cast<float>(bar.width());
    const auto barHeight = static_cast<float>(bar.height());
    bar.moveLeft(sLeft + sWidth / 2 - barWidth / 2);
    bar.moveTop(sTop + sHeight - barHeight);
    plot_->placeInScale(cDotBar_, bar);
    cDotBar_->show();

    if (data_.selectedColumn != 0) emit replotWanted(data_.selectedColumn, data_.cursorIter);
}

void ResultsWindow::SetToAllData() {
    ++setToAllDataCount_;
    // On the plain QScrollBars that stand in for the scroll-bar objects: the
    // ranges as the objects will take them, left at its minimum, right at its
    // maximum (settling at rowCount). orsiIters stays within 16383, which the
    // parameter check enforces, so these fit the bars' range.
    const std::int32_t orsi = data_.orsiIters;
    const std::int32_t min = 1 - orsi;
    const std::int32_t max = data_.rowCount + 2 * orsi - 1;
    const std::int32_t page = 2 * orsi;
    for (QScrollBar* bar : {lPbScroll_, rPbScroll_})
        if (bar) setWindowsRange(bar, min, max, page, data_.maIters);
    if (lPbScroll_) lPbScroll_->setValue(lPbScroll_->minimum());
    if (rPbScroll_) rPbScroll_->setValue(rPbScroll_->maximum());
}

void ResultsWindow::startOpenCsvTimer() {
    openCsvTimer_->start();
}

void ResultsWindow::onOpenCsvTimer() {
    openCsvTimer_->stop(); // one run per enabling
    if (data_.newResultsFlag == -1) {
        SetToAllData();
        data_.newResultsFlag = 0;
    }
}

std::pair<float, float> ResultsWindow::watchedSize() const {
    // A minimised window has nothing to lay out; counting it as 0 × 0 makes the
    // restore a change of size, so the first tick after it lays the window out.
    if (isMinimized()) return {0.0F, 0.0F};
    return {static_cast<float>(widthTwips()), static_cast<float>(heightTwips())};
}

void ResultsWindow::onTimer1000() {
    const auto [w, h] = watchedSize();
    if (data_.selectedColumn != 0 && (w != memory_.lastWidth || h != memory_.lastHeight) &&
        !isMinimized())
        resizeResults();
    const auto [w2, h2] = watchedSize();
    memory_.lastWidth = w2;
    memory_.lastHeight = h2;
}

void ResultsWindow::clearPlot() {
    plot_->clear();
}

void ResultsWindow::showNormalAndRaise() {
    setWindowState(windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
    show();
    raise();
}

void ResultsWindow::focusResultsText() {
    activateWindow();
    rTB_->setFocus();
}

void ResultsWindow::unload() {
    if (unloaded_) return;
    unloaded_ = true;
    memory_.savedResultsTop = topTwips();
    memory_.savedResultsLeft = leftTwips();
    memory_.savedResultsWidth = widthTwips();
    memory_.savedResultsHeight = heightTwips();
    // The scroll bars are released with the window.
}

void ResultsWindow::closeEvent(QCloseEvent* event) {
    unload();
    event->accept();
}

} // namespace velmora
