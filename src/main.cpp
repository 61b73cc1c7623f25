#include <QApplication>

#include "process/Logger.h"

// The window arrives with the main-window work; until then the program only logs and exits.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    Logger::Info("Tarvok - Linux - 1.1");
    return 0;
}
