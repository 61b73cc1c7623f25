#pragma once

#include <QString>

#include "Mvvm/MyViewModel.h"

// One row of the cheat table. Lives on the UI thread; only the UI thread calls its setters.
class TableEntry : public MyViewModel
{
    Q_OBJECT
public:
    ~TableEntry() override = default;

    QString Description() const { return description_; }
    void SetDescription(const QString& description) { SetText(QStringLiteral("Description"), description_, description); }

    // True while the script editor holds unsaved changes of this entry; the refresh skips it then.
    bool IsEditing() const { return isEditing_; }
    void SetIsEditing(bool editing)
    {
        if (Set(QStringLiteral("IsEditing"), isEditing_, editing))
            IsEditingChanged();
    }

    // What the table's value column shows.
    virtual QString Value() const { return QStringLiteral("<Script>"); }

protected:
    TableEntry() = default;
    virtual void IsEditingChanged() {}

    // Set for texts that also tells a null text (omitted from the table file) from an empty one.
    bool SetText(const QString& propertyName, QString& field, const QString& value)
    {
        if (field == value && field.isNull() == value.isNull())
            return false;
        field = value;
        RaisePropertyChanged(propertyName);
        return true;
    }

private:
    QString description_ = QStringLiteral("No Description");
    bool isEditing_ = false;
};
