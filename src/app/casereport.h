#pragma once
// "Save a report..." of the followed case: the file name asked through the
// toolkit, the page written by velmora-plot (the same program and page as
// velmora-cli report, with the parameters of MonParms.txt) in a process of its
// own, so the windows go on while it draws; the outcome said in a message.
#include <QObject>
#include <QString>

#include <memory>

class QProcess;

namespace velmora {

struct ProgramValues;
class Toolkit;

class CaseReportSaver : public QObject {
    Q_OBJECT
  public:
    CaseReportSaver(Toolkit& toolkit, const ProgramValues& app, QObject* parent = nullptr);
    ~CaseReportSaver() override;

    // Asks for the page's file (offered as <case name>_report.html in the
    // program's folder) and starts writing it; a report still being written
    // is waited for first.
    void save(const QString& caseFolder);
    bool writing() const;

  signals:
    void finished(bool saved);

  private:
    void ended(int exitCode);

    Toolkit& toolkit_;
    const ProgramValues& app_;
    std::unique_ptr<QProcess> process_;
    QString path_;
};

} // namespace velmora
