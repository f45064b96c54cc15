/*
 * Looks for velmora-plot first beside the executable, then in the installed libexec folder, and
 * returns the first executable one with its ".." resolved, or an empty string.
 */
#include "common/ui/drawingprogram.h"

#include <QDir>
#include <QFileInfo>

namespace velmora {

QString drawingProgram(const QString& exeFolder) {
    const QDir here(exeFolder);
    for (const QString& candidate :
         {here.filePath(QStringLiteral("velmora-plot")),
          here.filePath(QStringLiteral("../libexec/velmora/velmora-plot"))})
        if (QFileInfo(candidate).isExecutable()) return QDir::cleanPath(candidate);
    return {};
}

} // namespace velmora
