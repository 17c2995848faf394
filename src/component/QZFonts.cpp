#include "component/QZFonts.h"

#include <QFont>
#include <QStringList>

void InstallFontSubstitutions() {
    // AR PL UMing has the half-width Latin letters and digits of the Song faces
    // the templates were laid out for, and a glyph of its own for every radical,
    // so a printed PDF's text reads back as printed. Noto covers what it lacks.
    const QStringList simplified = {QStringLiteral("AR PL UMing CN"), QStringLiteral("Noto Serif CJK SC")};
    const QStringList traditional = {QStringLiteral("AR PL UMing TW"), QStringLiteral("Noto Serif CJK TC")};
    const struct {
        QString family;
        const QStringList& substitutes;
    } map[] = {
        {QStringLiteral("宋体"), simplified},
        {QStringLiteral("隶书"), simplified},
        {QStringLiteral("新細明體"), traditional},
    };
    for (const auto& entry : map) {
        // insertSubstitution appends, so a second call would only repeat an entry.
        for (const QString& substitute : entry.substitutes) {
            if (!QFont::substitutes(entry.family).contains(substitute))
                QFont::insertSubstitution(entry.family, substitute);
        }
    }
}
