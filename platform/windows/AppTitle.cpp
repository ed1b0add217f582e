/*
 * Makes a title from a path: "bin/GAME.x64.exe" gives "Game"; without a dot the whole name counts.
 */
#include "platform/windows/AppTitle.h"

#include <QFileInfo>

namespace platform {

QString applicationTitle(const QString& executablePath) {
    const QString name = QFileInfo(executablePath).fileName();
    const QString stem = name.left(name.indexOf(u'.'));
    return stem.left(1) + stem.mid(1).toLower();
}

} // namespace platform
