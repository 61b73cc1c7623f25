/*
 * Keeps a field's text and its lazily computed error in step. An ordinary write drops the cached
 * error, then tells the subclass, the view and the owner in that order, while the write made
 * during construction tells nobody.
 */
#include "Mvvm/DataFieldVM.h"

#include <QDebug>

#include "process/StringResources.h"

// The lambda is only stored here. It calls a pure virtual, so nothing may read the error until the
// derived class is built.
DataFieldVM::DataFieldVM(std::function<void()> onUpdated)
    : onUpdated_(std::move(onUpdated)), cachedError_([this] { return Validate(); })
{
    if (!onUpdated_)
        throw std::invalid_argument("onUpdated");
}

void DataFieldVM::SetStringValue(const QString& value)
{
    const QString text = value.isNull() ? QStringLiteral("") : value;
    if (text == stringValue_)
        return;
    ForceWriteStringValue(text);
}

void DataFieldVM::ForceWriteStringValue(const QString& value)
{
    stringValue_ = value;
    // Must precede the notifications, or a listener reading HasError would get the previous text's
    // error.
    cachedError_.Invalidate();
    OnStringValueChanged();
    RaisePropertyChanged(QStringLiteral("StringValue"));
    emit StringValueChanged();
    onUpdated_();
}

void DataFieldVM::WriteStringValueFromConstructor(const QString& value)
{
    Q_ASSERT(stringValue_.isEmpty());
    stringValue_ = value;
    cachedError_.Invalidate();
}

void DataFieldVM::Revalidate()
{
    cachedError_.Invalidate();
    HasErrorUpdated();
    emit HasErrorChanged();
}

QString DataFieldVM::Verify(const QString& columnName) const
{
    if (columnName == QLatin1String("StringValue"))
        return cachedError_.ErrorMessage();
    return QStringLiteral("");
}

QString DataFieldConversionFailure(const char* message, const QString& text)
{
    qDebug() << "Exception caught in Validate(). ConvertToValue() should return an error string instead of throwing "
                "for performance reasons! Throwing is SLOOOOW!";
    // An empty error text would count as valid, so an exception without a message gets a text
    // built from the input.
    if (message && *message)
        return QString::fromUtf8(message);
    return QString::fromStdString(StringResources::Format(StringResources::CouldNotConvert, text.toStdString()));
}
