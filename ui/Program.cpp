#include "ui/Program.h"

#include "platform/windows/AppTitle.h"
#include "platform/windows/PlatformChoice.h"
#include "platform/windows/WindowOps.h"

#include <QApplication>
#include <QIcon>

namespace ui {

namespace {

QIcon applicationIcon() {
    QIcon icon;
    // The sizes that assets/CMakeLists.txt builds in.
    for (const int size : {BLITZSTOPP_ICON_SIZES}) {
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

Program::Program()
    : clock(platform::xServerClock(), platform::stampsOfPlatform(),
            [](const QString& text) { platform::showErrorBox(text); }),
      Form4(state), Form1(state, {clock, random, sound, messages}), Form3(state) {
    Form4.setGameWindow(&Form1);
    Form1.setLinks({&Form3, &Form2});
    // The lamps are in the game window.
    clock.presentWith(platform::presentationFor(Form1, clock.timeBase()));
}

int Program::run() {
    platform::showWindow(&Form4);
    QApplication::exec();
    return 0;
}

} // namespace ui
