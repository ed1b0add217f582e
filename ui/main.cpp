#include "platform/sound/SoundKey.h"
#include "platform/windows/Application.h"
#include "platform/windows/PlatformChoice.h"
#include "ui/Program.h"

int main(int argc, char* argv[]) {
    platform::keepNewSoundKeyInMemory(); // while no thread but this one runs
    platform::choosePlatformPlugin();
    platform::Application application(argc, argv);
    ui::setUpApplication();
    ui::Program program;
    application.timeEventsBy(&program.clock);
    const int status = program.run();
    // The clock ends with the program, and the application delivers events after that.
    application.timeEventsBy(nullptr);
    return status;
}
