/*
 * Builds the main window at a fixed design size in twips and creates the histogram area, the
 * mesh-log and monitoring panels, the POI boxes over the six pVal boxes, and the two controllers,
 * then wires the controls. load runs once, before the first show: it sets the folders and the
 * current directory, asks for the monitoring parameters and starts the one-second timer.
 * Activation and resize events run runActivationSteps. Its first pass after load records the start
 * geometry, moves the window and restores the POIs, and every pass refits the panels. Geometry
 * helpers convert pixels to twips and add the toolkit's caption and frame sizes for the outer
 * size. Closing saves the POIs and then emits the shutdown signals in order.
 */
#include "app/mainwindow.h"

#include "app/appstate.h"
#include "app/poiboxes.h"
#include "common/ui/clicklabel.h"
#include "common/ui/controls.h"
#include "common/ui/drivelist.h"
#include "common/ui/filelist.h"
#include "common/ui/folderlist.h"
#include "common/ui/fonts.h"
#include "common/ui/programvalues.h"
#include "common/ui/toolkit.h"
#include "common/ui/twips.h"
#include "histogram/ui/histogramarea.h"
#include "histogram/ui/histogramcontroller.h"
#include "meshlog/ui/meshlogcontroller.h"
#include "meshlog/ui/meshlogpanel.h"
#include "monitor/core/followedcase.h"
#include "monitor/core/sourceregistry.h"
#include "monitor/ui/monitoringpanel.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTimer>
#include <QUrl>

