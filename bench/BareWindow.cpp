// The yardstick for start-up and memory: one empty QWidget, started the way the
// game is started. Built twice more to tell what parts of the game's start
// cost: with Qt Multimedia loaded (never used), and with one line of text.
#include <QApplication>
#include <QWidget>

#ifdef WITH_MULTIMEDIA
#include <QAudioDevice>
#include <QMediaDevices>
#endif
#ifdef WITH_TEXT
#include <QLabel>
#endif

int main(int argc, char** argv) {
    QApplication application(argc, argv);
#ifdef WITH_MULTIMEDIA
    if (argc > 1000) { // never: the call only makes the library load
        static_cast<void>(QMediaDevices::audioOutputs());
    }
#endif
    QWidget window;
#ifdef WITH_TEXT
    QLabel text("Willkommen", &window); // the first text starts the font machinery
#endif
    window.show();
    return QApplication::exec();
}
