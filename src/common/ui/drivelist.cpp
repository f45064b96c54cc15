/*
 * Fills a combo box with the drives Qt reports, each item's text for display and its root folder
 * as item data. Drive texts are matched by key: on Windows the lowercased first two characters, so
 * "C: [DATA]" matches "c:", elsewhere the trimmed path.
 */
#include "common/ui/drivelist.h"

#include <QDir>
#include <QStorageInfo>

namespace velmora {

namespace {
#ifdef Q_OS_WIN
constexpr bool kDriveLetters = true;
#else
constexpr bool kDriveLetters = false;
#endif

QString labelledText(const QString& root) {
    if (!kDriveLetters) return QDir::toNativeSeparators(root);
    // The first two characters, "C:/" giving "c:"; the volume label follows only when it has one.
    QString text = root.left(2).toLower();
    const QString label = QStorageInfo(root).name();
    if (!label.isEmpty()) text += QStringLiteral(" [") + label + QLatin1Char(']');
    return text;
}
} // namespace

DriveList::DriveList(QWidget* parent) : QComboBox(parent) {
    fill();
    connect(this, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0) emit changed(driveRoot());
    });
}

void DriveList::fill() {
    // Blocks signals while adding, so the first addItem, which makes index 0 current, does not
    // emit changed during construction.
    const QSignalBlocker block(this);
    for (const QFileInfo& d : QDir::drives()) {
        const QString root = d.absoluteFilePath();
        addItem(labelledText(root), root);
    }
    // With no drives reported, the single root keeps the list from being empty.
    if (count() == 0) addItem(QDir::toNativeSeparators(QDir::rootPath()), QDir::rootPath());
}

QString DriveList::keyOf(const QString& driveText) {
    if (kDriveLetters) return driveText.left(2).toLower();
    return QDir::fromNativeSeparators(driveText.trimmed());
}

bool DriveList::setDrive(const QString& text) {
    const QString key = keyOf(text);
    for (int i = 0; i < count(); ++i) {
        if (keyOf(itemText(i)) == key) {
            setCurrentIndex(i);
            return true;
        }
    }
    return false;
}

QString DriveList::driveRoot() const {
    return currentData().toString();
}

QString DriveList::driveTextOf(const QString& path) {
    const QString absolute = QDir::fromNativeSeparators(QDir(path).absolutePath());
    if (!kDriveLetters) return QDir::toNativeSeparators(QDir::rootPath());
    return labelledText(absolute.left(2) + QLatin1Char('/'));
}

} // namespace velmora
