#pragma once

#include <QObject>
#include <QString>

// Base of every observable object: change notification by property name plus a small
// validation protocol (HasError / Verify) that views use to enable buttons and show errors.
class MyViewModel : public QObject
{
    Q_OBJECT
public:
    ~MyViewModel() override = default;

    virtual void RaisePropertyChanged(const QString& propertyName);
    virtual void Cleanup() {}
    virtual bool HasError() const { return false; }
    virtual QString Verify(const QString& columnName) const;

    bool IsInDesignMode() const { return false; }

    // Raises "HasError" so that whatever follows the error state re-reads it.
    void HasErrorUpdated();

signals:
    void PropertyChanged(const QString& propertyName);
    // Emitted by SetAndValidate in place of the binding system's validation failure.
    void ValidationFailed(const QString& propertyName, const QString& error);

protected:
    explicit MyViewModel(QObject* parent = nullptr) : QObject(parent) {}

    // Stores newValue and notifies when it differs from field; returns whether it changed.
    template <class T>
    bool Set(const QString& propertyName, T& field, const T& newValue, bool broadcast = false)
    {
        (void)broadcast;
        if (field == newValue)
            return false;
        field = newValue;
        RaisePropertyChanged(propertyName);
        return true;
    }

    // Set, then Verify: an error is reported through ValidationFailed and the value stays stored.
    template <class T>
    bool SetAndValidate(T& field, const T& newValue, const QString& propertyName)
    {
        const bool changed = Set(propertyName, field, newValue, false);
        const QString error = Verify(propertyName);
        if (!error.isEmpty()) {
            emit ValidationFailed(propertyName, error);
            return false;
        }
        return changed;
    }
};
