/*
 * Saves a report of a followed case by running the drawing program as a separate process, then
 * tells the outcome in a message box. save waits for any earlier process, asks for a file name and
 * starts the program with the program folder, "report", the case folder and the output path. The
 * process's finished signal reaches ended, which reads standard error and picks the message from
 * the exit code and whether the file exists. The destructor cuts the link to this object and waits
 * up to thirty seconds, so ended never runs on a destroyed saver.
 */
#include "app/casereport.h"

#include "common/ui/drawingprogram.h"
#include "common/ui/programvalues.h"
#include "common/ui/toolkit.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace velmora {

CaseReportSaver::CaseReportSaver(Toolkit& toolkit, const ProgramValues& app, QObject* parent)
    : QObject(parent), toolkit_(toolkit), app_(app) {}

CaseReportSaver::~CaseReportSaver() {
    if (process_) {
        process_->disconnect(this);
        process_->waitForFinished(30000);
    }
}

bool CaseReportSaver::writing() const {
    return process_ && process_->state() != QProcess::NotRunning;
}

void CaseReportSaver::save(const QString& caseFolder) {
    // Waits until the earlier process has finished, so that process_ is never replaced while it
    // runs.
    if (writing()) process_->waitForFinished(-1);
    const QString program = drawingProgram(QCoreApplication::applicationDirPath());
    if (program.isEmpty()) {
        toolkit_.messageBox(QStringLiteral("Can not save a report: the program velmora-plot is "
                                           "missing beside Velmora."));
        return;
    }
    const QString name = QDir(caseFolder).dirName() + QStringLiteral("_report.html");
    path_ = toolkit_.saveFileName(QStringLiteral("Save a report"), app_.appDir + name,
                                  QStringLiteral("HTML pages (*.html)"));
    if (path_.isEmpty()) return;
    process_ = std::make_unique<QProcess>();
    connect(process_.get(), &QProcess::finished, this,
            [this](int exitCode, QProcess::ExitStatus status) {
                // A crashed process becomes exit code -1, which ended treats as a failure.
                ended(status == QProcess::NormalExit ? exitCode : -1);
            });
    // The drawing program needs no display: it draws offscreen by itself.
    process_->start(program, {app_.appDir, QStringLiteral("report"), caseFolder,
                              QStringLiteral("--out"), path_});
}

void CaseReportSaver::ended(int exitCode) {
    const QString why = QString::fromUtf8(process_->readAllStandardError()).trimmed();
    const bool saved = exitCode == 0 && QFileInfo::exists(path_);
    // Exit code 1 with a written file means the page exists but could read nothing of the case;
    // any other outcome counts as a failure and adds standard error when it is not empty.
    if (saved)
        toolkit_.messageBox(QStringLiteral("Saved the report as '") +
                            QDir::toNativeSeparators(path_) + QStringLiteral("'."));
    else if (exitCode == 1 && QFileInfo::exists(path_))
        toolkit_.messageBox(QStringLiteral("Nothing of the case could be read; the report '") +
                            QDir::toNativeSeparators(path_) +
                            QStringLiteral("' says why for each part."));
    else
        toolkit_.messageBox(QStringLiteral("Can not save the report as '") +
                            QDir::toNativeSeparators(path_) + QStringLiteral("'") +
                            (why.isEmpty() ? QStringLiteral(".") : QStringLiteral(": ") + why));
    emit finished(saved);
}

} // namespace velmora
