#include "ui/Program.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    ui::setUpApplication();
    ui::Program program;
    return program.run();
}
