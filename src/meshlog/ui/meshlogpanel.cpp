/*
 * Builds the hidden mesh-log frame with its buttons, red warning label and read-only fixed-font
 * log box at twips design places, and later lays it over a client area in pixels. fillClientArea
 * stretches the log box so its right and bottom margins match its left one and puts "From the
 * case" along the bottom edge. setFromCaseShown toggles that button and lays the frame out again
 * with the last client size, so the log box gives up one button row plus a margin while the button
 * shows.
 */
#include "meshlog/ui/meshlogpanel.h"

#include "common/ui/controls.h"
#include "common/ui/fonts.h"
#include "common/ui/twips.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace velmora {

namespace {
// Design place of MeshLogLab inside the frame (twips).
constexpr double kLogLeft = 120;
constexpr double kLogTop = 1035;
// "From the case" under MeshLogLab (twips).
constexpr double kFromCaseWidth = 2655;
constexpr double kFromCaseHeight = 375;
} // namespace

MeshLogPanel::MeshLogPanel(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("MeshLogFrame"));
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    placeTwips(this, 270, 1710, 12405, 2055);

    pasteClipboard_ =
        makeButton(this, arrayName(QStringLiteral("PasteClipboard"), 3),
                   QStringLiteral("Paste Windows Clipboard and analyze the Meshing Log layer table "
                                  "found in it (from 'patch' to 'Finalising parallel run')"),
                   {240, 240, 9255, 375});
    closeMeshLog_ =
        makeButton(this, arrayName(QStringLiteral("CloseMeshLog"), 0),
                   QStringLiteral("Close this Mesh Log window"), {9600, 240, 2655, 375});
    label14_ = makeLabel(this, QStringLiteral("Label14"),
                         QStringLiteral("This feature only works when the log table has faces "
                                        "where ALL of them are being layered to the SAME number "
                                        "of layers..."),
                         {135, 630, 12120, 375});
    setTextColour(label14_, QColor(255, 0, 0));

    meshLogLab_ = new QPlainTextEdit(this);
    meshLogLab_->setObjectName(QStringLiteral("MeshLogLab"));
    meshLogLab_->setReadOnly(true);
    meshLogLab_->setLineWrapMode(QPlainTextEdit::NoWrap);
    meshLogLab_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    meshLogLab_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    meshLogLab_->setFont(fixedsysFont());
    // Width 12405 − 2×120 = 12165 twips and height 2055 − 1035 − 120 = 900 twips, so the right and
    // bottom margins equal the 120-twip left margin.
    placeTwips(meshLogLab_, kLogLeft, kLogTop, 12405 - 2 * kLogLeft, 2055 - kLogTop - kLogLeft);
    // Top at 2055 − 375 − 120 = 1560 twips, inside the log box's design area; only fillClientArea
    // shortens the box for it.
    fromCase_ =
        makeButton(this, QStringLiteral("FromCase"), QStringLiteral("From the case"),
                   {kLogLeft, 2055 - kFromCaseHeight - kLogLeft, kFromCaseWidth, kFromCaseHeight});
    fromCase_->hide();
    hide();
}

void MeshLogPanel::fillClientArea(const QSize& client) {
    client_ = client;
    setGeometry(0, 0, client.width(), client.height());
    const int left = twipsToPx(kLogLeft, logicalDpiX());
    const int top = twipsToPx(kLogTop, logicalDpiY());
    // The left margin converted with the vertical DPI, used as the bottom margin.
    const int leftY = twipsToPx(kLogLeft, logicalDpiY());
    // The button's row comes off the bottom of the log box while it shows.
    const int button =
        fromCase_->isVisibleTo(this) ? twipsToPx(kFromCaseHeight, logicalDpiY()) + leftY : 0;
    // qMax keeps both sizes at zero or more when the client is smaller than the margins.
    meshLogLab_->setGeometry(left, top, qMax(0, client.width() - 2 * left),
                             qMax(0, client.height() - top - leftY - button));
    // The button never goes above the log box's top, even in a very short client area.
    fromCase_->move(left, qMax(top, client.height() - leftY - fromCase_->height()));
}

void MeshLogPanel::setFromCaseShown(bool shown) {
    // No change means no relayout.
    if (fromCase_->isVisibleTo(this) == shown) return;
    fromCase_->setVisible(shown);
    // client_ stays invalid until the first fillClientArea, so nothing is laid out before then.
    if (client_.isValid()) fillClientArea(client_);
}

} // namespace velmora
