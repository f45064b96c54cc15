#pragma once
// rForm: the results window. The results text rTB at the top, below it the row
// LeftLab / lPB / ZoomAll / rPB / RightLab, and below that the plot Plot with
// its legend bar and overlay items. Every control carries its design name as
// objectName and is placed at its design position in twips.
//
// Created by ResultsWindowHolder, which keeps what must outlive one opening;
// the window deletes itself when it is closed.

#include "common/ui/controls.h"
#include "common/ui/panelranges.h"
#include "results/core/logaxischoice.h"
#include "results/core/plotmapping.h"
#include "results/core/plotviewstate.h"
#include "results/ui/plotactions.h"

#include <QWidget>

#include <QHash>

#include <array>
#include <utility>

class QCheckBox;
class QComboBox;
class QImage;
class QLabel;
class QPushButton;
class QTimer;

namespace velmora {

class LineShape;
class Shape;

// The controls a replot, the read-out and the mouse on the plot work with.
struct PlotControls {
    QLabel* LeftLab = nullptr;
    QLabel* RightLab = nullptr;
    QWidget* yellowL = nullptr;
    QWidget* yellowR = nullptr;
    QWidget* cDotBar = nullptr;
    std::array<QLabel*, 5> dotDesc{};
    std::array<Shape*, 5> dPE2{};
    std::array<Shape*, 5> dPE{};
    std::array<Shape*, 2> sLineB{};
    std::array<LineShape*, 3> Arrow{};
    LineShape* sLine = nullptr;
    Shape* wDot = nullptr;
    QLabel* rBoxVals = nullptr;
    std::array<QLabel*, 2> rMinI{}, rMaxI{}, rMinV{}, rMaxV{};
    LineShape* Tline = nullptr;
    LineShape* Bline = nullptr;
    LineShape* Lline = nullptr;
    LineShape* Rline = nullptr;
};

struct ProgramValues;
struct ResultsSelection;
class SourceRow;
struct MonitorData;
struct ResultsWindowMemory;
class PlotMouseHandler;
class TextClickHandler;
class ViewBarsHandler;
class PlotCanvas;
class RichTextBox;
class Toolkit;
class cStdScrollBar;

class ResultsWindow : public QWidget {
    Q_OBJECT
  public:
    // Runs the opening steps: frame metric, provisional scroll bars, placement,
    // layout, legend colours and captions from the panel, topmost. `view` is
    // the plot's view state, which outlives the window: a new window has
    // drawn nothing and shows the end labels' design captions.
    // `data` is the data set shown and `selection` what is chosen in it; both
    // outlive the window.
    ResultsWindow(Toolkit& toolkit, const ProgramValues& app, const MonitorData& data,
                  ResultsSelection& selection, ResultsWindowMemory& memory, PlotViewState& view,
                  PanelRangesReader panel, QWidget* parent = nullptr);
    ~ResultsWindow() override;

    static QString caption();

    RichTextBox* rTB() const { return rTB_; }
    PlotCanvas* plot() const { return plot_; }
    const PlotControls& plotControls() const { return c_; }
    QPushButton* zoomAll() const { return zoomAll_; }
    // The check box of the axis in decades, in the plot's bottom right corner.
    QCheckBox* logAxisBox() const { return logAxisBox_; }
    // The log-axis choices of this opening (forgotten when the window closes).
    LogAxisChoices& logAxisChoices() { return logAxisChoices_; }
    // Shows the check box checked or not; hidden, the window is as designed.
    void showLogAxisBox(bool visible, bool checked);

    // The row above the results text while a case is followed: the source
    // selector and the status text. Shown, the window grows by the row and
    // every designed control moves down by it, unchanged; hidden, the window
    // is as designed.
    void showSourceRow(const SourceRow& row);
    QComboBox* sourceChoice() const { return sourceChoice_; }
    QLabel* followStatus() const { return followStatus_; }
    // The row's height in pixels while it shows, else 0.
    int sourceRowPx() const { return rowPx_; }

    // The data set shown (swapped through the holder) and what is chosen in it.
    const MonitorData& dataSet() const { return *data_; }
    void setDataSet(const MonitorData& data) { data_ = &data; }
    ResultsSelection& selection() { return selection_; }

    // The plot's view state, which the mouse and the scroll bars read and
    // change, and the scale it has: the drawn one, or the plot's own (its
    // size in twips) until a replot has drawn into this window.
    PlotViewState& view() { return view_; }
    PlotScale viewScale() const;
    // The view state's scale on the plot's pixels.
    PlotMapping viewMapping() const;
    // The plot and the end labels show the view state: its scale (once drawn)
    // and the numbers of LeftLab and RightLab.
    void showView();
    void showEndLabels();

    // Clears what has been drawn on Plot (the overlay items stay as they are).
    void clearPlot();

    // The picture of the plot as it stands: the drawing with the read-out,
    // the marks and the legend bar on it.
    QImage plotPicture() const;
    // Writes plotPicture() as a PNG file; false when it cannot be written.
    bool savePlotPicture(const QString& path) const;
    // Ctrl+S: asks for a file name (starting in the folder used last) and
    // saves the plot there; a file that cannot be written is said. With
    // nothing drawn there is nothing to save: a beep.
    void savePlotAs();
    // The plot at its own size in pixels instead of the one the layout gives
    // it (a picture of a chosen size), its overlay laid out for it.
    void setPlotSizePx(int width, int height);
    // Shows the window non-modal, in the normal state, raised above others.
    void showNormalAndRaise();
    // Gives the window and its text the focus (the caret stays where it is).
    void focusResultsText();
    // dotDesc(i) := texts[i], each label sized to its caption.
    void setDotDescCaptions(const std::array<QString, 5>& texts);
    // Legend dots dPE2(i) and plot marks dPE(i): fill and border colour.
    void setDotColours(const std::array<QColor, 5>& colours);

