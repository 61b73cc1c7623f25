#include <QApplication>
#include <gtest/gtest.h>

#include "DialogWatchdog.h"

// Widget tests run on the platform named by QT_QPA_PLATFORM (offscreen under CTest).
int main(int argc, char** argv)
{
    // Test discovery runs the program without CTest's environment: never reach for a display then.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    DialogWatchdog::Start();
    return RUN_ALL_TESTS();
}
