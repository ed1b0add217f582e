#pragma once

#include <QFont>
#include <QString>

namespace platform {

struct FontStyle {
    bool bold = false;
    bool italic = false;
    bool underline = false;
};

// A font as a layout names it: a face, its character height in pixels, and a style.
struct Font {
    const char* family;
    int pixelHeight;
    FontStyle style = {};
};

// The installed face that stands in for a face named in a layout ("Arial",
// "MS Sans Serif"); other names are kept as they are.
[[nodiscard]] QString installedFamily(const QString& family);

// A font whose character height (its height less internal leading, the size
// Windows layouts give) is pixelHeight. That height is the em square, which is
// what Qt's pixel size sets. Kerning is off and hinting full, as the desktop
// the layouts were made on drew such text; widths then come within a few pixels.
[[nodiscard]] QFont pixelFont(const QString& family, int pixelHeight, FontStyle style = {});
[[nodiscard]] QFont pixelFont(const Font& font);

// The height of one line of text, as the layouts count it: the face's ascent and descent
// at the font's size added, then rounded up to whole pixels. Qt 6.8 rounds each of the
// two first when hinting is full, which made lines up to two pixels shorter than on 6.4.
[[nodiscard]] int lineHeight(const QFont& font);

} // namespace platform
