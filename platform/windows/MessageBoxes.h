#pragma once

#include "game/MessageBox.h"
#include "platform/handlers/HandlerGuard.h"

#include <QString>

#include <functional>
#include <optional>
#include <string>

namespace platform {

// The game's modal box: the application title as caption, no icon, one OK
// button for Enter and Esc, the text as plain text, centred on the screen.
// It runs the event loop while open, so timers fire and windows repaint.
class ModalMessageBox final : public game::MessageBox {
public:
    // Without a title the caption is QCoreApplication::applicationName().
    explicit ModalMessageBox(std::optional<QString> title = std::nullopt);

    // The text is Windows-1252.
    void showMessage(const std::string& text) override;

private:
    std::optional<QString> title;
};

// The error report of the event loop: the application title as caption, the
// text with a full stop, an error icon and one OK button. Without a caption it
// is QCoreApplication::applicationName().
void showErrorBox(const QString& text);
void showErrorBox(const QString& text, const QString& caption);

// Runs an event handler with the error box as its report (platform/handlers/HandlerGuard.h).
void runHandler(const std::function<void()>& handler);

// The text with "." appended, unless it already ends in one.
[[nodiscard]] QString withFullStop(const QString& text);

} // namespace platform
