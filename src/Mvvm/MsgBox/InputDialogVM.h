#pragma once

#include <any>

#include <QString>

#include "Mvvm/MsgBox/InputAsk.h"
#include "Mvvm/MyViewModel.h"

class InputDialog;

// The answer being typed into an input dialog, with the checks that enable its "Ok".
class InputDialogVM : public MyViewModel
{
    Q_OBJECT
public:
    // Throws std::invalid_argument naming "converter" or "verifier" when one is missing.
    InputDialogVM(QString labelMessage, InputAsk::AnyConverter converter, InputAsk::Verifier verifier,
                  InputDialog* host);

    QString LabelMessage() const { return labelMessage_; }
    QString Text() const { return text_; }
    void SetText(const QString& text);

    // The converter applied to the current text; may throw.
    std::any Value() const { return converter_(text_); }

    QString Verify(const QString& columnName) const override;
    // An empty answer can never be confirmed.
    bool HasError() const override;

    void OK();
    void Cancel();

private:
    InputDialog* host_;
    QString labelMessage_;
    QString text_;
    InputAsk::AnyConverter converter_;
    InputAsk::Verifier verifier_;
};
