/*
 * Runs the program's dialogs: a message box that waits for a button, a failure box that returns
 * while still open, and the input question behind Ask. Each uses the main window as owner when the
 * caller names none. The input question waits for its dialog to finish, then converts the final
 * text once more.
 */
#include "Mvvm/MsgBox/MessageBox.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include <QApplication>
#include <QEventLoop>
#include <QMainWindow>
#include <QPointer>

#include "Mvvm/MsgBox/InputDialog.h"
#include "Mvvm/MsgBox/InputDialogVM.h"
#include "Mvvm/MsgBox/MessageBoxDialog.h"
#include "Mvvm/MsgBox/WindowPlacement.h"

namespace {

// The QPointer becomes null when its window is destroyed, so GetMainWindow falls back to its
// search instead of returning a dangling pointer.
QPointer<QWidget>& MainWindowSlot()
{
    static QPointer<QWidget> window;
    return window;
}

// The failure's kind as a readable name, then its message.
QString FailureText(const std::exception& failure)
{
    int status = 0;
    // The demangled name is allocated with malloc, hence free as the deleter. typeid sees the
    // dynamic type, so a std::runtime_error with the message "x" reads "std::runtime_error: x". If
    // demangling fails, the raw name is used.
    std::unique_ptr<char, void (*)(void*)> name(
        abi::__cxa_demangle(typeid(failure).name(), nullptr, nullptr, &status), std::free);
    const QString kind = QString::fromUtf8(status == 0 && name ? name.get() : typeid(failure).name());
    return kind + QStringLiteral(": ") + QString::fromUtf8(failure.what());
}

} // namespace

QWidget* MessageBox::GetMainWindow()
{
    if (QWidget* window = MainWindowSlot())
        return window;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow*>(top))
            return top;
    return nullptr;
}

void MessageBox::SetMainWindow(QWidget* window)
{
    MainWindowSlot() = window;
}

MessageBoxButton MessageBox::Show(const QString& message, const QString& caption, MessageBoxButton buttons,
                                  const QPixmap& messageBoxIcon, QWidget* ownerWindow)
{
    return Create(message, caption, buttons, messageBoxIcon, ownerWindow);
}

void MessageBox::Show(const std::exception& failure, const QString& caption, QWidget* ownerWindow)
{
    QWidget* owner = ownerWindow ? ownerWindow : GetMainWindow();
    // On the heap because this call returns while the box is open; finished then schedules its
    // deletion.
    auto* dialog = new MessageBoxDialog(owner);
    QObject::connect(dialog, &QDialog::finished, dialog, &QObject::deleteLater);
    // The text is built before returning, so the failure need not outlive the call.
    dialog->Setup(FailureText(failure), caption, MessageBoxButton::OK, QPixmap(), owner);
    dialog->open();
}

MessageBoxButton MessageBox::Create(const QString& message, const QString& caption, MessageBoxButton buttons,
                                    const QPixmap& messageBoxIcon, QWidget* ownerWindow)
{
    QWidget* owner = ownerWindow ? ownerWindow : GetMainWindow();
    MessageBoxDialog dialog(owner);
    dialog.Setup(message, caption, buttons, messageBoxIcon, owner);
    dialog.exec();
    return dialog.Result();
}

std::optional<std::any> InputAsk::Run(const QString& labelMessage, const QString& defaultText, const QString& title,
                                      AnyConverter converter, Verifier verifier, QWidget* ownerWindow)
{
    QWidget* owner = ownerWindow ? ownerWindow : MessageBox::GetMainWindow();
    InputDialog dialog(owner);
    InputDialogVM vm(labelMessage, std::move(converter), std::move(verifier), &dialog);
    // Set before binding, so that SetViewModel puts the default text into the box.
    vm.SetText(defaultText.isNull() ? QStringLiteral("") : defaultText);
    dialog.SetViewModel(&vm);
    dialog.setWindowTitle(title.trimmed().isEmpty() ? QString() : title);

    if (ownerWindow) {
        dialog.exec();
    } else {
        // Without an owner the question does not block the other windows.
        QEventLoop loop;
        QObject::connect(&dialog, &QDialog::finished, &loop, &QEventLoop::quit);
        ShowRecentred(&dialog, owner ? StartupLocation::CenterOwner : StartupLocation::CenterScreen);
        // quit has no effect before exec, so entering the loop for a dialog that has already
        // closed would wait forever.
        if (dialog.isVisible())
            loop.exec();
    }
    if (dialog.Result() != MessageBoxButton::OK)
        return std::nullopt;
    try {
        // The checks made while typing discard their converted value, so the answer is produced
        // here, while the view-model is still alive.
        return vm.Value();
    } catch (const std::exception&) {
        return std::nullopt; // a converter that fails on the final text gives no answer
    }
}
