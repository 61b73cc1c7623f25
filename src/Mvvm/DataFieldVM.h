#pragma once

#include <functional>
#include <stdexcept>

#include <QString>
#include <QVariant>

#include "Mvvm/CachedValidationError.h"
#include "Mvvm/MyViewModel.h"

// Thrown by DataFieldVMT::Value when the text does not convert; the message is the error text.
class FormatError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The view-model of one text box whose text converts to a value: the text is the state, the
// conversion error is computed lazily once per text. Bind "StringValue"; "HasError" follows it.
class DataFieldVM : public MyViewModel
{
    Q_OBJECT
    Q_PROPERTY(QString StringValue READ StringValue WRITE SetStringValue NOTIFY StringValueChanged)
    Q_PROPERTY(bool HasError READ HasError NOTIFY HasErrorChanged)
public:
    QString StringValue() const { return stringValue_; }
    // An equal text changes nothing; another one is stored, notified ("StringValue") and reported
    // to the owner. A null text counts as "".
    void SetStringValue(const QString& value);

    // Recomputes the error on next use and notifies "HasError".
    void Revalidate();
    // The text is empty or only white space.
    bool IsNull() const { return stringValue_.trimmed().isEmpty(); }

    bool HasError() const override { return cachedError_.HasError(); }
    // The error text of "StringValue"; "" for any other name.
    QString Verify(const QString& columnName) const override;

    virtual QVariant ObjectValue() const = 0;
    virtual void SetObjectValue(const QVariant& value) = 0;
    // The converted value as a variant; returns the error text ("" or null when valid).
    virtual QString ConvertToObjectValue(QVariant& value) const = 0;

signals:
    void StringValueChanged();
    void HasErrorChanged();

protected:
    // onUpdated runs after every change of the text; it must not be empty (std::invalid_argument
    // naming "onUpdated").
    explicit DataFieldVM(std::function<void()> onUpdated);

    // Stores, invalidates the error, OnStringValueChanged, notifies, then onUpdated.
    void ForceWriteStringValue(const QString& value);
    // The first text, while the field is built: no notification, no callback.
    void WriteStringValueFromConstructor(const QString& value);

    virtual void OnStringValueChanged() {}
    // The error text of the current text; null or "" when it is valid.
    virtual QString Validate() const = 0;

private:
    std::function<void()> onUpdated_;
    CachedValidationError cachedError_;
    QString stringValue_ = QStringLiteral("");
};

// A field whose text converts to a T.
template <class T>
class DataFieldVMT : public DataFieldVM
{
public:
    // The converted text; throws FormatError with the error text when it does not convert.
    T Value() const
    {
        T value{};
        const QString error = ConvertToValue(value);
        if (!error.isEmpty())
            throw FormatError(error.toStdString());
        return value;
    }
    // Sets the text that shows value (through SetStringValue's rules).
    void SetValue(const T& value) { SetStringValue(OnNewValue(value)); }

    QVariant ObjectValue() const override { return QVariant::fromValue(Value()); }
    void SetObjectValue(const QVariant& value) override { SetValue(value.value<T>()); }
    QString ConvertToObjectValue(QVariant& value) const override
    {
        T converted{};
        const QString error = ConvertToValue(converted);
        value = QVariant::fromValue(converted);
        return error;
    }

protected:
    explicit DataFieldVMT(std::function<void()> onUpdated) : DataFieldVM(std::move(onUpdated)) {}

    void SetValueFromConstructor(const T& value) { WriteStringValueFromConstructor(OnNewValue(value)); }

    // The text that shows value.
    virtual QString OnNewValue(const T& value) const = 0;
    // Converts the text into value; returns the error text (null or "" when valid). Should not throw.
    virtual QString ConvertToValue(T& value) const = 0;

    QString Validate() const override
    {
        try {
            T value{};
            return ConvertToValue(value);
        } catch (const std::exception& e) {
            return ConversionFailure(e.what());
        }
    }

private:
    QString ConversionFailure(const char* message) const;
};

// Reported when a conversion throws instead of returning its error text.
QString DataFieldConversionFailure(const char* message, const QString& text);

template <class T>
QString DataFieldVMT<T>::ConversionFailure(const char* message) const
{
    return DataFieldConversionFailure(message, StringValue());
}
