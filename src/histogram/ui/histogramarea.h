#pragma once
// The histogram work area of the main window: the file, folder and drive lists,
// the figures, the tool buttons and the frame Frame1(0) with the POI boxes, the
// count table and the bar pictures. Layout only; the histogram fills it.

#include <QWidget>

#include <array>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace velmora {

class BarPicture;
class ClickLabel;
class DriveList;
class FileList;
class FolderList;
class PoiScalePicture;

class HistogramArea : public QWidget {
    Q_OBJECT
  public:
    explicit HistogramArea(QWidget* parent = nullptr);

    FileList* file1() const { return file1_; }
    FolderList* dir1() const { return dir1_; }
    DriveList* drive1() const { return drive1_; }

    QLabel* rowsT() const { return rowsT_; }
    QLabel* areaTotLab() const { return areaTotLab_; }
    QLabel* ypAveLab() const { return ypAveLab_; }
    QLabel* ypCellAveLab() const { return ypCellAveLab_; }
    QLabel* ypMaxLab() const { return ypMaxLab_; }
    QLabel* ypMinLab() const { return ypMinLab_; }
    // FilenameLab(0) on the window, FilenameLab(1) in Frame1(0).
    QLabel* filenameLab(int i) const { return filenameLab_.at(i); }

    QPushButton* viewReadMe() const { return viewReadMe_; }
    QPushButton* howTo(int i) const { return howTo_.at(i); }
    QPushButton* setDefaults() const { return setDefaults_; }
    QPushButton* meshLog() const { return meshLog_; }
    // The label used as the monitoring switch.
    ClickLabel* monitoring() const { return monitoring_; }
    // The choice of the wall patches of a case folder: a button that opens a
    // list of the walls to check; hidden unless Dir1 shows a case.
    QToolButton* wallChoice() const { return wallChoice_; }

    QGroupBox* frame1() const { return frame1_; }
    QLabel* pLab(int i) const { return pLab_.at(i); }
    QLineEdit* pVal(int i) const { return pVal_.at(i); }
    QLabel* numClab(int i) const { return numClab_.at(i); }
    QLabel* perSlab(int i) const { return perSlab_.at(i); }
    // The bar picture and the POI scale under it, blank until a histogram is drawn.
    BarPicture* pb() const { return pb_; }
    PoiScalePicture* pbt() const { return pbt_; }

    // Background of range row k of the count table (its bar colours differ).

  private:
    void buildLists();
    void buildFigures();
    void buildButtons();
    void buildFrame();

    FileList* file1_ = nullptr;
    FolderList* dir1_ = nullptr;
    DriveList* drive1_ = nullptr;
    QLabel* rowsT_ = nullptr;
    QLabel* areaTotLab_ = nullptr;
    QLabel* ypAveLab_ = nullptr;
    QLabel* ypCellAveLab_ = nullptr;
    QLabel* ypMaxLab_ = nullptr;
    QLabel* ypMinLab_ = nullptr;
    std::array<QLabel*, 2> filenameLab_{};
    QPushButton* viewReadMe_ = nullptr;
    std::array<QPushButton*, 2> howTo_{};
    QPushButton* setDefaults_ = nullptr;
    QPushButton* meshLog_ = nullptr;
    ClickLabel* monitoring_ = nullptr;
    QToolButton* wallChoice_ = nullptr;
    QGroupBox* frame1_ = nullptr;
    std::array<QLabel*, 9> pLab_{};
    std::array<QLineEdit*, 6> pVal_{};
    std::array<QLabel*, 8> numClab_{};
    std::array<QLabel*, 8> perSlab_{};
    BarPicture* pb_ = nullptr;
    PoiScalePicture* pbt_ = nullptr;
};

} // namespace velmora
