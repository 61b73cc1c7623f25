/*
 * Holds one question and its answer. Setup supplies the text, caption, button flags, icon and
 * owner; the getters then report them, and each button's click handler passes its own flag to
 * Answer. Result reads result_, which starts as None.
 */
#pragma once

#include <QDialog>
#include <QPixmap>
#include <QString>

#include "Mvvm/MessageBoxButton.h"

class QLabel;
class QPushButton;

// The small window of a message box: a text, an optional icon and the buttons its flags name.
class MessageBoxDialog : public QDialog
{
    Q_OBJECT
public:
    explicit MessageBoxDialog(QWidget* parent = nullptr);

    void Setup(const QString& message, const QString& caption, MessageBoxButton buttons,
               const QPixmap& icon, QWidget* owner);

    QString Message() const { return message_; }
    // The caption has no member of its own: the window title is its only store here.
    QString Caption() const { return windowTitle(); }
    MessageBoxButton Buttons() const { return buttons_; }
    QPixmap MessageIcon() const { return icon_; }
    MessageBoxButton Result() const { return result_; }

    // A null pixmap stands for "no icon".
    bool HasIcon() const { return !icon_.isNull(); }
    // Flags combine, so each of these tests looks at one flag alone: with Yes and No set,
    // HasYesButton and HasNoButton are true while HasOkButton and HasCancelButton are false.
    bool HasOkButton() const { return HasFlag(buttons_, MessageBoxButton::OK); }
    bool HasYesButton() const { return HasFlag(buttons_, MessageBoxButton::Yes); }
    bool HasNoButton() const { return HasFlag(buttons_, MessageBoxButton::No); }
    bool HasCancelButton() const { return HasFlag(buttons_, MessageBoxButton::Cancel); }

    QPushButton* OkButton() const { return ok_; }
    QPushButton* YesButton() const { return yes_; }
    QPushButton* NoButton() const { return no_; }
    QPushButton* CancelButton() const { return cancel_; }
    QLabel* MessageLabel() const { return text_; }

    void OnOkClick() { Answer(MessageBoxButton::OK); }
    void OnYesClick() { Answer(MessageBoxButton::Yes); }
    void OnNoClick() { Answer(MessageBoxButton::No); }
    void OnCancelClick() { Answer(MessageBoxButton::Cancel); }

    // Closing by any other way than a button answers None.
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void Answer(MessageBoxButton button);
    void FitWidth();

    QString message_;
    MessageBoxButton buttons_ = MessageBoxButton::None;
    QPixmap icon_;
    MessageBoxButton result_ = MessageBoxButton::None;

    // Null until assigned, so the widget getters above can return null before then.
    QLabel* image_ = nullptr;
    QLabel* text_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* yes_ = nullptr;
    QPushButton* no_ = nullptr;
    QPushButton* cancel_ = nullptr;
};
