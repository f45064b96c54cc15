#include "common/ui/fonts.h"

#include <QFontDatabase>
#include <QStringList>

namespace velmora {

QFont arialFont(double points, bool bold) {
    QFont f;
    f.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans"),
                   QStringLiteral("Helvetica"), QStringLiteral("DejaVu Sans")});
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

QFont arialNarrowFont(double points) {
    QFont f;
    f.setFamilies({QStringLiteral("Arial Narrow"), QStringLiteral("Liberation Sans Narrow"),
                   QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("Arial"),
                   QStringLiteral("Liberation Sans")});
    f.setPointSizeF(points);
    f.setStretch(QFont::SemiCondensed);
    return f;
}

QFont fixedsysFont() {
    QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // The fonts the project installs come before the system's fixed font: on
    // some desktops that is a "monospace" whose digits, "_" and letters do not
    // all advance alike, and the results table's columns would not line up.
    QStringList families{QStringLiteral("Fixedsys"), QStringLiteral("DejaVu Sans Mono"),
                         QStringLiteral("Liberation Mono")};
    for (const QString& family : f.families())
        if (!families.contains(family)) families << family;
    if (!families.contains(f.family())) families << f.family();
    f.setFamilies(families);
    f.setStyleHint(QFont::TypeWriter);
    f.setFixedPitch(true);
    return f;
}

} // namespace velmora
