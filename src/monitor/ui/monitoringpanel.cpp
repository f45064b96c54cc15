/*
 * Builds the monitoring-parameter group box and keeps its height. Every control is made at a fixed
 * place given in twips, is named, and takes its first text from monParmsDesignTexts or a literal;
 * many of them, and the panel itself, start hidden. The range boxes get their backgrounds from
 * bandColour, so a box's colour and its band's design colour come from one place. The panel's
 * height is stored in twips beside the widget size, and applyHelpImageState picks one of two
 * heights from the ShowHelpimage tick. Other code reads and drives the controls through the
 * accessors.
 */
#include "monitor/ui/monitoringpanel.h"

#include "common/ui/controls.h"
#include "common/ui/fonts.h"
#include "common/ui/rgbcolour.h"
#include "common/ui/switchcolours.h"
#include "common/ui/twips.h"
#include "monitor/core/monparms.h"
#include "monitor/core/resultstable.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>

// The help picture lives in the application's resources, linked from a static
// library, so they are registered explicitly.
static void initAppResources() {
    // Q_INIT_RESOURCE may not be used inside a namespace, which is why this function stands
    // outside velmora; the constructor calls it before MonPic's pixmap is loaded from the resource
    // path.
    Q_INIT_RESOURCE(monpic);
}

