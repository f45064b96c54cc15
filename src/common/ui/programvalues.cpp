/*
 * Decides where the program's folders lie: an executable in a bin folder beside share/velmora
 * counts as installed, taking user files from the user data folder and documents from share; any
 * other layout uses the executable's folder for both.
 */
#include "common/ui/programvalues.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace velmora {

QString appDirFrom(const QString& folder) {
    QString dir = QDir::toNativeSeparators(folder);
    const QChar sep = QDir::separator();
    if (!dir.endsWith(sep)) dir += sep;
    return dir;
}

bool isInstalledLayout(const QString& exeFolder) {
    const QDir bin(QDir::cleanPath(QDir(exeFolder).absolutePath()));
    if (bin.dirName() != QStringLiteral("bin")) return false;
    return QFileInfo(bin.absoluteFilePath(QStringLiteral("../share/velmora"))).isDir();
}

ProgramFolders programFoldersFor(const QString& exeFolder, const QString& userData) {
    const QString exe = QDir(exeFolder).absolutePath();
    if (!isInstalledLayout(exe)) return {appDirFrom(exe), appDirFrom(exe), false};
    const QString share = QDir::cleanPath(exe + QStringLiteral("/../share/velmora"));
    return {appDirFrom(QDir(userData).absolutePath()), appDirFrom(share), true};
}

QString userDataFolder() {
    // The names are set before asking, so the location ends in velmora with no organisation part,
    // the same for both programs.
    QCoreApplication::setOrganizationName(QString());
    QCoreApplication::setApplicationName(QStringLiteral("velmora"));
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

} // namespace velmora
