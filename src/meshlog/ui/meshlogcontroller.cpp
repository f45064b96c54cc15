#include "meshlog/ui/meshlogcontroller.h"

#include "common/ui/toolkit.h"
#include "meshlog/core/caselog.h"
#include "meshlog/ui/meshlogpanel.h"

#include <QPlainTextEdit>
#include <QPushButton>

#include <optional>
#include <utility>

namespace velmora {

MeshLogController::MeshLogController(Toolkit& toolkit, MeshLogPanel& panel,
                                     std::function<QString()> saveFolder, QObject* parent)
    : QObject(parent), toolkit_(toolkit), panel_(panel), saveFolder_(std::move(saveFolder)) {
    connect(panel_.pasteClipboard(), &QPushButton::clicked, this, [this] { pasteClipboard(); });
    connect(panel_.fromCase(), &QPushButton::clicked, this, [this] { fromCase(); });
}

void MeshLogController::showText(const std::string& text) {
    // The analysis keeps CR LF; the text box takes each CR LF as one line break.
    QString shown = QString::fromStdString(text);
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    panel_.meshLogLab()->setPlainText(shown);
}

void MeshLogController::tell(const std::string& message) {
    toolkit_.messageBox(QString::fromStdString(message));
}

bool MeshLogController::pasteClipboard() {
    return analyse(toolkit_.clipboardText().toStdString());
}

bool MeshLogController::fromCase() {
    const QString folder = saveFolder_ ? saveFolder_() : QString();
    const CaseMeshLog log = readCaseMeshLog(folder.toStdString());
    if (log.path.empty()) {
        tell(log.message);
        return false;
    }
    return analyse(log.text);
}

bool MeshLogController::analyse(const std::string& logText) {
    const Separators sep = toolkit_.separators();
    // The core turns every line end into CR LF, so the identifier is the same
    // whatever platform the log was copied on.
    analysis_ = readLayerTable(logText, sep);

    switch (analysis_.state) {
    case LayerAnalysisState::Stopped:
        // MeshLogLab and the files stay as they were.
        tell(analysis_.message);
        return false;
    case LayerAnalysisState::ExcerptOnly:
        showText(analysis_.shownText);
        return false;
    case LayerAnalysisState::AwaitingMostLayers:
    case LayerAnalysisState::Complete:
        break;
    }

    showText(analysis_.shownBeforeQuestion);
    // Cancel gives "", which reads as 0 and is refused like any answer below the
    // best guess, so the question comes back until a number is given.
    const AskMostLayers ask = [this](const std::string& prompt, const std::string& defaultAnswer) {
        return std::optional<std::string>(
            toolkit_.inputBox(QString::fromStdString(prompt), QString::fromStdString(defaultAnswer))
                .toStdString());
    };
    const TellUser refuse = [this](const std::string& m) { tell(m); };
    settleMostLayers(analysis_, ask, refuse, sep);
    if (analysis_.state != LayerAnalysisState::Complete) {
        tell(analysis_.message);
        return false;
    }

    showText(analysis_.shownText);
    const QString folder = saveFolder_ ? saveFolder_() : QString();
    const LayerSaveOutcome saved = saveLayerAnalysis(analysis_, folder.toStdString());
    // The "Saved ..." text only after the file is really there; otherwise why not.
    tell(saved.message);
    return saved.saved;
}

} // namespace velmora
