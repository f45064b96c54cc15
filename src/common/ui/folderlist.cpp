/*
 * Shows a folder as a flattened tree: the chain from the root down to the folder with open icons,
 * indented two blanks per level, then its subfolders one level deeper with closed icons. Every
 * item holds its absolute path in Qt::UserRole, and activating one navigates there through
 * setPath.
 */
#include "common/ui/folderlist.h"

#include <QDir>
#include <QFileInfo>
#include <QStyle>

namespace velmora {

namespace {
constexpr int kIndent = 2; // blanks per folder level
}

FolderList::FolderList(QWidget* parent) : QListWidget(parent) {
    connect(this, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { setPath(item->data(Qt::UserRole).toString()); });
}

QString FolderList::path() const {
    return QDir::toNativeSeparators(path_);
}

bool FolderList::setPath(const QString& folder) {
    const QFileInfo info(QDir::fromNativeSeparators(folder));
    // An empty or missing folder is refused before path_ changes, so the list keeps showing the
    // previous folder.
    if (folder.isEmpty() || !info.isDir()) return false;
    const QString clean = QDir::cleanPath(info.absoluteFilePath());
    // The list is rebuilt even when the folder is the same, but changed is emitted only on a move.
    const bool moved = clean != path_;
    path_ = clean;
    fill();
    if (moved) emit changed(path());
    return true;
}

void FolderList::refresh() {
    fill();
}

void FolderList::fill() {
    clear();
    QStringList chain;
    QDir dir(path_);
    chain.prepend(dir.absolutePath());
    // cdUp fails at the root, so the chain is root first: "/home/a" gives "/", "/home", "/home/a".
    while (dir.cdUp())
        chain.prepend(dir.absolutePath());

    const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);
    int level = 0;
    for (const QString& p : chain) {
        const QString name = level == 0 ? QDir::toNativeSeparators(p) : QFileInfo(p).fileName();
        auto* item = new QListWidgetItem(open, QString(level * kIndent, QLatin1Char(' ')) + name);
        item->setData(Qt::UserRole, p);
        addItem(item);
        ++level;
    }
    // Selects the folder shown, the last entry of the chain, before the subfolders are added.
    setCurrentRow(count() - 1);
    const auto subs =
        QDir(path_).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& sub : subs) {
        auto* item = new QListWidgetItem(closed, QString(level * kIndent, QLatin1Char(' ')) +
                                                     sub.fileName());
        item->setData(Qt::UserRole, sub.absoluteFilePath());
        addItem(item);
    }
}

} // namespace velmora
