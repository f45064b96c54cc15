/*
 * Ties the six POI boxes to the folder and drive lists and to POIs-last.txt and POIs-defaults.txt
 * in the app folder. restorePois tries the last file, then the defaults file, then the built-in
 * set. savePois writes the boxes, folder and drive. loadDefaultPois serves the Set defaults
 * button. A focus filter selects a box's text when it gains focus.
 */
#include "app/poiboxes.h"

#include "app/appstate.h"
#include "common/ui/drivelist.h"
#include "common/ui/folderlist.h"
#include "common/ui/toolkit.h"
#include "histogram/core/poifiles.h"

#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTimer>

namespace velmora {

namespace {
// encodeName gives the local 8-bit file-name encoding, so non-ASCII paths reach the std::string
// readers.
std::string localPath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}
} // namespace

PoiBoxes::PoiBoxes(Toolkit& toolkit, const AppState& state, std::array<QLineEdit*, 6> boxes,
                   FolderList* dir1, DriveList* drive1, QObject* parent)
    : QObject(parent), toolkit_(toolkit), state_(state), boxes_(boxes), dir1_(dir1),
      drive1_(drive1) {
    // The filter on each box is what lets eventFilter see its FocusIn.
    for (QLineEdit* box : boxes_)
        box->installEventFilter(this);
}

QString PoiBoxes::lastFilePath() const {
    return state_.appDir + QStringLiteral("POIs-last.txt");
}

QString PoiBoxes::defaultsFilePath() const {
    return state_.appDir + QStringLiteral("POIs-defaults.txt");
}

QString PoiBoxes::programFolder() const {
    return QDir(state_.appDir).absolutePath();
}

// texts must hold at least six entries; entry i goes to box i.
template <class Texts> void PoiBoxes::setTexts(const Texts& texts) {
    for (std::size_t i = 0; i < boxes_.size(); ++i)
        boxes_[i]->setText(QString::fromStdString(texts[i]));
}

QStringList PoiBoxes::texts() const {
    QStringList out;
    for (const QLineEdit* box : boxes_)
        out << box->text();
    return out;
}

void PoiBoxes::restorePois() {
    const Separators sep = toolkit_.separators();
    if (const auto last = readPoisLast(localPath(lastFilePath()), sep)) {
        setTexts(last->pois);
        // Both must succeed to keep the last file; because of &&, the drive is not set when the
        // folder fails.
        if (dir1_->setPath(QString::fromStdString(last->folder)) &&
            drive1_->setDrive(QString::fromStdString(last->drive)))
            return;
        // The folder or drive is gone: show the program folder, and do not
        // trust the POI values of that file either.
        dir1_->setPath(programFolder());
        // Falls through, so the defaults or the built-in set overwrite the POIs set above.
        drive1_->setDrive(DriveList::driveTextOf(programFolder()));
    }
    if (const auto defaults = readPoisDefaults(localPath(defaultsFilePath()), sep)) {
        setTexts(*defaults);
        return;
    }
    setToBrenviksDefaults();
}

bool PoiBoxes::savePois() {
    PoisLast values;
    for (std::size_t i = 0; i < boxes_.size(); ++i)
        values.pois[i] = boxes_[i]->text().toStdString();
    values.folder = dir1_->path().toStdString();
    values.drive = drive1_->drive().toStdString();
    std::string error;
    // On failure the writer's error text goes into the message, and the caller gets false.
    if (writePoisLast(localPath(lastFilePath()), values, toolkit_.separators(), &error))
        return true;
    toolkit_.messageBox(QStringLiteral("Can not write the file: '") + lastFilePath() +
                        QStringLiteral("'\nThe POI values and the folder were not saved (") +
                        QString::fromStdString(error) + QStringLiteral(")."));
    return false;
}

void PoiBoxes::loadDefaultPois() {
    // A defaults file that exists but cannot be read falls back to the built-in set without a beep
    // and without the question.
    if (QFileInfo::exists(defaultsFilePath())) {
        if (const auto defaults =
                readPoisDefaults(localPath(defaultsFilePath()), toolkit_.separators())) {
            setTexts(*defaults);
            toolkit_.beep();
        } else {
            setToBrenviksDefaults();
        }
        return;
    }
    const auto answer = toolkit_.messageBox(
        QStringLiteral("POIs-defaults.txt file not found in this directory.\nDo you want mw to "
                       "load Brenviks Defaults for POIs?"),
        Toolkit::Buttons::YesNo);
    // Answering No leaves the boxes unchanged.
    if (answer == Toolkit::Answer::Yes) setToBrenviksDefaults();
}

void PoiBoxes::setToBrenviksDefaults() {
    setTexts(builtInPois(toolkit_.separators()));
}

bool PoiBoxes::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        // Deferred, so that the click that gave the focus does not undo it.
        auto* box = qobject_cast<QLineEdit*>(watched);
        // With box as the context, the pending select is dropped if the box is destroyed first.
        // The event is still passed on, not consumed.
        if (box) QTimer::singleShot(0, box, [box] { box->selectAll(); });
    }
    return QObject::eventFilter(watched, event);
}

} // namespace velmora
