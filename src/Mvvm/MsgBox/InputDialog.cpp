/*
 * Shows a label, a text box and two buttons, kept in step with a view-model. Typed text goes to
 * the view-model, and its change notices come back to refresh the box and "Ok". Button clicks also
 * pass through the view-model, which calls back into this window to close it, so SetViewModel must
 * run before the dialog can be answered.
 */
#include "Mvvm/MsgBox/InputDialog.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "Mvvm/MsgBox/DialogLayout.h"
#include "Themes/Icons.h"
#include "Mvvm/MsgBox/InputDialogVM.h"

InputDialog::InputDialog(QWidget* host) : QDialog(host)
{
    const auto [top, bottom] =
        DialogLayout::MakeFrame(this, host ? host->windowIcon() : Icons::Application());
    label_ = new QLabel(this);
    label_->setContentsMargins(0, 0, 5, 0);
    label_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    textBox_ = new QLineEdit(this);
    textBox_->setObjectName(QStringLiteral("textBox"));
    top->addWidget(label_, 0, Qt::AlignVCenter);
    top->addWidget(textBox_, 1);

    ok_ = DialogLayout::MakeButton("Ok", this);
    cancel_ = DialogLayout::MakeButton("Cancel", this);
    ok_->setDefault(true);
    bottom->addStretch(1);
    bottom->addWidget(ok_, 0, Qt::AlignCenter);
    bottom->addWidget(cancel_, 0, Qt::AlignCenter);

    connect(ok_, &QPushButton::clicked, this, [this] {
        if (vm_)
            vm_->OK();
    });
    connect(cancel_, &QPushButton::clicked, this, [this] {
        if (vm_)
            vm_->Cancel();
    });
    connect(textBox_, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (vm_)
            vm_->SetText(text);
    });
    ok_->setEnabled(false);
}

void InputDialog::SetViewModel(InputDialogVM* vm)
{
    vm_ = vm;
    label_->setText(vm->LabelMessage());
    connect(vm, &MyViewModel::PropertyChanged, this, [this](const QString& name) {
        // Text the user typed is already in the box; setting it again would move the cursor to the
        // end.
        if (name == QLatin1String("Text") && textBox_->text() != vm_->Text())
            textBox_->setText(vm_->Text());
        else if (name == QLatin1String("HasError"))
            UpdateOk();
    });
    textBox_->setText(vm->Text());
    // The view-model may have received its text before the connection existed, so its error state
    // is read once here.
    UpdateOk();
}

void InputDialog::UpdateOk()
{
    ok_->setEnabled(vm_ && !vm_->HasError());
}

void InputDialog::OnOkClick()
{
    // Also reachable without the button (the view-model's OK), so the rule is checked here too.
    if (!vm_ || vm_->HasError())
        return;
    // Stored before done, which emits finished, so listeners can already read the result.
    result_ = MessageBoxButton::OK;
    done(Accepted);
}

void InputDialog::OnCancelClick()
{
    result_ = MessageBoxButton::Cancel;
    // Calls done and not reject, whose override would replace Cancel with None.
    done(Rejected);
}

void InputDialog::reject()
{
    result_ = MessageBoxButton::None;
    QDialog::reject();
}

void InputDialog::keyPressEvent(QKeyEvent* event)
{
    // QDialog would turn Escape into reject and so None; here it counts as Cancel.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        OnCancelClick();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void InputDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only the first showing selects the text; a later one keeps the user's cursor and selection.
    if (opened_)
        return;
    opened_ = true;
    // Once open, the whole default text is selected so that typing replaces it.
    QTimer::singleShot(0, this, [this] {
        textBox_->setSelection(0, textBox_->text().length());
        textBox_->setFocus(Qt::OtherFocusReason);
    });
}
