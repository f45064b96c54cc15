#pragma once
// The six POI boxes pVal(0) to pVal(5) and their files: restored at the first
// activation, saved at every close, reset from POIs-defaults.txt or the
// built-in set on request.

#include <QObject>

#include <array>

class QLineEdit;

namespace velmora {

struct AppState;
class DriveList;
class FolderList;
class Toolkit;

class PoiBoxes : public QObject {
    Q_OBJECT
  public:
    PoiBoxes(Toolkit& toolkit, const AppState& state, std::array<QLineEdit*, 6> boxes,
             FolderList* dir1, DriveList* drive1, QObject* parent = nullptr);

    QString lastFilePath() const;
    QString defaultsFilePath() const;

    // POIs-last.txt with its folder and drive; failing that POIs-defaults.txt;
    // failing that the built-in set. Never fails.
    void restorePois();
    // Writes POIs-last.txt; a file that cannot be written is reported, and the
    // answer is false.
    bool savePois();
    // SetDefaults: POIs-defaults.txt with a beep, or the question when it is missing.
    void loadDefaultPois();
    void setToBrenviksDefaults();

    QStringList texts() const;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    template <class Texts> void setTexts(const Texts& texts);
    QString programFolder() const;

    Toolkit& toolkit_;
    const AppState& state_;
    std::array<QLineEdit*, 6> boxes_;
    FolderList* dir1_;
    DriveList* drive1_;
};

} // namespace velmora
