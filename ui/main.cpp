#include "platform/PlatformChoice.h"
#include "platform/SoundKey.h"
#include "ui/Program.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    platform::keepNewSoundKeyInMemory(); // while no thread but this one runs
    platform::choosePlatformPlugin();
    QApplication application(argc, argv);
    ui::setUpApplication();
    ui::Program program;
    return program.run();
}