namespace velmora {

namespace {
// Design client size; a twip is 1/1440 inch, so at 96 dpi 13800 twips is 920 px.
constexpr double kClientWidth = 13800; // twips
constexpr double kClientHeight = 12045;
// Where the window is moved at its first activation after load.
constexpr double kActivatedLeft = 2900;
constexpr double kActivatedTop = 0;
// Cap for state_.activationCount, so the counter stops rising once it reaches 10.
constexpr int kActivationCountLimit = 10;
} // namespace

// programFolder_ is made absolute here because load later changes the current directory, which
// would move a relative path.
MainWindow::MainWindow(Toolkit& toolkit, AppState& state, const QString& programFolder,
                       QWidget* parent)
    : QWidget(parent), toolkit_(toolkit), state_(state),
      programFolder_(QDir(programFolder).absolutePath()) {
    setObjectName(QStringLiteral("yPlusFRM"));
    setFont(arialFont(8));
    // resize sets the client area; the caption and frame are added by the window system outside
    // it.
    resize(twipsToPx(kClientWidth, logicalDpiX()), twipsToPx(kClientHeight, logicalDpiY()));
    // Without this, dragEnterEvent and dropEvent are never delivered.
    setAcceptDrops(true);

    histogramArea_ = new HistogramArea(this);
    meshLogPanel_ = new MeshLogPanel(this);
    monitoringPanel_ = new MonitoringPanel(this);

    // Box i is pVal(i), so POI order in the files follows the pVal index.
    std::array<QLineEdit*, 6> boxes{};
    for (int i = 0; i < 6; ++i)
        boxes[i] = histogramArea_->pVal(i);
    // PoiBoxes installs its focus filter on each box and takes dir1 and drive1 so that the POI
    // files can carry the folder and drive.
    poiBoxes_ = new PoiBoxes(toolkit_, state_, boxes, histogramArea_->dir1(),
                             histogramArea_->drive1(), this);
    // File1's click runs the histogram of the clicked file.
    new HistogramController(toolkit_, *histogramArea_, this);
    // PasteClipboard(3) analyses the pasted log and saves into Dir1's folder.
    new MeshLogController(
        toolkit_, *meshLogPanel_, [dir1 = histogramArea_->dir1()] { return dir1->path(); }, this);

    // Created stopped; load starts it, so ticks begin only after the folders are set and the
    // parameters are requested.
    csvLookTimer_ = new QTimer(this);
    csvLookTimer_->setObjectName(QStringLiteral("CSVlookTimer"));
    csvLookTimer_->setInterval(1000);
    connectControls();
}

void MainWindow::connectControls() {
    HistogramArea* area = histogramArea_;
    // Both slots on dir1's changed run in connection order: the file list follows first, then the
    // mesh-log panel is told whether a case is shown.
    connect(area->dir1(), &FolderList::changed, this, &MainWindow::showFolderInFileList);
    // The layer panel offers the case's own log while the folder list shows a case.
    connect(area->dir1(), &FolderList::changed, this, [this](const QString& folder) {
        meshLogPanel_->setFromCaseShown(isCaseFolder(folder.toStdString()));
    });
    // Example: root "D:/" with current "D:/cases/run1" keeps run1; with current "C:/x" the list
    // goes to "D:/". The prefix test ignores case.
    connect(area->drive1(), &DriveList::changed, this, [area](const QString& root) {
        // The folder list moves to that drive's current folder.
        const QString current = QDir::currentPath();
        const bool onDrive =
            current.startsWith(QDir::fromNativeSeparators(root), Qt::CaseInsensitive);
        area->dir1()->setPath(onDrive ? current : root);
    });
    connect(area->howTo(0), &QPushButton::clicked, this,
            [this] { openHelpDocument(QStringLiteral("MakingCSVs.jpg")); });
    connect(area->howTo(1), &QPushButton::clicked, this,
            [this] { openHelpDocument(QStringLiteral("MakingCSVs.mp4")); });
    connect(area->viewReadMe(), &QPushButton::clicked, this, [this] {
        // Like the original command line, the outcome is not checked.
        toolkit_.openTextInEditor(state_.docDir + QStringLiteral("ReadMe.txt"));
    });
    // The button goes straight to PoiBoxes, which asks its own question when the defaults file is
    // missing.
    connect(area->setDefaults(), &QPushButton::clicked, poiBoxes_, &PoiBoxes::loadDefaultPois);

    connect(area->meshLog(), &QPushButton::clicked, this, [this] {
        meshLogPanel_->show();
        meshLogPanel_->raise();
    });
    // Hidden, not destroyed, so the panel keeps its state for the next Mesh log click.
    connect(meshLogPanel_->closeMeshLog(), &QPushButton::clicked, meshLogPanel_, &QWidget::hide);

    connect(area->monitoring(), &ClickLabel::clicked, this, &MainWindow::monitoringClicked);
    connect(monitoringPanel_->closeMonFrame(), &QPushButton::clicked, this,
            &MainWindow::closeMonitoringPanel);
    // The panel applies the box first, and then the window height is refitted to the panel.
    connect(monitoringPanel_->showHelpimage(), &QCheckBox::clicked, this, [this] {
        monitoringPanel_->applyHelpImageState();
        setYplusFrmToMonFra();
    });
}

// loaded_ makes repeated setVisible(true) calls run the steps only once.
void MainWindow::load() {
    if (loaded_) return;
    loaded_ = true;
    histogramArea_->frame1()->setTitle(QStringLiteral("Velmora ") + toolkit_.thousandsSeparator() +
                                       toolkit_.decimalSeparator());
    state_.programTitle = QStringLiteral("Velmora v2.05a");
    state_.titleHint = QStringLiteral(" => First line in a y+ csv file must be 'yPlus,Area', "
                                      "followed by data lines of 2 comma separated values.");
    setWindowTitle(state_.programTitle + state_.titleHint);
    // Installed, the user's files live in the user's data folder; otherwise
    // beside the program, as ever.
    static_cast<ProgramFolders&>(state_) = programFoldersFor(programFolder_, userDataFolder());
    const QString home = QDir(state_.appDir).absolutePath();
    // The first start of an installed program creates the folder, with
    // OldCSVs, before the lists are pointed at it.
    QDir(home).mkpath(QStringLiteral("OldCSVs"));

    histogramArea_->file1()->setPath(home);
    histogramArea_->dir1()->setPath(home);
    histogramArea_->drive1()->setDrive(DriveList::driveTextOf(home));
    // Zero makes the next runActivationSteps run its first-activation branch.
    state_.firstActivationDone = 0;

    // The monitoring cycle lists and archives relative to this folder.
    QDir::setCurrent(home);
    // The user cannot see where the watched folder is unless it is shown.
    monitoringPanel_->showWatchedFolder(state_.installed ? QDir::toNativeSeparators(home)
                                                         : QString());

    // Emitted before the timer starts, so the receiver handles the request before the first tick.
    emit readMonParmsRequested();
    csvLookTimer_->start();
}

// load runs before the base call, so the window is shown with its folders set and the activation
// that follows finds loaded_ true.
void MainWindow::setVisible(bool visible) {
    if (visible) load();
    QWidget::setVisible(visible);
}

// One caption plus the frame above and below.
int MainWindow::captionPlusFramePx() const {
    return toolkit_.captionHeightPx() + 2 * toolkit_.horizontalBorderPx();
}

double MainWindow::leftTwips() const {
    return pxToTwips(pos().x(), logicalDpiX());
}
double MainWindow::topTwips() const {
    return pxToTwips(pos().y(), logicalDpiY());
}
double MainWindow::clientWidthTwips() const {
    return pxToTwips(width(), logicalDpiX());
}
double MainWindow::clientHeightTwips() const {
    return pxToTwips(height(), logicalDpiY());
}

namespace {
// Client width plus a border on each side; height adds the caption and two horizontal borders.
// Example: 920 px client with 4 px borders gives 928 px.
double outerWidthTwips(int clientPx, Toolkit& toolkit, int dpiX) {
    return pxToTwips(clientPx + 2 * toolkit.verticalBorderPx(), dpiX);
}
double outerHeightTwips(int clientPx, Toolkit& toolkit, int dpiY) {
    return pxToTwips(clientPx + toolkit.captionHeightPx() + 2 * toolkit.horizontalBorderPx(), dpiY);
}
} // namespace

double MainWindow::widthTwips() const {
    return outerWidthTwips(width(), toolkit_, logicalDpiX());
}

double MainWindow::heightTwips() const {
    return outerHeightTwips(height(), toolkit_, logicalDpiY());
}

// Static so the design outer size can be computed without a window, from the constants alone.
void MainWindow::recordDesignSize(ProgramValues& values, Toolkit& toolkit, int dpiX, int dpiY) {
    values.mainStartWidth = outerWidthTwips(twipsToPx(kClientWidth, dpiX), toolkit, dpiX);
    values.mainStartHeight = outerHeightTwips(twipsToPx(kClientHeight, dpiY), toolkit, dpiY);
}

// Inverse of heightTwips. Example at 96 dpi: 1500 twips is 100 px, and with a 30 px caption and 4
// px frames the client is 62 px. qMax keeps at least 1 px when the outer height is below the
// chrome.
void MainWindow::setHeightTwips(double outerHeight) {
    const int client = twipsToPx(outerHeight, logicalDpiY()) - captionPlusFramePx();
    resize(width(), qMax(1, client));
}

void MainWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Only gaining activation counts; losing it does nothing.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) runActivationSteps();
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Each resize runs the steps too, so the panels are refitted to the new client size.
    runActivationSteps();
}

