#pragma once
// The main window yPlusFRM: the histogram work area with the mesh-log and the
// monitoring panels laid over it. Start-up, activation, shutdown, the folder
// lists, the help buttons and the POI files live here; the three jobs connect
// to the areas' controls and to the hooks below.

#include <QWidget>

class QTimer;

namespace velmora {

struct AppState;
struct ProgramValues;
class HistogramArea;
class MeshLogPanel;
class MonitoringPanel;
class PoiBoxes;
class Toolkit;

class MainWindow : public QWidget {
    Q_OBJECT
  public:
    // `programFolder`: the folder that holds the program; its layout decides
    // where the settings files live (ProgramFolders).
    MainWindow(Toolkit& toolkit, AppState& state, const QString& programFolder,
               QWidget* parent = nullptr);

    HistogramArea* histogramArea() const { return histogramArea_; }
    MeshLogPanel* meshLogPanel() const { return meshLogPanel_; }
    MonitoringPanel* monitoringPanel() const { return monitoringPanel_; }
    PoiBoxes* poiBoxes() const { return poiBoxes_; }
    // CSVlookTimer: 1000 ms, running from load on; the monitoring cycle connects to it.
    QTimer* csvLookTimer() const { return csvLookTimer_; }

    // The load steps; run once, at the latest just before the window is first shown.
    void load();

    // Outer window geometry in twips; the frame is taken from the toolkit's metrics.
    double leftTwips() const;
    double topTwips() const;
    double widthTwips() const;
    double heightTwips() const;
    double clientWidthTwips() const;
    double clientHeightTwips() const;
    void setHeightTwips(double outerHeight);
    // The outer size (twips) of a main window of its design size: what the
    // first activation records when nothing has changed the size before, and
    // what the results window is first opened from.
    static void recordDesignSize(ProgramValues& values, Toolkit& toolkit, int dpiX, int dpiY);

    // Fits the window to the monitoring panel, titled programTitle alone.
    void setYplusFrmToMonFra();
    // Shows the monitoring panel with the help picture as ticked, fitted.
    void showMonitoringPanel();
    // CloseMonFrame: the full title and height again, the panel hidden.
    void closeMonitoringPanel();

  signals:
    // Load step: the monitoring parameters are read from MonParms.txt here.
    void readMonParmsRequested();
    // The Monitoring label was clicked; monitoring, which holds its on/off
    // state, decides what follows.
    void monitoringClicked();
    // Shutdown, after POIs-last.txt: the results window closes here.
    void closingResultsWindow();
    // Shutdown is complete; the program ends.
    void programEnding();
    // A local folder was dropped on the window (its absolute path).
    void folderDropped(const QString& path);

  protected:
    void setVisible(bool visible) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // A local folder may be dropped: a case to follow.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    void connectControls();
    void runActivationSteps();
    void openHelpDocument(const QString& name);
    void showFolderInFileList(const QString& folder);
    int captionPlusFramePx() const;

    Toolkit& toolkit_;
    AppState& state_;
    QString programFolder_;
    bool loaded_ = false;
    HistogramArea* histogramArea_ = nullptr;
    MeshLogPanel* meshLogPanel_ = nullptr;
    MonitoringPanel* monitoringPanel_ = nullptr;
    PoiBoxes* poiBoxes_ = nullptr;
    QTimer* csvLookTimer_ = nullptr;
};

} // namespace velmora
