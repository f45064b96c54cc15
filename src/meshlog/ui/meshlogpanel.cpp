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
    placeTwips(meshLogLab_, kLogLeft, kLogTop, 12405 - 2 * kLogLeft, 2055 - kLogTop - kLogLeft);
    hide();
}

void MeshLogPanel::fillClientArea(const QSize& client) {
    setGeometry(0, 0, client.width(), client.height());
    const int left = twipsToPx(kLogLeft, logicalDpiX());
    const int top = twipsToPx(kLogTop, logicalDpiY());
    const int leftY = twipsToPx(kLogLeft, logicalDpiY());
    meshLogLab_->setGeometry(left, top, qMax(0, client.width() - 2 * left),
                             qMax(0, client.height() - top - leftY));
}

} // namespace velmora
