#pragma once
// The PasteClipboard click of the mesh-log panel: the layer analysis of the
// clipboard's text, with its messages and its question through the toolkit, the
// result shown in MeshLogLab and the analysis saved into Dir1's folder.

#include "meshlog/core/layertable.h"

#include <QObject>
#include <QString>

#include <functional>

namespace velmora {

class MeshLogPanel;
class Toolkit;

class MeshLogController : public QObject {
    Q_OBJECT
  public:
    // `saveFolder` gives the folder shown in Dir1 at the time of the save.
    MeshLogController(Toolkit& toolkit, MeshLogPanel& panel, std::function<QString()> saveFolder,
                      QObject* parent = nullptr);

    // The handler of PasteClipboard(3). True when the analysis was completed and
    // its file saved.
    bool pasteClipboard();
    // The handler of "From the case": the same analysis of the snappyHexMesh
    // log of the case in the saving folder (the newest log with a layer table,
    // its last table), or a message saying why there is none.
    bool fromCase();

    // The last analysis, as far as it went.
    const LayerAnalysis& lastAnalysis() const { return analysis_; }

  private:
    bool analyse(const std::string& logText);
    void showText(const std::string& text);
    void tell(const std::string& message);

    Toolkit& toolkit_;
    MeshLogPanel& panel_;
    std::function<QString()> saveFolder_;
    LayerAnalysis analysis_;
};

} // namespace velmora
