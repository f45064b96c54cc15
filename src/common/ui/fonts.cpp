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
    QStringList families{QStringLiteral("Fixedsys")};
    families << f.families();
    if (!families.contains(f.family())) families << f.family();
    f.setFamilies(families);
    f.setStyleHint(QFont::TypeWriter);
    f.setFixedPitch(true);
    return f;
}

} // namespace velmora
