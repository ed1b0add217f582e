#pragma once

#include <QString>

#include <functional>

namespace platform {

using ErrorReport = std::function<void(const QString& text)>;

// Runs an event handler so that no exception reaches Qt's event dispatch: an
// error ends the handler where it is raised, its text goes to the report, and
// the event loop goes on.
void runHandler(const std::function<void()>& handler, const ErrorReport& report);

} // namespace platform
