/*
 * Holds the text being typed and judges it on demand: the verifier runs first, then the converter,
 * and neither may object. The outcome is not cached, so each HasError query on a non-empty text
 * runs the verifier again.
 */
#include "Mvvm/MsgBox/InputDialogVM.h"

#include <stdexcept>

#include "Mvvm/MsgBox/InputDialog.h"

InputDialogVM::InputDialogVM(QString labelMessage, InputAsk::AnyConverter converter, InputAsk::Verifier verifier,
                             InputDialog* host)
    : host_(host), labelMessage_(std::move(labelMessage)), text_(QStringLiteral("")),
      converter_(std::move(converter)), verifier_(std::move(verifier))
{
    if (!converter_)
        throw std::invalid_argument("converter");
    if (!verifier_)
        throw std::invalid_argument("verifier");
}

void InputDialogVM::SetText(const QString& text)
{
    if (!Set(QStringLiteral("Text"), text_, text))
        return;
    (void)Verify(QStringLiteral("Text"));
    HasErrorUpdated();
}

QString InputDialogVM::Verify(const QString& columnName) const
{
    if (columnName != QLatin1String("Text"))
        return QString();
    // Either callback may throw; turning that into an error text keeps the exception out of the Qt
    // signal handling that asked for the check.
    try {
        const QString error = verifier_(text_);
        if (!error.isEmpty())
            return error;
        (void)Value();
        return QString();
    } catch (const std::exception& failure) {
        return QStringLiteral("Can't convert the input to the desired type: %1").arg(QString::fromUtf8(failure.what()));
    } catch (...) {
        return QStringLiteral("Can't convert the input to the desired type: %1").arg(QStringLiteral("unknown failure"));
    }
}

bool InputDialogVM::HasError() const
{
    // Testing for empty first keeps "Ok" disabled even if the verifier accepts an empty text, and
    // spares both callbacks.
    return text_.isEmpty() || !Verify(QStringLiteral("Text")).isEmpty();
}

void InputDialogVM::OK()
{
    if (host_)
        host_->OnOkClick();
}

void InputDialogVM::Cancel()
{
    if (host_)
        host_->OnCancelClick();
}
