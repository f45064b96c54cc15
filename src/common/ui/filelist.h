#pragma once

#include <QListWidget>

namespace velmora {

// File1: the "*.csv" files of one folder. A click reports the file's name.
class FileList : public QListWidget {
    Q_OBJECT
  public:
    explicit FileList(QWidget* parent = nullptr);

    QString path() const;
    void setPath(const QString& folder);
    // Lists the folder again.
    void refresh();
    QStringList fileNames() const;

  signals:
    // A file was clicked; its name without the folder.
    void fileClicked(const QString& fileName);

  private:
    QString path_;
};

} // namespace velmora
