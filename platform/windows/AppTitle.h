#pragma once

#include <QString>

namespace platform {

// The application title from the executable's path: its file name cut at the
// first ".", every character after the first in lower case.
[[nodiscard]] QString applicationTitle(const QString& executablePath);

} // namespace platform
