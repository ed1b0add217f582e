#include "platform/controls/Fonts.h"

#include <QFontMetricsF>
#include <QStringList>

#include <array>
#include <cmath>

namespace platform {

namespace {

struct Substitute {
    const char* layoutFamily;
    const char* installedFamily;
};

// Liberation Sans has Arial's metrics. DejaVu Sans is wide, like the screen face
// MS Sans Serif; its space at 13 px bold is 5 px wide and its line 16 px high.
constexpr std::array<Substitute, 2> substitutes{{
    {"Arial", "Liberation Sans"},
    {"MS Sans Serif", "DejaVu Sans"},
}};

} // namespace

QString installedFamily(const QString& family) {
    for (const Substitute& substitute : substitutes) {
        if (family.compare(QLatin1String(substitute.layoutFamily), Qt::CaseInsensitive) == 0) {
            return QString::fromLatin1(substitute.installedFamily);
        }
    }
    return family;
}

QFont pixelFont(const QString& family, int pixelHeight, FontStyle style) {
    QFont font;
    font.setFamilies({installedFamily(family), QStringLiteral("Liberation Sans")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelHeight);
    font.setBold(style.bold);
    font.setItalic(style.italic);
    font.setUnderline(style.underline);
    font.setKerning(false);
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

QFont pixelFont(const Font& font) {
    return pixelFont(QString::fromLatin1(font.family), font.pixelHeight, font.style);
}

int lineHeight(const QFont& font) {
    // Unhinted, the metrics are the face's own, scaled and not yet rounded.
    QFont unhinted = font;
    unhinted.setHintingPreference(QFont::PreferNoHinting);
    const QFontMetricsF metrics(unhinted);
    return static_cast<int>(std::ceil(metrics.ascent() + metrics.descent()));
}

} // namespace platform
