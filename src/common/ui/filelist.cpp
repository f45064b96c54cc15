/*
 * Lists a folder's CSV files by name, case-insensitively, then appends the job's extra entries,
 * each marked by kExtraRole so a click emits the matching signal. Changing the path or the
 * callback relists at once.
 */
#include "common/ui/filelist.h"

#include <QDir>

namespace velmora {

namespace {
// Marks the entries that are no files of the folder.
constexpr int kExtraRole = Qt::UserRole + 1;
} // namespace

FileList::FileList(QWidget* parent) : QListWidget(parent) {
    connect(this, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        if (item->data(kExtraRole).toBool())
            emit extraEntryClicked(item->text());
        else
            emit fileClicked(item->text());
    });
}

void FileList::setExtraEntries(ExtraEntries extra) {
    extra_ = std::move(extra);
    refresh();
}

QString FileList::path() const {
    return QDir::toNativeSeparators(path_);
}

void FileList::setPath(const QString& folder) {
    // Kept with forward slashes and cleaned; path() gives it back in native form.
    path_ = QDir::cleanPath(QDir::fromNativeSeparators(folder));
    refresh();
}

void FileList::refresh() {
    clear();
    // An empty path leaves the list cleared.
    if (path_.isEmpty()) return;
    addItems(QDir(path_).entryList({QStringLiteral("*.csv")}, QDir::Files,
                                   QDir::Name | QDir::IgnoreCase));
    if (!extra_) return;
    // The callback receives the folder in native form.
    for (const QString& entry : extra_(QDir::toNativeSeparators(path_))) {
        auto* item = new QListWidgetItem(entry, this);
        item->setData(kExtraRole, true);
    }
}

QStringList FileList::fileNames() const {
    QStringList names;
    for (int i = 0; i < count(); ++i)
        names << item(i)->text();
    return names;
}

} // namespace velmora
