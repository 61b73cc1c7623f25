#pragma once

#include <QDialog>

#include "Mvvm/MessageBoxButton.h"

class InputDialogVM;
class QLabel;
class QLineEdit;
class QPushButton;

// The window that asks for one line of text; "Ok" is enabled only for an acceptable answer.
class InputDialog : public QDialog
{
    Q_OBJECT
public:
    explicit InputDialog(QWidget* host = nullptr);

    // Binds the window to its view-model (not owned).
    void SetViewModel(InputDialogVM* vm);

    InputDialogVM* ViewModel() const { return vm_; }
    MessageBoxButton Result() const { return result_; }
    void OnOkClick();
    void OnCancelClick();

    QLineEdit* TextBox() const { return textBox_; }
    QPushButton* OkButton() const { return ok_; }
    QPushButton* CancelButton() const { return cancel_; }
    QLabel* Label() const { return label_; }

    // Closing by any other way than a button leaves the result None.
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void UpdateOk();

    InputDialogVM* vm_ = nullptr;
    MessageBoxButton result_ = MessageBoxButton::None;
    bool opened_ = false;
    QLabel* label_ = nullptr;
    QLineEdit* textBox_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
};
