#pragma once

#include <QListWidget>

#include <functional>

namespace velmora {

// File1: the "*.csv" files of one folder, then any further entries a job
// offers for that folder. A click reports the file's name or the entry's text.
class FileList : public QListWidget {
    Q_OBJECT
  public:
    // The further entries of a folder (listed after its files).
    using ExtraEntries = std::function<QStringList(const QString& folder)>;

    explicit FileList(QWidget* parent = nullptr);

    void setExtraEntries(ExtraEntries extra);
    QString path() const;
    void setPath(const QString& folder);
    // Lists the folder again.
    void refresh();
    QStringList fileNames() const;

  signals:
    // A file was clicked; its name without the folder.
    void fileClicked(const QString& fileName);
    // One of the further entries was clicked.
    void extraEntryClicked(const QString& entry);

  private:
    QString path_;
    ExtraEntries extra_;
};

} // namespace velmora
