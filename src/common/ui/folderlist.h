#pragma once

#include <QListWidget>

namespace velmora {

// Dir1: the folder shown, its parent folders above it and its subfolders below.
// Activating an entry (double click or Enter) makes it the folder shown.
class FolderList : public QListWidget {
    Q_OBJECT
  public:
    explicit FolderList(QWidget* parent = nullptr);

    // The folder shown, in native form without a trailing separator (except a root).
    QString path() const;
    // Shows `folder`; false (and nothing changes) when it is not an existing folder.
    bool setPath(const QString& folder);
    // Lists the folder again, for folders created or removed meanwhile.
    void refresh();

  signals:
    // The folder shown changed; `folder` in native form.
    void changed(const QString& folder);

  private:
    void fill();
    QString path_;
};

} // namespace velmora
