/*
 * Builds the histogram work area as a fixed layout of child widgets, each placed in twips relative
 * to its parent. The constructor sizes the area and then runs four builders in order: the file
 * lists, the figure labels, the buttons, and the framed POI table with the two pictures. Each
 * builder keeps the widgets it creates in members that the header's accessors hand out. Nothing
 * here computes a value: the figure labels start blank and the pictures stay empty until other
 * code fills them. Every widget gets an object name, and arrayName gives the indexed members
 * theirs.
 */
#include "histogram/ui/histogramarea.h"

#include "common/ui/clicklabel.h"
#include "common/ui/controls.h"
#include "common/ui/drivelist.h"
#include "common/ui/filelist.h"
#include "common/ui/folderlist.h"
#include "common/ui/fonts.h"
#include "common/ui/rgbcolour.h"
#include "common/ui/switchcolours.h"
#include "common/ui/twips.h"
#include "histogram/core/histogramgeometry.h"
#include "histogram/ui/barpicture.h"
#include "histogram/ui/poiscalepicture.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

namespace velmora {

namespace {

// Captions of the figures: right-aligned against their value labels.
QLabel* caption(QWidget* parent, const QString& name, const QString& text, const TwipsRect& r,
                double points) {
    // makeLabel places the caption, and right alignment makes its text end at the label's right
    // edge, next to its value label. For example, Label3 spans 7890 to 9195 twips, and RowsT
    // starts at 9210.
    auto* l = makeLabel(parent, name, text, r);
    l->setFont(arialFont(points));
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

// Value labels start without text, and the caller keeps the returned pointer so the label can be
// filled later. Only the font is chosen here.
QLabel* figure(QWidget* parent, const QString& name, const TwipsRect& r, const QFont& font) {
    auto* l = makeValueLabel(parent, name, r);
    l->setFont(font);
    return l;
}

} // namespace

HistogramArea::HistogramArea(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("histogramArea"));
    // The area sits at its parent's origin. Every rectangle below uses the same twips unit,
    // measured from its own parent.
    placeTwips(this, 0, 0, 13800, 12045);
    buildLists();
    buildFigures();
    buildButtons();
    buildFrame();
}

void HistogramArea::buildLists() {
    auto* label2 = makeLabel(
        this, QStringLiteral("Label2"),
        QStringLiteral("These csv files were found in the directory where this program resides."),
        {90, 45, 5895, 255});
    auto* label5 = makeLabel(
        this, QStringLiteral("Label5"),
        QStringLiteral("Click any ParaView generated y+ csv file to generate a Velmora for it."),
        {90, 240, 5895, 255});
    label2->setFont(arialFont(8));
    label5->setFont(arialFont(8));

    // The three lists are stacked: File1 runs from top 480 to 3870, Drive1 starts at 3900, and
    // Dir1 starts at 4305. Dir1 alone is 13575 wide, nearly the full width of the area.
    file1_ = new FileList(this);
    file1_->setObjectName(QStringLiteral("File1"));
    placeTwips(file1_, 90, 480, 5895, 3390);
    drive1_ = new DriveList(this);
    drive1_->setObjectName(QStringLiteral("Drive1"));
    placeTwips(drive1_, 90, 3900, 5895, 330);
    dir1_ = new FolderList(this);
    dir1_->setObjectName(QStringLiteral("Dir1"));
    placeTwips(dir1_, 90, 4305, 13575, 1350);
}

void HistogramArea::buildFigures() {
    // FilenameLab(0) starts empty and stays empty until a file or case entry is clicked.
    filenameLab_[0] = makeLabel(this, arrayName(QStringLiteral("FilenameLab"), 0), QString(),
                                {6360, 120, 6015, 495});
    filenameLab_[0]->setFont(arialFont(12, true));
    filenameLab_[0]->setAlignment(Qt::AlignCenter);

    // Four figures share this 24-point font. The max and min figures on the narrower row use 14.25
    // points instead.
    const QFont big = arialNarrowFont(24);
    caption(this, QStringLiteral("Label3"), QStringLiteral("Faces:"), {7890, 720, 1305, 495}, 14);
    rowsT_ = figure(this, QStringLiteral("RowsT"), {9210, 720, 2415, 615}, big);
    caption(this, QStringLiteral("Label1"), QStringLiteral("Total Area:"), {8250, 1560, 2055, 495},
            14);
    areaTotLab_ = figure(this, QStringLiteral("areaTotLab"), {10410, 1560, 2415, 615}, big);
    caption(this, QStringLiteral("Label4"), QStringLiteral("y+ area average:"),
            {7050, 2280, 3255, 495}, 14);
    ypAveLab_ = figure(this, QStringLiteral("ypAveLab"), {10410, 2280, 2415, 615}, big);
    // This is the only figure that is given its own background colour here.
    setBackground(ypAveLab_, QColor(0, 255, 255));
    caption(this, QStringLiteral("Label8"), QStringLiteral("y+ cell average:"),
            {7410, 3000, 2895, 495}, 14);
    ypCellAveLab_ = figure(this, QStringLiteral("ypCellAveLab"), {10410, 3000, 2415, 615}, big);
    caption(this, QStringLiteral("Label6"), QStringLiteral("y+ MAX:"), {6090, 3720, 1695, 495}, 14);
    // The max/min row at top 3720 alternates caption and value: Label6 runs 6090 to 7785, ypMax
    // 7890 to 9465, Label10 9570 to 11145, and ypMin 11250 to 12825.
    ypMaxLab_ =
        figure(this, QStringLiteral("ypMaxLab"), {7890, 3720, 1575, 495}, arialNarrowFont(14.25));
    caption(this, QStringLiteral("Label10"), QStringLiteral("y+ MIN:"), {9570, 3720, 1575, 495},
            14);
    ypMinLab_ =
        figure(this, QStringLiteral("ypMinLab"), {11250, 3720, 1575, 495}, arialNarrowFont(14.25));
}

void HistogramArea::buildButtons() {
    viewReadMe_ = makeButton(this, QStringLiteral("ViewReadMe"), QStringLiteral("View ReadMe"),
                             {12960, 3735, 735, 465});
    // Only indices 0 and 1 exist. howTo(i) uses at(), so any other index throws std::out_of_range.
    howTo_[0] = makeButton(this, arrayName(QStringLiteral("HowTo"), 0),
                           QStringLiteral("How to create y+ csv file"), {270, 5715, 2085, 375});
    howTo_[1] =
        makeButton(this, arrayName(QStringLiteral("HowTo"), 1),
                   QStringLiteral("Video of how to create y+ csv file"), {2460, 5730, 2760, 375});
    setDefaults_ =
        makeButton(this, QStringLiteral("SetDefaults"),
                   QStringLiteral("Set POIs to POIs_defaults.txt"), {5325, 5730, 2370, 375});
    meshLog_ =
        makeButton(this, QStringLiteral("MeshLog"),
                   QStringLiteral("Analyze Layers in any Meshing Log"), {7800, 5730, 2895, 375});
    setBackground(meshLog_, QColor(192, 192, 192));

    // In the free space left of the figures, under FilenameLab(0).
    wallChoice_ = new QToolButton(this);
    wallChoice_->setObjectName(QStringLiteral("wallChoice"));
    // With InstantPopup a click opens the menu at once. The menu is owned by the button and starts
    // empty until the controller fills it.
    wallChoice_->setPopupMode(QToolButton::InstantPopup);
    wallChoice_->setMenu(new QMenu(wallChoice_));
    wallChoice_->setFont(arialFont(8));
    placeTwips(wallChoice_, 6090, 720, 1710, 375);
    // The button stays hidden until its owner shows it.
    wallChoice_->hide();

    monitoring_ = new ClickLabel(QStringLiteral("Monitor Incoming Plot Data"), this);
    monitoring_->setObjectName(QStringLiteral("Monitoring"));
    placeTwips(monitoring_, 10800, 5760, 2775, 375);
    monitoring_->setAlignment(Qt::AlignCenter);
    monitoring_->setFrameShape(QFrame::Box);
    monitoring_->setCursor(Qt::PointingHandCursor);
    // The switch starts with the colour that monitoringColour gives for false.
    setBackground(monitoring_, monitoringColour(false));
}

void HistogramArea::buildFrame() {
    // The title keeps its trailing blank as it stands. The frame takes the lower part of the area,
    // from top 6210.
    frame1_ = new QGroupBox(QStringLiteral("Velmora "), this);
    frame1_->setObjectName(arrayName(QStringLiteral("Frame1"), 0));
    placeTwips(frame1_, 765, 6210, 12375, 5775);

    filenameLab_[1] = makeLabel(frame1_, arrayName(QStringLiteral("FilenameLab"), 1), QString(),
                                {360, 300, 6135, 375});
    filenameLab_[1]->setFont(arialFont(10, true));

    // The six POI rows are 600 twips apart, starting at 1200. Row k=0 has its top at 1200, and row
    // k=5 at 4200.
    for (int k = 0; k < 6; ++k) {
        pLab_[k] =
            caption(frame1_, arrayName(QStringLiteral("pLab"), k),
                    QStringLiteral("POI %1:").arg(k + 1), {120, 1200.0 + 600 * k, 1350, 495}, 12);
        // There is one initial box text per POI row, so this array needs exactly six entries to
        // match k from 0 to 5.
        static const char* const designTexts[] = {".01", "1", "5", "11", "30", "300"};
        pVal_[k] =
            makeTextBox(frame1_, arrayName(QStringLiteral("pVal"), k),
                        QString::fromLatin1(designTexts[k]), {1560, 1200.0 + 600 * k, 1575, 570});
        pVal_[k]->setFont(arialFont(14));
    }
    // pLab holds nine labels. Entries 0 to 5 are the POI captions, 6 and 7 are the column headings
    // over the count table, and 8 is the TOTALS caption.
    pLab_[6] = makeLabel(frame1_, arrayName(QStringLiteral("pLab"), 6), QStringLiteral("Num Faces"),
                         {3430, 680, 1450, 375});
    pLab_[7] = makeLabel(frame1_, arrayName(QStringLiteral("pLab"), 7),
                         QStringLiteral("% of surface"), {5040, 720, 1695, 375});
    pLab_[8] = caption(frame1_, arrayName(QStringLiteral("pLab"), 8), QStringLiteral("TOTALS"),
                       {1800, 5160, 1350, 375}, 10);
    for (int k : {6, 7}) {
        pLab_[k]->setFont(arialFont(10, true));
        pLab_[k]->setAlignment(Qt::AlignCenter);
    }
    pLab_[8]->setFont(arialFont(10, true));

    for (int k = 0; k < 8; ++k) {
        // Rows 0 to 6 have their tops at 1050+600k, so k=0 is at 1050 and k=6 at 4650. Row 7 jumps
        // to 5160, level with the TOTALS caption.
        const double top = k < 7 ? 1050.0 + 600 * k : 5160.0;
        numClab_[k] = figure(frame1_, arrayName(QStringLiteral("numClab"), k),
                             {3200, top, 1900, 375}, arialNarrowFont(12));
        perSlab_[k] = figure(frame1_, arrayName(QStringLiteral("perSlab"), k),
                             {5160, top, 1455, 375}, arialNarrowFont(14.25));
        // A row without a colour of its own keeps the window's base colour.
        const std::optional<Rgb> background = velmora::rowBackground(k);
        const std::optional<Rgb> text = rowTextColour(k);
        for (QLabel* l : {numClab_[k], perSlab_[k]}) {
            setBackground(l, background ? toQColor(*background) : palette().color(QPalette::Base));
            // When no text colour is given, the label's own text colour is kept.
            if (text) setTextColour(l, toQColor(*text));
        }
    }

    // pb and pbt share the left edge 6840 and the width 5250, so the scale below lines up with the
    // bars above. pb runs from top 320 to 5250, and pbt starts at 5230.
    pb_ = new BarPicture(frame1_);
    pb_->setObjectName(QStringLiteral("pb"));
    placeTwips(pb_, 6840, 320, 5250, 4930);
    setBackground(pb_, QColor(192, 192, 192));
    pbt_ = new PoiScalePicture(frame1_);
    pbt_->setObjectName(QStringLiteral("pbt"));
    placeTwips(pbt_, 6840, 5230, 5250, 320);
    // The scale takes the palette's base colour, as do rows with no colour of their own.
    setBackground(pbt_, palette().color(QPalette::Base));
}

} // namespace velmora
