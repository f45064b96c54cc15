#pragma once

#include <QComboBox>

namespace velmora {

// Drive1: the drives to choose from. On Windows every drive as "c:" with its
// volume label in brackets; on a single file tree one entry, the root.
class DriveList : public QComboBox {
    Q_OBJECT
  public:
    explicit DriveList(QWidget* parent = nullptr);

    // The drive text shown, as POIs-last.txt keeps it.
    QString drive() const { return currentText(); }
    // Chooses the entry of the drive named by `text` ("c:", "c: [DATA]", "/");
    // false when no such drive is present.
    bool setDrive(const QString& text);
    // The root folder of the drive shown.
    QString driveRoot() const;
    // The drive text of the drive that holds `path`.
    static QString driveTextOf(const QString& path);

  signals:
    // The chosen drive changed; `root` is its root folder.
    void changed(const QString& root);

  private:
    void fill();
    static QString keyOf(const QString& driveText);
};

} // namespace velmora
