#pragma once
// The mesh-log panel MeshLogFrame: laid over the whole client area of the main
// window when shown. Layout only; the layer analysis fills it.

#include <QFrame>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace velmora {

class MeshLogPanel : public QFrame {
    Q_OBJECT
  public:
    explicit MeshLogPanel(QWidget* parent = nullptr);

    QPlainTextEdit* meshLogLab() const { return meshLogLab_; }
    QPushButton* pasteClipboard() const { return pasteClipboard_; }
    QPushButton* closeMeshLog() const { return closeMeshLog_; }
    QLabel* label14() const { return label14_; }
    // "From the case": the layer table of the case the folder list shows,
    // read from its snappyHexMesh log; shown only while that folder is a case,
    // along the bottom edge, so the controls above keep their places.
    QPushButton* fromCase() const { return fromCase_; }
    void setFromCaseShown(bool shown);

    // Covers `client` (pixels) from its top left corner, and stretches the text
    // box so that its right and bottom margins equal its left margin.
    void fillClientArea(const QSize& client);

  private:
    QPlainTextEdit* meshLogLab_ = nullptr;
    QPushButton* pasteClipboard_ = nullptr;
    QPushButton* closeMeshLog_ = nullptr;
    QLabel* label14_ = nullptr;
    QPushButton* fromCase_ = nullptr;
    QSize client_;
};

} // namespace velmora
