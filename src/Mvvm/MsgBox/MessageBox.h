#pragma once

#include <exception>
#include <functional>
#include <optional>
#include <utility>

#include <QPixmap>
#include <QString>

#include "Mvvm/MessageBoxButton.h"
#include "Mvvm/MsgBox/InputAsk.h"

class QWidget;

// The program's one way to tell the user something and get a button answer. UI thread only.
class MessageBox
{
public:
    // Modal on `ownerWindow` (the main window when none); returns the button pressed, None when
    // the box was closed another way.
    static MessageBoxButton Show(const QString& message, const QString& caption = QString(),
                                 MessageBoxButton buttons = MessageBoxButton::OK,
                                 const QPixmap& messageBoxIcon = QPixmap(), QWidget* ownerWindow = nullptr);

    // Shows a failure's full text and returns at once; the answer is dropped.
    static void Show(const std::exception& failure, const QString& caption = QStringLiteral("Error"),
                     QWidget* ownerWindow = nullptr);

    static MessageBoxButton Create(const QString& message, const QString& caption, MessageBoxButton buttons,
                                   const QPixmap& messageBoxIcon, QWidget* ownerWindow);

    // The window dialogs are modal on by default; set by the main window when it is created.
    static QWidget* GetMainWindow();
    static void SetMainWindow(QWidget* window);

    // Asks for one line of text and converts it; nullopt when the user did not confirm.
    template <class T>
    static std::optional<T> Ask(const QString& labelMessage, const QString& defaultText = QString(),
                                const QString& title = QString(),
                                std::function<T(const QString&)> converter = nullptr,
                                std::function<QString(const QString&)> verifier = nullptr,
                                QWidget* ownerWindow = nullptr)
    {
        if (!converter)
            converter = InputAsk::CreateDefaultConverter<T>();
        if (!verifier)
            verifier = InputAsk::CreateDefaultVerifier<T>();
        InputAsk::AnyConverter any = [converter](const QString& text) { return std::any(converter(text)); };
        std::optional<std::any> value = InputAsk::Run(labelMessage, defaultText, title, std::move(any),
                                                      std::move(verifier), ownerWindow);
        if (!value)
            return std::nullopt;
        return std::any_cast<T>(*value);
    }

    // Asks for an address expression; the address and exactly the text typed, or nullopt.
    static std::optional<std::pair<uint64_t, QString>> AskForAddress(const QString& labelMessage,
                                                                     const QString& defaultText = QString(),
                                                                     const QString& title = QString(),
                                                                     QWidget* ownerWindow = nullptr);
};