// Does nothing before load. The first pass after load records the start geometry and fixed frame
// sizes in twips and restores the POIs. Every pass counts, and the first two also store the full
// height.
void MainWindow::runActivationSteps() {
    if (!loaded_) return;
    if (state_.firstActivationDone == 0) {
        state_.firstActivationDone = 1;
        state_.mainStartHeight = heightTwips();
        state_.mainStartWidth = widthTwips();
        state_.mainStartLeft = leftTwips();
        state_.mainStartTop = topTwips();
        // Only the minimized and maximized flags are cleared; any other window state bits are
        // kept.
        if (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized))
            setWindowState(windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
        move(twipsToPx(kActivatedLeft, logicalDpiX()), twipsToPx(kActivatedTop, logicalDpiY()));
        const int dpiY = logicalDpiY();
        const int hBorder = toolkit_.horizontalBorderPx();
        // When the twips value cannot be rounded to a 16-bit value, 0 is stored instead.
        state_.captionFrameTwips =
            roundToInt16(pxToTwips(toolkit_.captionHeightPx() + hBorder, dpiY)).value_or(0);
        state_.frameTwips = roundToInt16(pxToTwips(hBorder, dpiY)).value_or(0);
        poiBoxes_->restorePois();
    }
    if (state_.activationCount < kActivationCountLimit) ++state_.activationCount;
    // Only passes with count 1 and 2 store the height. Later fits to the monitoring panel do not
    // overwrite it, so closeMonitoringPanel can return to it.
    if (state_.activationCount < 3)
        state_.mainFullHeight =
            static_cast<float>(clientHeightTwips() + state_.captionFrameTwips + state_.frameTwips);
    // The monitoring panel is kept at the origin, and the mesh-log panel is sized to the client
    // area after every pass.
    monitoringPanel_->move(0, 0);
    meshLogPanel_->fillClientArea(size());
}

namespace {
// The first local folder among what is dragged; "" when there is none.
QString droppedFolder(const QMimeData* mime) {
    // Remote URLs and plain files are skipped; only the first local directory counts.
    if (!mime || !mime->hasUrls()) return {};
    for (const QUrl& url : mime->urls()) {
        if (!url.isLocalFile()) continue;
        const QFileInfo info(url.toLocalFile());
        if (info.isDir()) return info.absoluteFilePath();
    }
    return {};
}
} // namespace

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    // A drag without a local folder is not accepted, so nothing is dropped.
    if (!droppedFolder(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
    const QString folder = droppedFolder(event->mimeData());
    if (folder.isEmpty()) return;
    event->acceptProposedAction();
    emit folderDropped(folder);
}

// Order matters: POIs-last.txt is written before the results window is closed, and programEnding
// comes after the close is accepted.
void MainWindow::closeEvent(QCloseEvent* event) {
    poiBoxes_->savePois();
    emit closingResultsWindow();
    event->accept();
    emit programEnding();
}

void MainWindow::showFolderInFileList(const QString& folder) {
    histogramArea_->file1()->setPath(folder);
}

void MainWindow::openHelpDocument(const QString& name) {
    const QString path = state_.docDir + name;
    // 2 is openDocument's code for a missing file; other failures are not reported.
    if (toolkit_.openDocument(path) == 2)
        toolkit_.messageBox(QStringLiteral("Can not find the file: '") + path +
                            QStringLiteral("'"));
}

void MainWindow::setYplusFrmToMonFra() {
    setWindowTitle(state_.programTitle);
    // The recorded caption and frame twips turn the panel's height into an outer window height.
    setHeightTwips(monitoringPanel_->heightTwips() + state_.captionFrameTwips + state_.frameTwips);
}

void MainWindow::showMonitoringPanel() {
    monitoringPanel_->show();
    monitoringPanel_->raise();
    setYplusFrmToMonFra();
}

void MainWindow::closeMonitoringPanel() {
    setWindowTitle(state_.programTitle + state_.titleHint);
    monitoringPanel_->hide();
    // Returns to the height stored by the first two activation passes.
    setHeightTwips(state_.mainFullHeight);
}

} // namespace velmora