    // A new results header is shown: the next openCSVtimer tick resets the view.
    void markNewResults() { newResults_ = true; }
    bool newResults() const { return newResults_; }
    // Enables openCSVtimer (100 ms, one shot): view reset after a new header.
    void startOpenCsvTimer();
    // Lays the window out horizontally (only the widths and lefts change).
    void resizeResults();
    // Both scroll bars to the whole data range: the left bar at its first
    // position, the right bar at its last (rowCount).
    void SetToAllData();
    // The data set gained rows: both bars span the whole data again, each
    // keeping its position; with `rightToEnd` the right bar moves to the new end.
    void growScrollRanges(bool rightToEnd);
    int setToAllDataCount() const { return setToAllDataCount_; }
    // True once the closing steps have run (the window is on its way out).
    bool isUnloaded() const { return unloaded_; }

    // Outer rectangle in twips (frame included, as the toolkit reports it).
    double leftTwips() const;
    double topTwips() const;
    double widthTwips() const;
    double heightTwips() const;
    void setRectTwips(double left, double top, double width, double height);
    void setWidthTwips(double width);
    void setHeightTwips(double height);

    QTimer* openCSVtimer() const { return openCsvTimer_; }
    QTimer* rTBclickTimer() const { return rTbClickTimer_; }
    QTimer* timer1000() const { return timer1000_; }
    // The scroll-bar objects of this opening (null once the window has closed).
    cStdScrollBar* lPBscroll() const { return lPbScroll_; }
    cStdScrollBar* rPBscroll() const { return rPbScroll_; }

    // The design-unit rectangle of a control placed directly on the window
    // (twips), as the layout keeps it; pixels are derived from it.
    TwipsRect twipsRect(const QWidget* control) const { return rects_.value(control); }

    // The plot's routines that the mouse, the bars and the text click call.
    void setPlotActions(PlotActions actions) { actions_ = std::move(actions); }
    PlotActions& plotActions() { return actions_; }
    PlotMouseHandler* plotMouse() const { return plotMouse_; }
    ViewBarsHandler* viewBars() const { return viewBars_; }
    TextClickHandler* textClick() const { return textClick_; }

  signals:
    // A redraw of the selected series over the whole file is wanted (last step
    // of resizeResults while a column is selected).
    void replotWanted();
    // The axis in decades is wanted on or off (the key L, or the check box).
    void logAxisWanted(bool inDecades);
    // The user chose another source in the selector.
    void sourceChosen(int index);

  protected:
    void closeEvent(QCloseEvent* event) override;
    // The key L switches the axis; the results text lets letters through.
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void place(QWidget* w, const TwipsRect& r);
    // The overlay inside Plot laid out for its scale and size.
    void layoutPlotItems();
    void unload();
    void buildControls();
    void buildSourceRow();
    // The row shown or hidden: the window's height and the designed controls follow.
    void setSourceRowShown(bool on);
    void placeSourceRow();
    void buildPlotItems();
    void attachScrollBars();
    // The size Timer1000 watches: the outer size, or 0 × 0 while minimised.
    std::pair<float, float> watchedSize() const;
    void placeOnOpening();
    // The log-axis box to the plot's right edge, on the legend bar's row.
    void placeLogAxisBox();
    void applyPanelRanges();
    void onOpenCsvTimer();
    void onTimer1000();
    int captionPlusFramePx() const;

    Toolkit& toolkit_;
    const ProgramValues& app_;
    const MonitorData* data_;
    ResultsSelection& selection_;
    ResultsWindowMemory& memory_;
    PlotViewState& view_;
    PanelRangesReader panel_;

    RichTextBox* rTB_ = nullptr;
    QWidget* lPB_ = nullptr;
    QPushButton* zoomAll_ = nullptr;
    QWidget* rPB_ = nullptr;
    PlotCanvas* plot_ = nullptr;
    QCheckBox* logAxisBox_ = nullptr;
    QComboBox* sourceChoice_ = nullptr;
    QLabel* followStatus_ = nullptr;
    int rowPx_ = 0;
    LogAxisChoices logAxisChoices_;
    PlotControls c_;
    cStdScrollBar* lPbScroll_ = nullptr;
    cStdScrollBar* rPbScroll_ = nullptr;
    QTimer* openCsvTimer_ = nullptr;
    QTimer* rTbClickTimer_ = nullptr;
    QTimer* timer1000_ = nullptr;
    PlotActions actions_;
    PlotMouseHandler* plotMouse_ = nullptr;
    ViewBarsHandler* viewBars_ = nullptr;
    TextClickHandler* textClick_ = nullptr;
    int setToAllDataCount_ = 0;
    // A new results header was shown: the next openCSVtimer tick resets the view.
    bool newResults_ = false;
    bool unloaded_ = false;
    QHash<const QWidget*, TwipsRect> rects_;
};

} // namespace velmora
