/*
 * Turns a folder into the program's directory text, with native separators and always ending in
 * one separator.
 */
#include "app/appstate.h"

#include <QDir>

namespace velmora {

QString AppState::appDirFrom(const QString& folder) {
    QString dir = QDir::toNativeSeparators(folder);
    const QChar sep = QDir::separator();
    if (!dir.endsWith(sep)) dir += sep;
    return dir;
}

} // namespace velmora
