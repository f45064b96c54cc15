#pragma once
// Read permissions do not bind root, and CI runs as root. A test that needs a
// file its program may not read runs that program as the unprivileged user
// nobody: the program is copied into a fresh folder open to everyone (a
// sanitizer build's suppressions too, which it reads as that user) and
// started through setpriv. Run as another user, the program runs as it is.

#include "support/cliprocess.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <unistd.h>

namespace velmora {

class UnprivilegedRun {
  public:
    // Prepares `executable`; false when the folder or a copy could not be made.
    bool prepare(const QString& executable) {
        if (!folder_.isValid()) return false;
        program_ = executable;
        if (geteuid() != 0) return true;
        const auto everyone = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                              QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                              QFileDevice::ExeGroup | QFileDevice::ReadOther |
                              QFileDevice::ExeOther;
        if (!QFile::setPermissions(folder_.path(),
                                   everyone | QFileDevice::WriteGroup | QFileDevice::WriteOther))
            return false;
        const QString copy = folder_.filePath(QFileInfo(executable).fileName());
        if (!QFile::copy(executable, copy) || !QFile::setPermissions(copy, everyone)) return false;
        QString lsan = environment_.value(QStringLiteral("LSAN_OPTIONS"));
        const QRegularExpression supp(QStringLiteral("suppressions=([^:]*)"));
        if (const auto m = supp.match(lsan); m.hasMatch()) {
            const QString suppressions = folder_.filePath(QStringLiteral("lsan.supp"));
            if (!QFile::copy(m.captured(1), suppressions) ||
                !QFile::setPermissions(suppressions, everyone))
                return false;
            environment_.insert(QStringLiteral("LSAN_OPTIONS"),
                                lsan.replace(m.captured(0), "suppressions=" + suppressions));
        }
        prefix_ = {QStringLiteral("--reuid=nobody"), QStringLiteral("--regid=nogroup"),
                   QStringLiteral("--clear-groups"), copy};
        program_ = QStringLiteral("setpriv");
        return true;
    }
    // True when the program runs as nobody.
    bool asNobody() const { return !prefix_.isEmpty(); }
    // A folder that the program may write into, as whichever user it runs.
    QString folder() const { return folder_.path(); }
    // Runs the program with `args` in folder().
    CliRun run(const QStringList& args, int timeoutMs = 60000) const {
        CliCall call;
        call.program = program_;
        call.environment = environment_;
        call.workingFolder = folder_.path();
        call.timeoutMs = timeoutMs;
        return runCli(prefix_ + args, call);
    }

  private:
    QTemporaryDir folder_;
    QString program_;
    QStringList prefix_;
    QProcessEnvironment environment_ = QProcessEnvironment::systemEnvironment();
};

} // namespace velmora
