#include "platform/handlers/HandlerGuard.h"

#include "platform/codecs/Cp1252.h"

#include <exception>

namespace platform {

void runHandler(const std::function<void()>& handler, const ErrorReport& report) {
    try {
        handler();
    } catch (const std::exception& error) {
        // game::GameError above all; its text is Windows-1252.
        report(fromCp1252(error.what()));
    } catch (...) {
        report(QStringLiteral("Unknown error"));
    }
}

} // namespace platform
