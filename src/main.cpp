#include <QApplication>
#include <QStyleFactory>

#include "Mvvm/MsgBox/WindowPlacement.h"
#include "Themes/Icons.h"
#include "Views/MainWindow.h"
#include "process/MemoryEngine.h"
#include "table/CheatTableEngine.h"
#include "table/KeyboardEngine.h"

#include <cstdio>

namespace {

// The toolkit's own messages: warnings and worse, on standard error only.
void ToolkitLog(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtDebugMsg || type == QtInfoMsg)
        return;
    std::fprintf(stderr, "%s\n", qPrintable(message));
}

} // namespace

int main(int argc, char** argv)
{
    qInstallMessageHandler(ToolkitLog);
    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setWindowIcon(Icons::Application());
    // The main window's close ends the program, whatever other windows are open.
    QApplication::setQuitOnLastWindowClosed(false);

    int code = 0;
    {
        MainWindow window;
        ShowRecentred(&window, StartupLocation::CenterScreen);
        code = QApplication::exec();
    }
    // Stop the keyboard reader and the table refresh before the process unwinds.
    MemoryEngine::Instance().Keyboard().Dispose();
    CheatTableEngine::Instance().Dispose();
    return code;
}
