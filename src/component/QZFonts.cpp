#include "component/QZFonts.h"

#include <QFont>
#include <QStringList>

void InstallFontSubstitutions() {
    const QString simplified = QStringLiteral("Noto Serif CJK SC");
    const QString traditional = QStringLiteral("Noto Serif CJK TC");
    const struct {
        QString family, substitute;
    } map[] = {
        {QStringLiteral("宋体"), simplified},
        {QStringLiteral("隶书"), simplified},
        {QStringLiteral("新細明體"), traditional},
    };
    for (const auto& entry : map) {
        // insertSubstitution appends, so a second call would only repeat the entry.
        if (!QFont::substitutes(entry.family).contains(entry.substitute))
            QFont::insertSubstitution(entry.family, entry.substitute);
    }
}
