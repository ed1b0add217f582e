// A bare Qt window that tells, for each key pressed in it, when its handler
// ran (steady clock, microseconds) and when the X server stamped the event
// (server time, milliseconds of the same monotonic clock): one line of JSON per
// key. Shows how a key's way from the X server into a Qt handler behaves with
// none of the game's code on it.
#include "JsonLine.h"
#include "platform/time/SteadyMilliseconds.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace {

class KeyWindow final : public QWidget {
protected:
    void keyPressEvent(QKeyEvent* event) override {
        const double handled = platform::steadyMilliseconds();
        kit::JsonLine()
            .add("handled_ms", handled)
            .add("server_ms", static_cast<double>(event->timestamp()))
            .print();
    }
};

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    KeyWindow window;
    window.setWindowTitle(QStringLiteral("bench_keys"));
    window.resize(200, 200);
    window.show();
    return QApplication::exec();
}
