#pragma once
// The monitoring-parameter panel MonitoringFrame: laid over the top of the main
// window when shown. Layout only; the monitoring code drives its controls.

#include <QGroupBox>

#include <array>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace velmora {

class MonitoringPanel : public QGroupBox {
    Q_OBJECT
  public:
    explicit MonitoringPanel(QWidget* parent = nullptr);

    QLineEdit* maItsTB() const { return maItsTB_; }
    QLineEdit* peItsTB() const { return peItsTB_; }
    // pTB(0) to pTB(4): the five ranges; pTB(5): hidden, the colour of band 5.
    QLineEdit* pTB(int i) const { return pTB_.at(i); }
    QLineEdit* beginItTB() const { return beginItTB_; }
    QPushButton* beginMonitoring() const { return beginMonitoring_; }
    QPushButton* closeMonFrame() const { return closeMonFrame_; }
    QPushButton* applyMONparms() const { return applyMONparms_; }
    QCheckBox* minWhileMon() const { return minWhileMon_; }
    QPushButton* larger10x() const { return larger10x_; }
    QPushButton* smaller10x() const { return smaller10x_; }
    QCheckBox* showHelpimage() const { return showHelpimage_; }
    QLabel* monPic() const { return monPic_; }
    QLabel* monitorLabel1() const { return monitorLabel1_; }
    // "Follow a case..." while no case is followed, "Stop following" while one is.
    QPushButton* followCase() const { return followCase_; }
    // "Save a report...": under followCase(), shown while a case is followed.
    QPushButton* saveReport() const { return saveReport_; }
    void showFollowing(bool following);
    // The watched folder's path, shown when it is not the program's own
    // folder; an empty path hides the label.
    void showWatchedFolder(const QString& path);

    // The design colour of band b (0 to 5), the background of pTB(b).
    static QColor bandColour(int b);

    // Height in twips, kept exactly for the window-size arithmetic.
    double heightTwips() const { return heightTwips_; }
    void setHeightTwips(double twips);
    // Down to the bottom of MonPic when ShowHelpimage is ticked, else to its top.
    void applyHelpImageState();

  private:
    QLineEdit* rangeBox(int i, const QString& text, double top);

    QLineEdit* maItsTB_ = nullptr;
    QLineEdit* peItsTB_ = nullptr;
    std::array<QLineEdit*, 6> pTB_{};
    QLineEdit* beginItTB_ = nullptr;
    QPushButton* beginMonitoring_ = nullptr;
    QPushButton* closeMonFrame_ = nullptr;
    QPushButton* applyMONparms_ = nullptr;
    QCheckBox* minWhileMon_ = nullptr;
    QPushButton* larger10x_ = nullptr;
    QPushButton* smaller10x_ = nullptr;
    QCheckBox* showHelpimage_ = nullptr;
    QLabel* monPic_ = nullptr;
    QLabel* monitorLabel1_ = nullptr;
    QPushButton* followCase_ = nullptr;
    QPushButton* saveReport_ = nullptr;
    QLabel* watchedFolderLab_ = nullptr;
    double heightTwips_ = 0;
};

} // namespace velmora