namespace velmora {

namespace {
// MonPic's design place inside the frame (twips).
constexpr double kPicTop = 3600;
// With the picture shown the panel is kPicTop + kPicHeight = 3600 + 3975 = 7575 twips high;
// without it, it is cut at 3600, MonPic's top.
constexpr double kPicHeight = 3975;
// Also the panel's own width in placeTwips, so MonPic spans the whole frame.
constexpr double kFrameWidth = 13815;

// Captions are 4995 twips wide and right-aligned, so they end just left of the boxes: -315 + 4995
// = 4680 for the iteration captions, -270 + 4995 = 4725 for the range captions, the boxes' left
// edge.
QLabel* rightCaption(QWidget* parent, const QString& name, const QString& text, double left,
                     double top) {
    auto* l = makeLabel(parent, name, text, {left, top, 4995, 300});
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setFont(arialFont(10));
    return l;
}
} // namespace

// Any index below 0 or at or beyond designBandColours' size gives black instead of reading outside
// the table.
QColor MonitoringPanel::bandColour(int b) {
    // pTB(5), the hidden sixth box, is black.
    if (b < 0 || b >= static_cast<int>(designBandColours.size())) return Qt::black;
    return toQColor(designBandColours[static_cast<std::size_t>(b)]);
}

// Range boxes share the iteration boxes' left edge and size; boxes 2 and 5 get white text on their
// band colour, the others keep the default text colour.
QLineEdit* MonitoringPanel::rangeBox(int i, const QString& text, double top) {
    auto* box =
        makeTextBox(this, arrayName(QStringLiteral("pTB"), i), text, {4725, top, 1000, 405});
    box->setFont(arialFont(10));
    setBackground(box, bandColour(i));
    if (i == 2 || i == 5) setTextColour(box, Qt::white);
    return box;
}

MonitoringPanel::MonitoringPanel(QWidget* parent)
    : QGroupBox(QStringLiteral("2D data file monitoring parameters"), parent) {
    initAppResources();
    setObjectName(QStringLiteral("MonitoringFrame"));
    setBackground(this, Qt::white);
    placeTwips(this, 720, 4905, kFrameWidth, 4005);
    // Matches the 4005 just placed, so heightTwips() is right before setHeightTwips is first
    // called.
    heightTwips_ = 4005;

    const MonParmsTexts design = monParmsDesignTexts();
    maItsTB_ = makeTextBox(this, QStringLiteral("MAitsTB"),
                           QString::fromStdString(design.boxes.maIters), {4725, 360, 1000, 405});
    peItsTB_ = makeTextBox(this, QStringLiteral("PEitsTB"),
                           QString::fromStdString(design.boxes.orsiIters), {4725, 750, 1000, 405});
    maItsTB_->setFont(arialFont(10));
    peItsTB_->setFont(arialFont(10));
    // One top per range box, about 400 twips apart, following PEitsTB at 750.
    const double tops[] = {1155, 1560, 1950, 2355, 2760};
    for (int i = 0; i < 5; ++i)
        pTB_[i] = rangeBox(
            i, QString::fromStdString(design.boxes.ranges[static_cast<std::size_t>(i)]), tops[i]);
    // Made through rangeBox for its name and band colour, then moved and resized by placeTwips,
    // because rangeBox's fixed place does not suit it.
    pTB_[5] = rangeBox(5, QStringLiteral("16"), 0);
    placeTwips(pTB_[5], 135, 1755, 700, 405);
    pTB_[5]->hide();
    beginItTB_ = makeTextBox(this, QStringLiteral("BeginItTB"), QStringLiteral("200"),
                             {12330, 1305, 1000, 405});
    beginItTB_->hide();

    rightCaption(this, QStringLiteral("Label9"),
                 QStringLiteral("# of Iterations in moving average filter"), -315, 405);
    rightCaption(this, QStringLiteral("Label12"),
                 QStringLiteral("# of Iterations for ORSI % calculations"), -315, 810);
    const double labelTops[] = {1200, 1605, 2010, 2400, 2805};
    for (int i = 0; i < 5; ++i) {
        // Index 0 gets the smallest-range wording, 4 the largest, and 1 to 3 the same middle
        // wording.
        const QString text = i == 0   ? QStringLiteral("Smallest percentage range to isolate (%)")
                             : i == 4 ? QStringLiteral("Largest percentage range to isolate (%)")
                                      : QStringLiteral("Next largest range to isolate (%)");
        rightCaption(this, arrayName(QStringLiteral("Label11"), i), text, -270, labelTops[i]);
    }
    auto* label13 = rightCaption(this, QStringLiteral("Label13"),
                                 QStringLiteral("Begin averaging at Iteration #"), 7290, 1350);
    label13->hide();

    beginMonitoring_ = makeButton(this, QStringLiteral("BeginMonitoring"),
                                  QStringLiteral("Begin Monitoring"), {9810, 180, 1785, 975});
    setBackground(beginMonitoring_, monitoringColour(false));
    closeMonFrame_ = makeButton(this, QStringLiteral("CloseMonFrame"),
                                QStringLiteral("Close parameter frame"), {11700, 180, 2055, 975});
    applyMONparms_ = makeButton(this, QStringLiteral("ApplyMONparms"),
                                QStringLiteral("APPLY these changes"), {5805, 1215, 1920, 1650});
    // APPLY starts hidden; the controller shows it when a box differs from the applied values.
    setBackground(applyMONparms_, kOffRed);
    applyMONparms_->hide();
    minWhileMon_ =
        makeCheckBox(this, QStringLiteral("minWhileMon"),
                     QStringLiteral("Minimize While Monitoring"), {5805, 360, 1680, 555});
    larger10x_ = makeButton(this, QStringLiteral("Larger10x"), QStringLiteral("10x Larger"),
                            {5265, 3150, 690, 420});
    smaller10x_ = makeButton(this, QStringLiteral("Smaller10x"), QStringLiteral("10x Smaller"),
                             {4320, 3150, 690, 420});
    showHelpimage_ = makeCheckBox(this, QStringLiteral("ShowHelpimage"),
                                  QStringLiteral("Show HELP image"), {720, 3285, 2265, 240});

    monPic_ =
        makeLabel(this, QStringLiteral("MonPic"), QString(), {0, kPicTop, kFrameWidth, kPicHeight});
    monPic_->setPixmap(QPixmap(QStringLiteral(":/monitor/monpic.png")));
    // Stretches the picture to the label's full 13815 by 3975 twips.
    monPic_->setScaledContents(true);

    monitorLabel1_ = makeLabel(this, QStringLiteral("MonitorLabel1"),
                               QStringLiteral("Monitoring is ON"), {7650, 315, 2055, 735});
    monitorLabel1_->setAlignment(Qt::AlignCenter);
    monitorLabel1_->setFont(arialFont(12, true));
    setBackground(monitorLabel1_, monitoringColour(true));
    monitorLabel1_->hide();
    // Under the monitoring switch, in the panel's free corner.
    followCase_ =
        makeButton(this, QStringLiteral("FollowCase"), QString(), {9810, 1305, 1785, 495});
    // Gives the button its first text, since it was made with an empty one.
    showFollowing(false);
    followCase_->hide(); // shown by the program that can follow a case
    saveReport_ = makeButton(this, QStringLiteral("SaveReport"), QStringLiteral("Save a report..."),
                             {9810, 1890, 1785, 495});
    saveReport_->hide();
    // Beside the scale buttons, above the help picture.
    watchedFolderLab_ =
        makeLabel(this, QStringLiteral("watchedFolderLab"), QString(), {6100, 3200, 7600, 300});
    watchedFolderLab_->hide();
    hide();
}

void MonitoringPanel::showWatchedFolder(const QString& path) {
    watchedFolderLab_->setText(QStringLiteral("Watched folder: ") + path);
    // The text is set even for an empty path; only the label's visibility depends on it.
    watchedFolderLab_->setVisible(!path.isEmpty());
}

void MonitoringPanel::showFollowing(bool following) {
    followCase_->setText(following ? QStringLiteral("Stop following")
                                   : QStringLiteral("Follow a case..."));
}

void MonitoringPanel::setHeightTwips(double twips) {
    heightTwips_ = twips;
    // Keeps the current pixel width and converts only the height, using the vertical logical DPI,
    // while the exact twips value stays in heightTwips_.
    resize(width(), twipsToPx(twips, logicalDpiY()));
}

void MonitoringPanel::applyHelpImageState() {
    setHeightTwips(showHelpimage_->isChecked() ? kPicTop + kPicHeight : kPicTop);
}

} // namespace velmora
