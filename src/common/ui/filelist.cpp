#include "common/ui/filelist.h"

#include <QDir>

namespace velmora {

FileList::FileList(QWidget* parent) : QListWidget(parent) {
    connect(this, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { emit fileClicked(item->text()); });
}

QString FileList::path() const {
    return QDir::toNativeSeparators(path_);
}

void FileList::setPath(const QString& folder) {
    path_ = QDir::cleanPath(QDir::fromNativeSeparators(folder));
    refresh();
}

void FileList::refresh() {
    clear();
    if (path_.isEmpty()) return;
    addItems(QDir(path_).entryList({QStringLiteral("*.csv")}, QDir::Files,
                                   QDir::Name | QDir::IgnoreCase));
}

QStringList FileList::fileNames() const {
    QStringList names;
    for (int i = 0; i < count(); ++i)
        names << item(i)->text();
    return names;
}

} // namespace velmora
