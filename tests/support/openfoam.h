#pragma once
// OpenFOAM's own programs (Debian's openfoam package, installed by the install
// script), run with its environment file read first, as a user's shell does.

#include <QProcess>
#include <QString>
#include <QStringList>

namespace velmora {

// The environment file of Debian's installation.
inline QString openFoamEnvironment() {
    return "/usr/share/openfoam/etc/bashrc";
}

// Runs `command` (a shell command line of OpenFOAM programs) in `folder` once
// the environment is read; its standard output, or a text saying why it
// failed (prefixed "failed:") when it did not end with exit code 0.
inline QString runOpenFoam(const QString& command, const QString& folder, int waitMs = 120000) {
    QProcess p;
    p.setWorkingDirectory(folder);
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.start("bash", {"-c", ". " + openFoamEnvironment() + " >/dev/null 2>&1; " + command});
    if (!p.waitForFinished(waitMs)) {
        p.kill();
        p.waitForFinished();
        return "failed: " + command + " did not end";
    }
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return "failed: " + command + ": " + out + QString::fromUtf8(p.readAllStandardError());
    return out;
}

} // namespace velmora
