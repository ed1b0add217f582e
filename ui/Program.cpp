#include "ui/Program.h"

#include "platform/AppTitle.h"
#include "ui/WindowOps.h"

#include <QApplication>
#include <QIcon>

namespace ui {

namespace {

QIcon applicationIcon() {
    QIcon icon;
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        icon.addFile(QStringLiteral(":/assets/icons/blitzstopp-%1.png").arg(size),
                     QSize(size, size));
    }
    return icon;
}

} // namespace

void setUpApplication() {
    // The title captions the message boxes; as the window class it groups all
    // four windows as one program on the desktop.
    QCoreApplication::setApplicationName(
        platform::applicationTitle(QCoreApplication::applicationFilePath()));
    QGuiApplication::setDesktopFileName(desktopId);
    QApplication::setWindowIcon(applicationIcon());
}

Program::Program() : Form4(state), Form1(state, {clock, random, sound, messages}), Form3(state) {
    Form4.setGameWindow(&Form1);
    Form1.setLinks({&Form3, &Form2});
}

int Program::run() {
    showWindow(&Form4);
    QApplication::exec();
    return 0;
}

} // namespace ui
