#pragma once

class QWidget;

namespace platform {

// Shows a control and has its pixels sent to the display server at once, not
// at the event loop's next turn, so that the handler that showed it can take
// the time it was seen: the event clock's request for the time goes out in
// the same write. The control is drawn once.
void showAtOnce(QWidget& control);

} // namespace platform
